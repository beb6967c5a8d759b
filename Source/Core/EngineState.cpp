/*
 * Builds the shared state on first call; later calls return it.
 */
#include "Core/EngineState.h"

EngineState& EngineState::get_instance() {
    static EngineState instance;
    return instance;
}
