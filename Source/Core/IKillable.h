// IKillable: announces its own destruction. Anything that must forget an object when it dies listens on
// m_onKilled; the listeners run from the destructor, after the derived object is already gone.
#pragma once

#include "Core/Delegate.h"

class IKillable {
public:
    IKillable() = default;
    // A copy is a new thing: nobody listens for its death yet.
    IKillable(const IKillable&) {}
    IKillable& operator=(const IKillable&) { return *this; }
    ~IKillable();

    Delegate<> m_onKilled;
};
