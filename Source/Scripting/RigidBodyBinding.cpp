// The Lua usertype "RigidBody" (forces, impulses, gravity switch, grounding) and the table "ForceMode".
#include "Physics/RigidBody.h"

#include "Physics/Collider.h"
#include "Scripting/LuaBinderList.h"
#include "Scripting/LuaHandles.h"

namespace {

const bool s_bound = append_lua_binder(&RigidBody::register_types);

constexpr glue::Constant FORCE_MODES[] = {
    {"FORCE", RigidBody::FORCE},
    {"IMPULSE", RigidBody::IMPULSE},
    {"ACCELERATION", RigidBody::ACCELERATION},
    {"VELOCITY_CHANGE", RigidBody::VELOCITY_CHANGE},
};

} // namespace

void RigidBody::register_types(glue::State& lua) {
    lua.set_constants("ForceMode", FORCE_MODES);
    lua.new_usertype<RigidBody>("RigidBody")
        .base<Component>()
        .func("addForce", &RigidBody::add_force)
        .func("setXForce", &RigidBody::set_x_force)
        .func("setYForce", &RigidBody::set_y_force)
        .func("getMass", &RigidBody::get_mass)
        .func("setMass", &RigidBody::set_mass)
        .func("isUsingGravity", &RigidBody::is_using_gravity)
        .func("setUsingGravity", &RigidBody::set_using_gravity)
        .func("resetMotion", &RigidBody::reset_motion)
        .func("resetXMotion", &RigidBody::reset_x_motion)
        .func("isGrounded", &RigidBody::is_grounded)
        .func("becameGrounded", &RigidBody::became_grounded)
        .func("becameUngrounded", &RigidBody::became_ungrounded)
        .func("getOldVelocity", &RigidBody::get_old_velocity)
        .func("getGroundObj", &RigidBody::get_ground_collider)
        .func("new", [](Component* component) { return dynamic_cast<RigidBody*>(component); });
}
