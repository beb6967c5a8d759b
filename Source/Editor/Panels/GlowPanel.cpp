// Glow's editor panel: one widget per setting, each edit shown at once and recorded as one undoable command.
#include "Graphics/Glow.h"

#include "Editor/Panels/LiveEdit.h"
#include "Editor/Commands/PropertyCommand.h"
#include "Editor/Panels/PropertyPanels.h"

#include <imgui.h>

#include <functional>

namespace {

const char* const FLOAT_FORMAT = "%.3f";

template <class F, class G>
void check_box(Glow* glow, const char* label, F setter, G getter, const char* undoName) {
    bool value = std::invoke(getter, glow);
    if (ImGui::Checkbox(label, &value)) {
        push_property_command<Glow, bool>(glow, setter, value, getter, undoName);
    }
}

// A widget edited live: `widget` draws it over the value and tells whether it changed.
template <class T, class F, class G, class W>
void live_field(Glow* glow, LiveEdit<Glow, T>& edit, F setter, G getter, const char* undoName, W widget) {
    T value = std::invoke(getter, glow);
    const bool changed = widget(value);
    edit.update(glow, setter, getter, value, changed, ImGui::IsItemDeactivatedAfterEdit(), undoName);
}

auto float_field(const char* label) {
    return [label](float& value) { return ImGui::InputFloat(label, &value, 0.0f, 0.0f, FLOAT_FORMAT); };
}

auto pair_field(const char* label) {
    return [label](glm::vec2& value) { return ImGui::InputFloat2(label, &value.x, FLOAT_FORMAT); };
}

auto colour_field(const char* label) {
    return [label](glm::vec4& value) { return ImGui::ColorEdit4(label, &value.x); };
}

} // namespace

void display_properties_menu(Glow& glow) {
    static LiveEdit<Glow, float> s_radius;
    static LiveEdit<Glow, glm::vec2> s_offset;
    static LiveEdit<Glow, glm::vec4> s_color;
    static LiveEdit<Glow, float> s_pulseTime;
    static LiveEdit<Glow, float> s_pulseRange;
    static LiveEdit<Glow, float> s_pulseStrength;
    static LiveEdit<Glow, float> s_particleRadius;
    static LiveEdit<Glow, glm::vec2> s_particleOffset;
    static LiveEdit<Glow, glm::vec4> s_particleColor;

    check_box(&glow, "Enabled", &Glow::set_glow_enabled, &Glow::is_glow_enabled, "Set Glow Enabled");
    live_field(&glow, s_radius, &Glow::set_radius, &Glow::get_radius, "Set Glow Radius", float_field("Radius"));
    live_field(&glow, s_offset, &Glow::set_offset, &Glow::get_offset, "Set Glow Offset", pair_field("Offset"));
    live_field(&glow, s_color, &Glow::set_color, &Glow::get_color, "Set Glow Color", colour_field("Color"));
    live_field(&glow, s_pulseTime, &Glow::set_pulse_time, &Glow::get_pulse_time, "Set Glow Pulse Time",
               float_field("Pulse Time"));
    live_field(&glow, s_pulseRange, &Glow::set_pulse_range, &Glow::get_pulse_range, "Set Glow Pulse Range",
               float_field("Pulse Range"));
    live_field(&glow, s_pulseStrength, &Glow::set_pulse_strength, &Glow::get_pulse_strength,
               "Set Glow Pulse Strength", float_field("Pulse Strength"));
    check_box(&glow, "Particle Glow Enabled", &Glow::set_particle_glow_enabled, &Glow::is_particle_glow_enabled,
              "Set Particle Glow Enabled");
    live_field(&glow, s_particleRadius, &Glow::set_particle_radius, &Glow::get_particle_radius,
               "Set Particle Glow Radius", float_field("Particle Glow Radius"));
    live_field(&glow, s_particleOffset, &Glow::set_particle_offset, &Glow::get_particle_offset,
               "Set Particle Glow Offset", pair_field("Particle Glow Offset"));
    live_field(&glow, s_particleColor, &Glow::set_particle_color, &Glow::get_particle_color,
               "Set Particle Glow Color", colour_field("Particle Glow Color"));
}
