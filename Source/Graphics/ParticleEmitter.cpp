/*
 * Simulates a cloud of small quads for one object: each update ages and moves the live particles,
 * then spawns new ones from a running timer and from queued bursts, and draw turns the survivors
 * into one instanced batch. Both kinds of spawning share one budget per update, and the timer goes
 * first, so a heavy continuous rate leaves less for the bursts. Random variation is applied once,
 * when a particle is spawned; after that it runs on its own copied values, apart from the
 * emitter's alpha, which fading reads live. Particles and bursts are compacted in place, which
 * keeps their order.
 */
#include "Graphics/ParticleEmitter.h"

#include "Core/ComponentRegistry.h"
#include "Core/JsonValue.h"
#include "Core/Log.h"
#include "Core/Object.h"
#include "Core/Space.h"
#include "Core/Utils.h"
#include "Graphics/Graphics.h"
#include "Graphics/Mesh.h"
#include "Graphics/TextureMgr.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Initialising this constant runs the registration at start-up, so no other code has to call it.
const bool s_registered = register_component<ParticleEmitter>("ParticleEmitter");

constexpr float DEGREES = 0.017453292f;   // radians per degree

// Uniform over the range between -v and v; exactly -v, with no number drawn, when the range is empty.
float sample(float variance) {
    // Ordering the ends lets a negative variance work like a positive one: 2 and -2 both give the
    // range -2 to 2.
    const float lo = std::min(-variance, variance);
    const float hi = std::max(-variance, variance);
    if (lo == hi) {
        return -variance;
    }
    return lo + random_float() * (hi - lo);
}

// A direction that cannot be normalised (0, 0) stays as it is.
glm::vec2 normalised(const glm::vec2& v) {
    const float length = glm::length(v);
    // Zero, NaN and infinite lengths all fail this test, so no division can turn the vector into
    // NaN.
    return length > 0.0f && std::isfinite(length) ? v / length : v;
}

// Cuts down to a whole step of 255 and does not round: 0.5 gives 127.5, which becomes 127 / 255,
// about 0.498, while 0 and 1 stay exact.
float quantise(float channel) { return std::trunc(channel * 255.0f) / 255.0f; }

} // namespace

// Each glm call multiplies on the right, so a vertex is scaled first, then rotated about z, then
// moved. Scaling along the picture's own axes before the turn keeps a non-square particle from
// being sheared.
glm::mat4 Particle::get_matrix() const {
    glm::mat4 model = glm::translate(glm::mat4(1.0f), m_position);
    model = glm::rotate(model, m_rotation, glm::vec3(0.0f, 0.0f, 1.0f));
    return glm::scale(model, glm::vec3(m_scale, 1.0f));
}

// The list is written by hand: a new setting must be added here, or copies silently start with its
// default. The running state (timer, bursts, particles, the cap warning) is left out, so a copy
// starts fresh.
ParticleEmitter::ParticleEmitter(const ParticleEmitter& other)
    : DependentComponent<ParticleEmitter, Transform>(other), m_emitDirection(other.m_emitDirection),
      m_emitDirectionVariance(other.m_emitDirectionVariance), m_emitRate(other.m_emitRate),
      m_emitRateVariance(other.m_emitRateVariance), m_particleScale(other.m_particleScale),
      m_particleScaleVariance(other.m_particleScaleVariance), m_particleSpeed(other.m_particleSpeed),
      m_particleSpeedVariance(other.m_particleSpeedVariance), m_speedDecay(other.m_speedDecay),
      m_speedDecayVariance(other.m_speedDecayVariance), m_angularVelocity(other.m_angularVelocity),
      m_angularVelocityVariance(other.m_angularVelocityVariance), m_rotationSpeed(other.m_rotationSpeed),
      m_rotationSpeedVariance(other.m_rotationSpeedVariance), m_lifetime(other.m_lifetime),
      m_lifetimeVariance(other.m_lifetimeVariance), m_fadeInDuration(other.m_fadeInDuration),
      m_fadeInVariance(other.m_fadeInVariance), m_fadeOutDuration(other.m_fadeOutDuration),
      m_fadeOutVariance(other.m_fadeOutVariance), m_offset(other.m_offset), m_offsetVariance(other.m_offsetVariance),
      m_textureName(other.m_textureName), m_texture(other.m_texture), m_useTexture(other.m_useTexture),
      m_useColor(other.m_useColor), m_color(other.m_color) {
    // An empty name stands for the texture the source has (none, or the default after init).
    if (!m_textureName.empty()) {
        m_texture = TextureMgr::get_instance().get_texture(m_textureName, TextureMgr::standard_params());
    }
}

