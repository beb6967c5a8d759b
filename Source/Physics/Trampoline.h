// Trampoline: marks an object as a trampoline and carries the tuning numbers that the game's scripts read when
// a body touches its collider; the bounce itself is the scripts'. Needs a collider on its object; owned by it.
// Nothing is saved: every trampoline starts from the defaults.
#pragma once

#include "Core/ComponentTemplates.h"
#include "Physics/Collider.h"

namespace glue {
class State;
}

class Trampoline : public DependentComponent<Trampoline, Collider> {
public:
    void load(const rapidjson::Value&) override {}
    // The JSON object stays empty.
    void save(rapidjson::Value& value, rapidjson::Document::AllocatorType&) override;

    float get_power() const { return m_power; }
    void set_power(float power) { m_power = power; }
    float get_min_power() const { return m_minPower; }
    void set_min_power(float power) { m_minPower = power; }
    float get_max_power() const { return m_maxPower; }
    void set_max_power(float power) { m_maxPower = power; }

    // Binds the Lua usertype "Trampoline" (its binder is in the Lua binder list).
    static void register_types(glue::State& lua);

private:
    float m_power = 0.9f;
    float m_minPower = 100.0f;
    float m_maxPower = 400.0f;
};
