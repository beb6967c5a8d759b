/*
 * Holds the settings of a glow, reads and writes them as JSON and runs the sine pulse that swings
 * radius and alpha. load and save both go through _for_each_field, so keys and fields are paired
 * in one place. on_enable picks the starting phase, update advances the timer and stores the sine
 * in m_pulse, and the two pulsed getters apply it to the base values without changing them. A
 * pulse time of 0 switches the swing off throughout.
 */
#include "Graphics/Glow.h"

#include "Core/ComponentRegistry.h"
#include "Core/JsonValue.h"
#include "Core/Log.h"
#include "Core/Object.h"
#include "Core/Space.h"
#include "Core/Utils.h"

#include <algorithm>
#include <cmath>

namespace {

// The variable exists for its initialiser, which registers the component during static
// initialisation.
const bool s_registered = register_component<Glow>("Glow");

const float TWO_PI = 2.0f * 3.14159265358979f;

// A level holding a non-finite number could never be saved again.
template <class T>
void assign(T& member, const T& value, const char* what) {
    if (is_finite_value(value)) {
        member = value;
    } else {
        LOG_WARNING("Glow ", what, " must be a finite number: the old value stays");
    }
}

} // namespace

const char* Glow::_owner_name() const { return get_owner() ? get_owner()->get_name().c_str() : ""; }

// The file's keys in their order, each with its field.
template <class F>
void Glow::_for_each_field(F&& field) {
    field("Enabled", m_glowEnabled);
    field("Radius", m_radius);
    field("Offset", m_offset);
    field("Color", m_color);
    field("Pulse Time", m_pulseTime);
    field("Pulse Range", m_pulseRange);
    field("Pulse Strength", m_pulseStrength);
    field("Particle Enabled", m_particleGlowEnabled);
    field("Particle Radius", m_particleRadius);
    field("Particle Offset", m_particleOffset);
    field("Particle Color", m_particleColor);
}

void Glow::load(const rapidjson::Value& value) {
    if (!value.IsObject()) {
        LOG_WARNING("Glow of object '", _owner_name(), "' is not a JSON object");
        return;
    }
    _for_each_field([&](const char* key, auto& member) {
        const auto it = value.FindMember(key);
        // A missing key leaves the member as it was, without a warning; a key that cannot be read
        // gives one and the loop goes on with the next.
        if (it != value.MemberEnd() && !read_json(it->value, member)) {
            LOG_WARNING("Invalid/No value for '", key, "' on object: '", _owner_name(), "'");
        }
    });
}

void Glow::save(rapidjson::Value& value, rapidjson::Document::AllocatorType& allocator) {
    value.SetObject();
    _for_each_field([&](const char* key, const auto& member) {
        // StringRef stores the pointer without copying the text, which works because the keys are
        // string literals and outlive the document.
        value.AddMember(rapidjson::StringRef(key), write_json(member, allocator), allocator);
    });
}

void Glow::on_enable() {
    if (m_pulseTime == 0.0f) {
        m_pulseTimer = 0.0f;
        return;
    }
    // A random phase, so that glows placed together do not pulse in step.
    const float lo = std::min(m_pulseTime, 0.0f);
    const float hi = std::max(m_pulseTime, 0.0f);
    m_pulseTimer = random_float() * (hi - lo) + lo;
}

void Glow::update() {
    const Space* space = get_owner() ? get_owner()->get_space() : nullptr;
    if (!space) {
        return;
    }
    const float step = space->m_dt * space->m_timeScale;
    m_pulseTimer = static_cast<float>(static_cast<double>(m_pulseTimer) + static_cast<double>(step));
    // Guards the division. m_pulse keeps its last value while the period is 0, and the getters
    // then ignore it.
    if (m_pulseTime != 0.0f) {
        // With a period of 2 s, the timer at 0.5 gives sin(0.25 x TWO_PI) = 1 and at 1.5 gives -1;
        // a radius of 1 with a range of 0.5 then swings between 1.5 and 0.5.
        m_pulse = std::sin(m_pulseTimer / m_pulseTime * TWO_PI);
    }
}

float Glow::get_pulsed_radius() const {
    return m_pulseTime == 0.0f ? m_radius : m_radius + m_pulse * m_pulseRange;
}

glm::vec4 Glow::get_pulsed_color() const {
    if (m_pulseTime == 0.0f) {
        return m_color;
    }
    // Brightness swings through alpha alone. An alpha of 0.8 with strength 0.4 reaches 1.2 at the
    // peak, and the sum is passed on as it is.
    return {m_color.r, m_color.g, m_color.b, m_color.a + m_pulseStrength * m_pulse};
}

void Glow::set_radius(float radius) { assign(m_radius, radius, "radius"); }

void Glow::set_offset(const glm::vec2& offset) { assign(m_offset, offset, "offset"); }

void Glow::set_color(const glm::vec4& color) { assign(m_color, color, "colour"); }

void Glow::set_pulse_time(float seconds) { assign(m_pulseTime, seconds, "pulse time"); }

void Glow::set_pulse_range(float range) { assign(m_pulseRange, range, "pulse range"); }

void Glow::set_pulse_strength(float strength) { assign(m_pulseStrength, strength, "pulse strength"); }

void Glow::set_particle_radius(float radius) { assign(m_particleRadius, radius, "particle radius"); }

void Glow::set_particle_offset(const glm::vec2& offset) { assign(m_particleOffset, offset, "particle offset"); }

void Glow::set_particle_color(const glm::vec4& color) { assign(m_particleColor, color, "particle colour"); }