const char* ParticleEmitter::_owner_name() const { return get_owner() ? get_owner()->get_name().c_str() : ""; }

// The file's keys in their order, each with its setting (the colour apart: only r, g, b are written).
template <class F>
void ParticleEmitter::_for_each_field(F&& field) {
    // load and save both walk this list, so one entry here covers reading and writing. The keys
    // must be string literals, because save stores only a pointer to them.
    field("Use Texture", m_useTexture);
    field("Use Color", m_useColor);
    field("Emit Direction", m_emitDirection);
    field("Emit Direction Variance", m_emitDirectionVariance);
    field("Emit Rate", m_emitRate);
    field("Emit Rate Variance", m_emitRateVariance);
    field("Particle Scale", m_particleScale);
    field("Particle Scale Variance", m_particleScaleVariance);
    field("Particle Speed", m_particleSpeed);
    field("Particle Speed Variance", m_particleSpeedVariance);
    field("Particle Angular Velocity", m_angularVelocity);
    field("Particle Angular Velocity Variance", m_angularVelocityVariance);
    field("Particle Rotation Speed", m_rotationSpeed);
    field("Particle Rotation Speed Variance", m_rotationSpeedVariance);
    field("Particle Lifetime", m_lifetime);
    field("Particle Lifetime Variance", m_lifetimeVariance);
    field("Particle FadeInDuration", m_fadeInDuration);
    field("Particle FadeInVariance", m_fadeInVariance);
    field("Particle FadeOutDuration", m_fadeOutDuration);
    field("Particle FadeOutVariance", m_fadeOutVariance);
    field("Offset", m_offset);
    field("Offset Variance", m_offsetVariance);
}

void ParticleEmitter::load(const rapidjson::Value& value) {
    if (!value.IsObject()) {
        LOG_WARNING("ParticleEmitter of object '", _owner_name(), "' is not a JSON object");
        return;
    }
    const auto warn = [this](const char* key) {
        LOG_WARNING("Invalid/No value for '", key, "' on object: '", _owner_name(), "'");
    };
    if (const auto it = value.FindMember("Texture"); it != value.MemberEnd()) {
        std::string name;
        if (read_json(it->value, name)) {
            set_texture(name);
        } else {
            warn("Texture");
        }
    }
    if (const auto it = value.FindMember("Color"); it != value.MemberEnd()) {
        glm::vec3 rgb;
        if (read_json(it->value, rgb)) {
            // Only r, g and b come from the file; the alpha already set is kept.
            m_color = glm::vec4(rgb, m_color.a);
        } else {
            warn("Color");
        }
    }
    _for_each_field([&](const char* key, auto& member) {
        const auto it = value.FindMember(key);
        if (it != value.MemberEnd() && !read_json(it->value, member)) {
            warn(key);
        }
    });
}

void ParticleEmitter::save(rapidjson::Value& value, rapidjson::Document::AllocatorType& allocator) {
    value.SetObject();
    value.AddMember("Texture", write_json(m_textureName, allocator), allocator);
    value.AddMember("Color", write_json(glm::vec3(m_color), allocator), allocator);
    _for_each_field([&](const char* key, const auto& member) {
        // StringRef does not copy the key, so its characters must outlive the JSON document; the
        // literals in _for_each_field do.
        value.AddMember(rapidjson::StringRef(key), write_json(member, allocator), allocator);
    });
}

