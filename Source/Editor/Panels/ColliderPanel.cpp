// The editor panels of the colliders. The flags and the layer are undoable edits over the archetype instances
// that still hold the old value; the shape's typed size and offset apply when their field is left or Enter is
// pressed, as a plain value command (no instances), and show the outline while held. An object's two colliders
// draw the same labels, each under its own component's ID, and keep their edits apart.
#include "Physics/BoxCollider.h"
#include "Physics/CircleCollider.h"
#include "Physics/Collider.h"

#include "Editor/Panels/PropertyFields.h"
#include "Editor/Panels/PropertyPanels.h"

#include <imgui.h>


namespace {

const char* const FLOAT_FORMAT = "%.3f";

// What every shape shows first: the ghost and one-way flags and the layer.
void shared_fields(Collider& collider) {
    check_box_property("Ghost", "Set Collider Ghost", &collider, &Collider::is_ghost, &Collider::set_ghost);
    check_box_property("OneWay", "Set One Way", &collider, &Collider::is_one_way, &Collider::set_one_way);
    live_property<Collider, int>("Layer", "Collision Layer", &collider, &Collider::get_collision_layer,
                                 &Collider::set_collision_layer, [](int& layer) {
                                     return ImGui::InputInt("Layer", &layer, 1, 100);
                                 });
}

// The first `count` values of the scale or the offset, typed: one command when the field is left.
template <class G, class S>
void vector_field(Collider& collider, const char* label, int count, const G& getter, const S& setter,
                  const char* undoName) {
    typed_property<Collider, glm::vec2, false>(label, undoName, &collider, getter, setter,
                                        [](const glm::vec2& typed) { return finite_number(typed); },
                                        [label, count](glm::vec2& value) {
                                            return count == 2 ? input_numbers(label, value, FLOAT_FORMAT)
                                                              : input_numbers(label, value.x, FLOAT_FORMAT);
                                        });
    if (ImGui::IsItemActive()) {
        collider.debug_draw();
    }
}

void offset_field(Collider& collider, const char* undoName) {
    vector_field(collider, "Offset", 2, &Collider::get_offset, &Collider::set_offset, undoName);
}

} // namespace

void display_properties_menu(BoxCollider& collider) {
    shared_fields(collider);
    vector_field(collider, "Size", 2, &Collider::get_scale, &Collider::set_scale, "Set BoxCollider Size");
    offset_field(collider, "Set BoxCollider Offset");
}

void display_properties_menu(CircleCollider& collider) {
    shared_fields(collider);
    // The radius is the scale's x; its command keeps the y.
    vector_field(collider, "Radius", 1, &Collider::get_scale, &Collider::set_scale, "Set CircleCollider Size");
    offset_field(collider, "Set CircleCollider Offset");
}
