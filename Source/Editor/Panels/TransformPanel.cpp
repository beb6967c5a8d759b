// The editor panel of Transform: translation, scale, rotation in degrees and the two shear values, each one
// edit when its widget is left (archetype instances holding the old value included). The typed numbers apply
// then; a typed value that reads as infinity is refused whole. The sliders show live while dragged.
#include "Core/Transform.h"

#include "Core/Object.h"
#include "Core/ObjectMgr.h"
#include "Core/Space.h"
#include "Editor/Panels/LiveEdit.h"
#include "Editor/Panels/PropertyFields.h"
#include "Editor/Panels/PropertyPanels.h"

#include <imgui.h>

namespace {

constexpr float TWO_PI = 6.2831855f;

// Also on undo and redo: a changed depth puts the owner's space back in depth order.
void set_translation(Transform* transform, const glm::vec3& translation) {
    const float depth = transform->get_position().z;
    transform->set_position(translation);
    const Object* owner = transform->get_owner();
    if (translation.z != depth && owner && owner->get_space()) {
        owner->get_space()->get_object_mgr()->_sort_objects();
    }
}

float get_rotation_degrees(const Transform* transform) { return transform->get_rotation() * 360.0f / TWO_PI; }
void set_rotation_degrees(Transform* transform, float degrees) { transform->set_rotation(degrees * TWO_PI / 360.0f); }
void set_shear_offset(Transform* transform, float offset) { transform->set_shear(offset, transform->get_shear_factor()); }
void set_shear_factor(Transform* transform, float factor) { transform->set_shear(transform->get_shear_offset(), factor); }

} // namespace

void display_properties_menu(Transform& transform) {
    typed_number_property<Transform, glm::vec3>("Translation", "Set Transform Translation", &transform,
                                                &Transform::get_position, set_translation, "%f");
    typed_number_property<Transform, glm::vec2>("Scale", "Set Transform Scale", &transform, &Transform::get_scale,
                                                &Transform::set_scale, "%f");

    static LiveEdit<Transform, float> s_rotation;
    float degrees = get_rotation_degrees(&transform);
    bool changed = ImGui::SliderFloat("Rotation", &degrees, -180.0f, 180.0f, "%.0f deg");
    s_rotation.update(&transform, set_rotation_degrees, get_rotation_degrees, degrees, changed,
                      ImGui::IsItemDeactivatedAfterEdit(), "Set Transform Rotation");

    static LiveEdit<Transform, float> s_shearOffset;
    float shearOffset = transform.get_shear_offset();
    changed = ImGui::SliderFloat("Shear Y", &shearOffset, -1.0f, 1.0f, "%.3f");
    s_shearOffset.update(&transform, set_shear_offset, &Transform::get_shear_offset, shearOffset, changed,
                         ImGui::IsItemDeactivatedAfterEdit(), "Set Transform Shear Y");

    static LiveEdit<Transform, float> s_shearFactor;
    float shearFactor = transform.get_shear_factor();
    changed = ImGui::SliderFloat("Shear Scale", &shearFactor, -1.0f, 1.0f, "%.3f");
    s_shearFactor.update(&transform, set_shear_factor, &Transform::get_shear_factor, shearFactor, changed,
                         ImGui::IsItemDeactivatedAfterEdit(), "Set Transform Shear Scale");
}