void ParticleEmitter::init() {
    // The name stays empty when the default is taken, so save still writes an empty name.
    if (!m_texture) {
        m_texture = TextureMgr::get_instance().get_default_texture();
    }
}

void ParticleEmitter::on_enable() { m_emitTimer = 1.0f / m_emitRate; }

void ParticleEmitter::set_rate(float rate) {
    m_emitRate = rate;
    m_emitTimer = 1.0f / rate;
}

void ParticleEmitter::set_color(const glm::vec4& color) {
    m_color = {quantise(color.r), quantise(color.g), quantise(color.b), quantise(color.a)};
}

void ParticleEmitter::set_texture(const std::string& name) {
    // A refused name returns before anything is assigned, so the previous name and texture stay
    // together. The empty name skips the check.
    if (!name.empty() && !TextureMgr::accept_texture_name(name, _owner_name())) {
        return;
    }
    m_textureName = name;
    m_texture = TextureMgr::get_instance().get_texture(name, TextureMgr::standard_params());
}

bool ParticleEmitter::emit(double count, double seconds) {
    if (!std::isfinite(count) || !std::isfinite(seconds)) {
        LOG_WARNING("ParticleEmitter of object '", _owner_name(), "' refused a burst of ", count, " over ",
                    seconds, " s: both must be finite numbers");
        return false;
    }
    // The fraction is dropped and the range clamped while still a double, because converting an
    // out-of-range double to an integer is undefined: 3.7 becomes 3, -2 becomes 0.
    const double whole = std::clamp(std::trunc(count), 0.0, static_cast<double>(std::numeric_limits<std::int32_t>::max()));
    m_bursts.push_back({static_cast<std::int32_t>(whole), static_cast<float>(seconds), 0.0f});
    return true;
}

ParticleEmitter* ParticleEmitter::cast_from_component(Component* component) {
    return dynamic_cast<ParticleEmitter*>(component);
}

void ParticleEmitter::update() {
    const Space* space = get_owner() ? get_owner()->get_space() : nullptr;
    if (!space) {
        return;
    }
    // The time scale slows or stops everything here together, since movement, ageing, the timer
    // and the bursts all use this one step.
    const float dt = space->m_dt * space->m_timeScale;
    int budget = MAX_SPAWNS_PER_UPDATE;
    // Moving comes before spawning, so a new particle is not aged or moved in the update that
    // creates it.
    _move_particles(dt);
    _emit_continuously(dt, budget);
    _serve_bursts(dt, budget);
}

// One pass that ages, moves and fades every particle and closes the gaps the expired ones leave.
void ParticleEmitter::_move_particles(float dt) {
    size_t kept = 0;
    for (size_t i = 0; i < m_particles.size(); ++i) {
        Particle& p = m_particles[i];
        p.m_lifeLeft -= dt;
        // Written as a negated comparison so that a NaN lifetime is also removed. Skipping leaves
        // kept behind i, and later survivors are copied down into the gap.
        if (!(p.m_lifeLeft > 0.0f)) {
            continue;
        }
        // The step uses the speed and direction from before this update's decay and turn.
        p.m_position += glm::vec3(p.m_direction * (p.m_speed * dt), 0.0f);
        p.m_rotation += p.m_rotationSpeed * dt;
        p.m_speed -= p.m_speedDecay * dt;
        // Normalising on each pass keeps rounding in the repeated rotation from slowly changing
        // the length, which would alter the real speed. A positive angular velocity turns
        // counter-clockwise: (1, 0) at 90 degrees per second heads for (0, 1) after a second.
        const glm::vec2 d = normalised(p.m_direction);
        const float turn = p.m_angularVelocity * dt * DEGREES;
        const float c = std::cos(turn);
        const float s = std::sin(turn);
        p.m_direction = {c * d.x - s * d.y, s * d.x + c * d.y};
        // Decay can bring a particle to rest but not send it backwards.
        p.m_speed = std::max(p.m_speed, 0.0f);
        const float age = p.m_lifetime - p.m_lifeLeft;
        // The strict comparison means a fade-in of 0 does not reach the division. With a fade-in
        // of 1 s, an age of 0.25 s gives a quarter of the emitter's alpha.
        if (p.m_fadeIn > age) {
            p.m_color.a = age / p.m_fadeIn * m_color.a;
        }
        // This comes after the fade-in and so wins if both apply. The life left is above 0 here,
        // so the divisor is too; with a fade-out of 0.5 s and 0.25 s left, alpha is half the
        // emitter's.
        if (p.m_fadeOut >= p.m_lifeLeft) {
            p.m_color.a = p.m_lifeLeft / p.m_fadeOut * m_color.a;
        }
        if (kept != i) {
            m_particles[kept] = p;
        }
        ++kept;
    }
    m_particles.resize(kept);
}

