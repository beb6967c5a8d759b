// Glow's editor panel: one widget per setting, each edit one undoable command: a typed number when its field is
// left (one too large to hold refused whole), a colour shown at once while it is dragged.
#include "Graphics/Glow.h"

#include "Editor/Panels/LiveEdit.h"
#include "Editor/Panels/PropertyFields.h"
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

// A typed number or pair of numbers, taken when its field is left.
template <class T, class G, class S>
void number_field(Glow* glow, const char* label, const char* undoName, G getter, S setter) {
    typed_number_property<Glow, T>(label, undoName, glow, getter, setter, FLOAT_FORMAT);
}

auto colour_field(const char* label) {
    return [label](glm::vec4& value) { return ImGui::ColorEdit4(label, &value.x); };
}

} // namespace

void display_properties_menu(Glow& glow) {
    static LiveEdit<Glow, glm::vec4> s_color;
    static LiveEdit<Glow, glm::vec4> s_particleColor;

    check_box(&glow, "Enabled", &Glow::set_glow_enabled, &Glow::is_glow_enabled, "Set Glow Enabled");
    number_field<float>(&glow, "Radius", "Set Glow Radius", &Glow::get_radius,
                      &Glow::set_radius);
    number_field<glm::vec2>(&glow, "Offset", "Set Glow Offset", &Glow::get_offset,
                          &Glow::set_offset);
    live_field(&glow, s_color, &Glow::set_color, &Glow::get_color, "Set Glow Color", colour_field("Color"));
    number_field<float>(&glow, "Pulse Time", "Set Glow Pulse Time", &Glow::get_pulse_time,
                      &Glow::set_pulse_time);
    number_field<float>(&glow, "Pulse Range", "Set Glow Pulse Range", &Glow::get_pulse_range,
                      &Glow::set_pulse_range);
    number_field<float>(&glow, "Pulse Strength", "Set Glow Pulse Strength", &Glow::get_pulse_strength,
                      &Glow::set_pulse_strength);
    check_box(&glow, "Particle Glow Enabled", &Glow::set_particle_glow_enabled, &Glow::is_particle_glow_enabled,
              "Set Particle Glow Enabled");
    number_field<float>(&glow, "Particle Glow Radius", "Set Particle Glow Radius", &Glow::get_particle_radius,
                      &Glow::set_particle_radius);
    number_field<glm::vec2>(&glow, "Particle Glow Offset", "Set Particle Glow Offset", &Glow::get_particle_offset,
                          &Glow::set_particle_offset);
    live_field(&glow, s_particleColor, &Glow::set_particle_color, &Glow::get_particle_color,
               "Set Particle Glow Color", colour_field("Particle Glow Color"));
}
