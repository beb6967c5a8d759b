// The editor panel of RigidBody: mass, the three switches and the own friction, each one undoable edit over
// the archetype instances that hold the old value. The typed numbers apply when their field is left or Enter is
// pressed; only finite numbers are taken.
#include "Physics/RigidBody.h"

#include "Editor/Panels/PropertyFields.h"
#include "Editor/Panels/PropertyPanels.h"

namespace {

template <class G, class S>
void number_field(RigidBody* body, const char* label, const G& getter, const S& setter, const char* undoName) {
    typed_number_property<RigidBody, float>(label, undoName, body, getter, setter, "%.3f");
}

} // namespace

void display_properties_menu(RigidBody& body) {
    number_field(&body, "Mass", &RigidBody::get_mass, &RigidBody::set_mass, "Set RigidBody Mass");
    check_box_property("Apply Gravity", "Set RigidBody Apply Gravity", &body, &RigidBody::is_using_gravity,
                       &RigidBody::set_using_gravity);
    check_box_property("Apply Air Resistance", "Set RigidBody Apply Air Density", &body,
                       &RigidBody::is_using_air_density, &RigidBody::set_using_air_density);
    check_box_property("Use Global Friction", "Set RigidBody Use Global Friction", &body,
                       &RigidBody::is_using_global_friction, &RigidBody::set_using_global_friction);
    number_field(&body, "Friction", &RigidBody::get_friction, &RigidBody::set_friction,
                 "Set RigidBody Custom Friction");
}
