// The editor panel of Transform: translation, scale, rotation in degrees and the two shear values, each
// shown live while its widget is held and recorded as one edit when it is left (archetype instances holding
// the old value included). Only finite numbers are taken; a typed value that reads as infinity is refused.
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
    static LiveEdit<Transform, glm::vec3> s_translation;
    const glm::vec3& position = transform.get_position();
    float translation[3] = {position.x, position.y, position.z};
    bool changed = input_finite("Translation", translation, 3, "%f");
    s_translation.update(&transform, set_translation, &Transform::get_position,
                         glm::vec3(translation[0], translation[1], translation[2]), changed,
                         ImGui::IsItemDeactivatedAfterEdit(), "Set Transform Translation");

    static LiveEdit<Transform, glm::vec2> s_scale;
    const glm::vec2& ownScale = transform.get_scale();
    float scale[2] = {ownScale.x, ownScale.y};
    changed = input_finite("Scale", scale, 2, "%f");
    s_scale.update(&transform, &Transform::set_scale, &Transform::get_scale, glm::vec2(scale[0], scale[1]), changed,
                   ImGui::IsItemDeactivatedAfterEdit(), "Set Transform Scale");

    static LiveEdit<Transform, float> s_rotation;
    float degrees = get_rotation_degrees(&transform);
    changed = ImGui::SliderFloat("Rotation", &degrees, -180.0f, 180.0f, "%.0f deg");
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
