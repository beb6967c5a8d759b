// Glow: marks its object as a light of the glow pass: a soft coloured circle around the object, optionally
// pulsing in size and brightness, and optionally one small glow around each live particle of the object's
// ParticleEmitter. It draws nothing and registers nowhere: the glow pass reads every Glow of the game and
// firefly spaces each frame. Owned by its Object.
#pragma once

#include "Core/ComponentTemplates.h"

#include <glm/glm.hpp>

namespace glue {
class State;
}

class Glow : public BaseComponent<Glow> {
public:
    // Every key is optional and a missing one is silent; a value of the wrong type is skipped with a warning.
    void load(const rapidjson::Value& value) override;
    // All eleven keys.
    void save(rapidjson::Value& value, rapidjson::Document::AllocatorType& allocator) override;
    // Restarts the pulse at a random phase.
    void on_enable() override;
    // Advances the pulse by the space's scaled frame time.
    void update() override;

    bool is_glow_enabled() const { return m_glowEnabled; }
    void set_glow_enabled(bool enabled) { m_glowEnabled = enabled; }
    float get_radius() const { return m_radius; }
    void set_radius(float radius);
    const glm::vec2& get_offset() const { return m_offset; }
    void set_offset(const glm::vec2& offset);
    const glm::vec4& get_color() const { return m_color; }
    void set_color(const glm::vec4& color);
    // A new period keeps the timer.
    float get_pulse_time() const { return m_pulseTime; }
    void set_pulse_time(float seconds);
    float get_pulse_range() const { return m_pulseRange; }
    void set_pulse_range(float range);
    float get_pulse_strength() const { return m_pulseStrength; }
    void set_pulse_strength(float strength);
    bool is_particle_glow_enabled() const { return m_particleGlowEnabled; }
    void set_particle_glow_enabled(bool enabled) { m_particleGlowEnabled = enabled; }
    float get_particle_radius() const { return m_particleRadius; }
    void set_particle_radius(float radius);
    const glm::vec2& get_particle_offset() const { return m_particleOffset; }
    void set_particle_offset(const glm::vec2& offset);
    const glm::vec4& get_particle_color() const { return m_particleColor; }
    void set_particle_color(const glm::vec4& color);

    float get_pulse_timer() const { return m_pulseTimer; }
    void set_pulse_timer(float seconds) { m_pulseTimer = seconds; }
    float get_pulse() const { return m_pulse; }
    // The radius and colour the glow pass uses: swung by the pulse unless the period is 0; alpha unclamped.
    float get_pulsed_radius() const;
    glm::vec4 get_pulsed_color() const;

    // Binds the Lua usertype "Glow" (its binder is in the Lua binder list).
    static void register_types(glue::State& lua);

private:
    const char* _owner_name() const;
    template <class F>
    void _for_each_field(F&& field);

    bool m_glowEnabled = true;   // the object's own glow is a source; not the component's enabled flag
    float m_radius = 1.0f;       // in halves of the object's world x scale
    glm::vec2 m_offset{0.0f};    // world units
    glm::vec4 m_color{1.0f};     // RGBA
    float m_pulseTimer = 0.0f;   // seconds of scaled game time, run-time only
    float m_pulse = 0.0f;        // -1 ... 1, run-time only
    float m_pulseTime = 0.0f;    // seconds a period; 0: no pulse
    float m_pulseRange = 0.0f;   // radius + pulse x range
    float m_pulseStrength = 0.0f;   // alpha + pulse x strength
    bool m_particleGlowEnabled = false;
    float m_particleRadius = 1.0f;
    glm::vec2 m_particleOffset{0.0f};
    glm::vec4 m_particleColor{1.0f};   // alpha times each particle's own
};
