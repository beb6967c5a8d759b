// The editor panel of RigidBody: mass, the three switches and the own friction, each one undoable edit over
// the archetype instances that hold the old value. The numbers show live while typed and are recorded when
// their field is left; only finite numbers are taken.
#include "Physics/RigidBody.h"

#include "Editor/LiveEdit.h"

#include <imgui.h>

#include <cmath>
#include <functional>

namespace {

template <class G, class S>
void number_field(LiveEdit<RigidBody, float>& edit, RigidBody* body, const char* label, const G& getter,
                  const S& setter, const char* undoName) {
    float value = std::invoke(getter, body);
    const bool changed = ImGui::InputFloat(label, &value, 0.0f, 0.0f, "%.3f") && std::isfinite(value);
    edit.update(body, setter, getter, value, changed, ImGui::IsItemDeactivatedAfterEdit(), undoName);
}

// A click is a whole edit: recorded at once (the box is never held across frames with a value of its own).
template <class G, class S>
void check_box(RigidBody* body, const char* label, const G& getter, const S& setter, const char* undoName) {
    bool value = std::invoke(getter, body);
    if (ImGui::Checkbox(label, &value)) {
        push_property_command<RigidBody, bool>(body, setter, value, getter, undoName);
    }
}

} // namespace

void RigidBody::display_properties_menu() {
    static LiveEdit<RigidBody, float> s_mass;
    static LiveEdit<RigidBody, float> s_friction;
    number_field(s_mass, this, "Mass", &RigidBody::get_mass, &RigidBody::set_mass, "Set RigidBody Mass");
    check_box(this, "Apply Gravity", &RigidBody::is_using_gravity, &RigidBody::set_using_gravity,
              "Set RigidBody Apply Gravity");
    check_box(this, "Apply Air Resistance", &RigidBody::is_using_air_density,
              &RigidBody::set_using_air_density, "Set RigidBody Apply Air Density");
    check_box(this, "Use Global Friction", &RigidBody::is_using_global_friction,
              &RigidBody::set_using_global_friction, "Set RigidBody Use Global Friction");
    number_field(s_friction, this, "Friction", &RigidBody::get_friction, &RigidBody::set_friction,
                 "Set RigidBody Custom Friction");
}
