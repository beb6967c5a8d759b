#include "Core/IKillable.h"

#include "Core/Log.h"

#include <exception>

IKillable::~IKillable() {
    // A destructor must not throw: a failing listener is logged and the rest of the death goes on.
    try {
        m_onKilled.dispatch();
    } catch (const std::exception& e) {
        LOG_ERROR("A destruction listener failed: ", e.what());
    } catch (...) {
        LOG_ERROR("A destruction listener failed");
    }
}