bool ParticleEmitter::_take_spawn(int& budget) {
    if (budget > 0) {
        --budget;
        return true;
    }
    // Warns once per emitter, since a setting that hits the cap would otherwise log on every
    // update.
    if (!m_capWarned) {
        m_capWarned = true;
        LOG_WARNING("ParticleEmitter of object '", _owner_name(), "' tried to spawn more than ",
                    MAX_SPAWNS_PER_UPDATE, " particles in one update; the rest were dropped");
    }
    return false;
}

void ParticleEmitter::_emit_continuously(float dt, int& budget) {
    // Infinity minus dt stays infinity, so a timer armed at rate 0 could not run down by itself.
    // It restarts at 0 once the public rate or variance fields allow emission again.
    if (std::isinf(m_emitTimer) && (m_emitRate != 0.0f || m_emitRateVariance != 0.0f)) {
        m_emitTimer = 0.0f;
    }
    m_emitTimer -= dt;
    // Leaves the timer at dt or more. At a rate of 10 and dt 0.04 the timer goes 0.1, 0.06, then
    // 0.02, which is below dt: one particle is spawned and the timer becomes 0.12. Short intervals
    // go round several times in one update.
    while (dt > m_emitTimer) {
        // A sample that pulls the rate below the floor, or a rate at or below 0 (which would run the timer
        // backwards), counts as the floor; a low rate of the emitter's own is kept.
        const float variation = sample(m_emitRateVariance);
        // The rate is sampled anew for each particle, so intervals vary within a frame. With a
        // rate of 1, a variation of -0.95 gives 0.05, raised to 0.1, hence a 10 s wait; a plain
        // rate of 0.05 without variance keeps its 20 s.
        float rate = m_emitRate + variation;
        if ((variation < 0.0f && rate < MIN_RATE) || !(rate > 0.0f)) {
            rate = MIN_RATE;
        }
        m_emitTimer += 1.0f / rate;
        if (!_take_spawn(budget)) {
            // The clock catches up with the frame: no backlog is carried into the next update.
            m_emitTimer = std::max(m_emitTimer, dt);
            return;
        }
        _spawn();
    }
}

void ParticleEmitter::_serve_bursts(float dt, int& budget) {
    size_t kept = 0;
    for (size_t i = 0; i < m_bursts.size(); ++i) {
        ParticleBurst& burst = m_bursts[i];
        // A burst of duration 0 is served once, goes negative below, and is dropped here on the
        // next update.
        if (burst.m_duration < 0.0f) {
            continue;
        }
        const auto count = static_cast<float>(burst.m_count);
        // Dividing what is left by the time left keeps the pace even: 10 particles over 1 s at dt
        // 0.1 owe 1, then 9 / 0.9 * 0.1, again 1. Duration 0 owes the whole count at once and must
        // avoid the division.
        burst.m_owed += burst.m_duration == 0.0f ? count : count / burst.m_duration * dt;
        // Compared as floats: a huge debt must not overflow the integer count.
        const float due = std::floor(std::min(burst.m_owed, static_cast<float>(burst.m_count)));
        // The due test stands first so that budget is spent, and the cap warning raised, only for
        // a particle that is really owed. The fraction stays in m_owed for the next update.
        for (float n = 0.0f; n < due && _take_spawn(budget); n += 1.0f) {
            _spawn();
            --burst.m_count;
            burst.m_owed -= 1.0f;
        }
        burst.m_duration -= dt;
        if (kept != i) {
            m_bursts[kept] = burst;
        }
        ++kept;
    }
    m_bursts.resize(kept);
}

