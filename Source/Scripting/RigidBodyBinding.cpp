// The Lua usertype "RigidBody" (forces, impulses, gravity switch, grounding) and the table "ForceMode".
#include "Physics/RigidBody.h"

#include "Physics/Collider.h"
#include "Scripting/LuaBinderList.h"
#include "Scripting/LuaHandles.h"

#include <utility>

namespace {

const bool s_bound = append_lua_binder(&RigidBody::register_types);

constexpr glue::Constant FORCE_MODES[] = {
    {"FORCE", RigidBody::FORCE},
    {"IMPULSE", RigidBody::IMPULSE},
    {"ACCELERATION", RigidBody::ACCELERATION},
    {"VELOCITY_CHANGE", RigidBody::VELOCITY_CHANGE},
};

// Scripts pass a mode as an integer, which is never cast to ForceMode unless it is one (the enum cannot hold
// other values). Any other mode adds nothing: it becomes a zero force, which adds nothing in every mode, so
// setXForce and setYForce still clear their axis first.
template <class Force>
std::pair<Force, RigidBody::ForceMode> checked(const Force& force, int mode) {
    if (mode < RigidBody::FORCE || mode > RigidBody::VELOCITY_CHANGE) {
        return {Force(0.0f), RigidBody::FORCE};
    }
    return {force, static_cast<RigidBody::ForceMode>(mode)};
}

} // namespace

void RigidBody::register_types(glue::State& lua) {
    lua.set_constants("ForceMode", FORCE_MODES);
    lua.new_usertype<RigidBody>("RigidBody")
        .base<Component>()
        .func("addForce",
              [](RigidBody& body, const glm::vec2& force, int mode) {
                  const auto [checkedForce, checkedMode] = checked(force, mode);
                  body.add_force(checkedForce, checkedMode);
              })
        .func("setXForce",
              [](RigidBody& body, float x, int mode) {
                  const auto [checkedX, checkedMode] = checked(x, mode);
                  body.set_x_force(checkedX, checkedMode);
              })
        .func("setYForce",
              [](RigidBody& body, float y, int mode) {
                  const auto [checkedY, checkedMode] = checked(y, mode);
                  body.set_y_force(checkedY, checkedMode);
              })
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
