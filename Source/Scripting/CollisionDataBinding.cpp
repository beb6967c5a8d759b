// The Lua usertype "CollisionData": one contact, read-only. Scripts hold copies; the other side is reached
// weakly, so "getOther" gives nil once that collider is gone.
#include "Physics/CollisionData.h"

#include "Physics/Collider.h"
#include "Scripting/LuaBinderList.h"
#include "Scripting/LuaHandles.h"

namespace {
const bool s_bound = append_lua_binder(&CollisionData::register_types);
}

void CollisionData::register_types(glue::State& lua) {
    lua.new_usertype<CollisionData>("CollisionData")
        .func("collided", &CollisionData::collided)
        .func("getOther", &CollisionData::get_other)
        .func("getPenVector", &CollisionData::get_pen_vector)
        .func("collidedVert", &CollisionData::collided_vert)
        .func("collidedHorz", &CollisionData::collided_horz)
        .func("collidedBot", &CollisionData::collided_bot)
        .func("collidedTop", &CollisionData::collided_top)
        .func("collidedRight", &CollisionData::collided_right)
        .func("collidedLeft", &CollisionData::collided_left);
}