void ParticleEmitter::_spawn() {
    Particle p;
    const Transform* owner = get_owner() ? get_owner()->get_component<Transform>() : nullptr;
    // The position is read once at spawn, so particles already flying do not follow the object
    // when it moves.
    const glm::vec3 origin = owner ? owner->get_world_position() : glm::vec3(0.0f);
    // The samples are drawn in this order.
    const float oy = sample(m_offsetVariance.y);
    // Separate locals fix the order of the random draws; C++ may evaluate the arguments of one
    // call in any order.
    const float ox = sample(m_offsetVariance.x);
    p.m_position = origin + glm::vec3(m_offset.x + ox, m_offset.y + oy, 0.0f);
    const float d = sample(m_emitDirectionVariance) * DEGREES;
    const float c = std::cos(d);
    const float s = std::sin(d);
    p.m_direction = normalised({c * m_emitDirection.x + s * m_emitDirection.y,
                                -s * m_emitDirection.x + c * m_emitDirection.y});
    const float sy = sample(m_particleScaleVariance.y);
    const float sx = sample(m_particleScaleVariance.x);
    // A variance larger than the scale would otherwise give a negative size and mirror the quad.
    p.m_scale = glm::max(glm::vec2(m_particleScale.x + sx, m_particleScale.y + sy), glm::vec2(0.0f));
    p.m_speed = m_particleSpeed + sample(m_particleSpeedVariance);
    p.m_speedDecay = m_speedDecay + sample(m_speedDecayVariance);
    p.m_angularVelocity = m_angularVelocity + sample(m_angularVelocityVariance);
    p.m_rotationSpeed = (m_rotationSpeed + sample(m_rotationSpeedVariance)) * DEGREES;
    p.m_lifetime = p.m_lifeLeft = m_lifetime + sample(m_lifetimeVariance);
    p.m_color = m_color;
    p.m_fadeIn = std::max(m_fadeInDuration + sample(m_fadeInVariance), 0.0f);
    p.m_fadeOut = std::max(m_fadeOutDuration + sample(m_fadeOutVariance), 0.0f);
    // Makes the fades fit the lifetime. Two fades that overrun it get half each: with 2 s of life,
    // 1.5 in and 1 out both become 1. A single fade is only shortened to the lifetime, so 3
    // becomes 2.
    if (p.m_fadeIn + p.m_fadeOut > p.m_lifetime) {
        if (p.m_fadeIn > 0.0f && p.m_fadeOut > 0.0f) {
            p.m_fadeIn = p.m_fadeOut = p.m_lifetime / 2.0f;
        } else if (p.m_fadeIn > p.m_lifetime) {
            p.m_fadeIn = p.m_lifetime;
        } else if (p.m_fadeOut > p.m_lifetime) {
            p.m_fadeOut = p.m_lifetime;
        }
    }
    if (p.m_fadeIn > 0.0f) {
        // The particle can be drawn before its first move pass sets the alpha, so it must start
        // invisible or it would flash at full strength.
        p.m_color.a = 0.0f;
    }
    m_particles.push_back(p);
}

void ParticleEmitter::draw() {
    if (m_particles.empty()) {
        return;
    }
    // Plain coloured quads without the texture, the texture tinted, or the texture alone.
    const int row = !m_useTexture ? 0 : (m_useColor ? 3 : 1);
    const glm::ivec4 factors(Graphics::get_blend_row(row), 0);
    // Being static, this list is shared by all emitters, so it is cleared on each draw and two
    // draws must not run at the same time.
    static std::vector<QuadInstance> quads;   // kept between draws so that its room stays
    quads.clear();
    for (const Particle& p : m_particles) {
        quads.push_back({p.get_matrix(), row == 1 ? glm::vec4(0.0f) : p.m_color, factors});
    }
    Graphics::get_instance().draw_quads(row == 0 ? nullptr : m_texture, quads);
}
