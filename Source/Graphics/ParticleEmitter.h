// ParticleEmitter: emits, moves, fades and draws simple sprite particles (smoke, sparks, dust), continuously
// at a rate with random variation and in bursts of a count spread over a time. Particles live in world
// space, in one array, oldest first; each keeps its own position, scale and rotation. The simulation needs
// no GL context (only draw does). Owned by its Object, which must have a Transform; the texture belongs to
// the TextureMgr.
#pragma once

#include "Core/ComponentTemplates.h"
#include "Core/Transform.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <string>
#include <vector>

class Texture;

namespace glue {
class State;
}

struct Particle {
    glm::vec2 m_direction{0.0f, 1.0f};   // of flight, unit length (or 0 when the emitter's is 0)
    float m_speed = 0.0f;                 // world units per second
    float m_speedDecay = 0.0f;            // units per second per second
    float m_angularVelocity = 0.0f;       // degrees per second, turns the direction
    float m_rotationSpeed = 0.0f;         // radians per second, spins the picture
    float m_lifeLeft = 0.0f;              // seconds
    float m_fadeIn = 0.0f;                // seconds
    float m_lifetime = 0.0f;              // seconds in all
    float m_fadeOut = 0.0f;               // seconds
    glm::vec4 m_color{1.0f};
    glm::vec3 m_position{0.0f};           // world
    glm::vec2 m_scale{1.0f};              // world, never negative
    float m_rotation = 0.0f;              // radians

    glm::mat4 get_matrix() const;
};

struct ParticleBurst {
    std::int32_t m_count = 0;   // particles still to emit
    float m_duration = 0.0f;    // seconds left
    float m_owed = 0.0f;        // fractional particles accumulated, not yet emitted
};

class ParticleEmitter : public DependentComponent<ParticleEmitter, Transform> {
public:
    // One update spawns at most this many particles, so a runaway setting cannot hang the frame.
    static constexpr int MAX_SPAWNS_PER_UPDATE = 10000;
    // An effective emission rate that its random sample pulls below this, or one at or below 0, counts as this
    // (particles per second).
    static constexpr float MIN_RATE = 0.1f;

    ParticleEmitter() = default;
    // Settings and texture (fetched again by name); no particles, no bursts, the timer at 0.
    ParticleEmitter(const ParticleEmitter& other);
    ParticleEmitter& operator=(const ParticleEmitter&) = delete;

    // Every key is optional and a missing one is silent; a value of the wrong type is skipped with a warning.
    void load(const rapidjson::Value& value) override;
    void save(rapidjson::Value& value, rapidjson::Document::AllocatorType& allocator) override;
    void init() override;
    void on_enable() override;
    // Moves and ages the particles, then emits continuously, then serves the bursts.
    void update() override;
    void draw() override;
    // The editor's panel: the texture name, edited in place.
    friend void display_properties_menu(ParticleEmitter& emitter);

    // Each channel quantised to 1/255, truncating toward zero.
    void set_color(const glm::vec4& color);
    const glm::vec4& get_color() const { return m_color; }
    bool get_use_texture() const { return m_useTexture; }
    void set_use_texture(bool use) { m_useTexture = use; }
    bool get_use_color() const { return m_useColor; }
    void set_use_color(bool use) { m_useColor = use; }
    // Also re-arms the timer: 1 / rate (infinite for 0).
    void set_rate(float rate);
    float get_rate() const { return m_emitRate; }
    // A burst of `count` particles spread over `seconds`. A negative count emits nothing; a count or time
    // that is not finite is refused with a warning (false).
    bool emit(double count, double seconds);
    void set_emit_direction(const glm::vec2& direction) { m_emitDirection = direction; }
    const glm::vec2& get_emit_direction() const { return m_emitDirection; }
    void set_texture(const std::string& name);
    const std::string& get_texture_name() const { return m_textureName; }
    Texture* get_texture() const { return m_texture; }

    // The live particles, oldest first (the glow pass reads them).
    const std::vector<Particle>& get_particles() const { return m_particles; }
    const std::vector<ParticleBurst>& get_bursts() const { return m_bursts; }
    float get_emit_timer() const { return m_emitTimer; }

    // The component as an emitter, or null when it is another one.
    static ParticleEmitter* cast_from_component(Component* component);
    // Binds the Lua usertype "ParticleEmitter" (its binder is in the Lua binder list).
    static void register_types(glue::State& lua);

    // The settings, read and written by the editor's commands and the tests.
    glm::vec2 m_emitDirection{0.0f, 1.0f};
    float m_emitDirectionVariance = 0.0f;   // degrees
    float m_emitRate = 1.0f;                // particles per second
    float m_emitRateVariance = 0.0f;
    glm::vec2 m_particleScale{1.0f};
    glm::vec2 m_particleScaleVariance{0.0f};
    float m_particleSpeed = 10.0f;          // world units per second
    float m_particleSpeedVariance = 0.0f;
    float m_speedDecay = 0.0f;              // units per second per second; not in the file
    float m_speedDecayVariance = 0.0f;
    float m_angularVelocity = 0.0f;         // degrees per second
    float m_angularVelocityVariance = 0.0f;
    float m_rotationSpeed = 0.0f;           // degrees per second
    float m_rotationSpeedVariance = 0.0f;
    float m_lifetime = 2.0f;                // seconds
    float m_lifetimeVariance = 0.0f;
    float m_fadeInDuration = 0.0f;          // seconds
    float m_fadeInVariance = 0.0f;
    float m_fadeOutDuration = 0.0f;         // seconds
    float m_fadeOutVariance = 0.0f;
    glm::vec2 m_offset{0.0f};               // world units from the object
    glm::vec2 m_offsetVariance{0.0f};

private:
    template <class F>
    void _for_each_field(F&& field);
    const char* _owner_name() const;
    void _move_particles(float dt);
    void _emit_continuously(float dt, int& budget);
    void _serve_bursts(float dt, int& budget);
    void _spawn();
    bool _take_spawn(int& budget);

    std::string m_textureName;
    Texture* m_texture = nullptr;
    bool m_useTexture = true;
    bool m_useColor = false;
    glm::vec4 m_color{1.0f};
    float m_emitTimer = 0.0f;   // seconds until the next continuous emission
    std::vector<ParticleBurst> m_bursts;
    std::vector<Particle> m_particles;
    bool m_capWarned = false;
};
