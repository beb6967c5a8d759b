// The editor panels of the colliders. The flags and the layer are undoable edits over the archetype instances
// that still hold the old value; the shape's size and offset record a plain value command with every change
// (no instances) and show the outline while held. An object's two colliders draw the same labels, each under
// its own component's ID, and keep their edits apart.
#include "Physics/BoxCollider.h"
#include "Physics/CircleCollider.h"
#include "Physics/Collider.h"

#include "Editor/Commands/CommandHistory.h"
#include "Editor/Panels/PropertyFields.h"
#include "Editor/Commands/SetCommand.h"

#include <imgui.h>

#include <memory>

namespace {
const char* const FLOAT_FORMAT = "%.3f";
}

void Collider::display_properties_menu() {
    check_box_property("Ghost", "Set Collider Ghost", this, &Collider::is_ghost, &Collider::set_ghost);
    check_box_property("OneWay", "Set One Way", this, &Collider::is_one_way, &Collider::set_one_way);
    live_property<Collider, int>("Layer", "Collision Layer", this, &Collider::get_collision_layer,
                                 &Collider::set_collision_layer, [](int& layer) {
                                     return ImGui::InputInt("Layer", &layer, 1, 100);
                                 });
}

void Collider::_display_scale_field(const char* label, int count, const char* undoName) {
    _display_vector_field(label, m_scale, count, undoName);
}

void Collider::_display_offset_field(const char* undoName) { _display_vector_field("Offset", m_offset, 2, undoName); }

void Collider::_display_vector_field(const char* label, glm::vec2& field, int count, const char* undoName) {
    glm::vec2 value = field;
    if (input_finite(label, &value.x, count, FLOAT_FORMAT)) {
        CommandHistory::get_instance().push(std::make_shared<SetCommand<glm::vec2>>(this, &field, value), undoName);
    }
    if (ImGui::IsItemActive()) {
        debug_draw();
    }
}

void BoxCollider::display_properties_menu() {
    Collider::display_properties_menu();
    _display_scale_field("Size", 2, "Set BoxCollider Size");
    _display_offset_field("Set BoxCollider Offset");
}

void CircleCollider::display_properties_menu() {
    Collider::display_properties_menu();
    // The radius is the scale's x; its command keeps the y.
    _display_scale_field("Radius", 1, "Set CircleCollider Size");
    _display_offset_field("Set CircleCollider Offset");
}
