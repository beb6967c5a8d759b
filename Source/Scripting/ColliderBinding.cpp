// The Lua usertype "Collider": shape settings and the contacts of the last pass, which scripts receive as
// copies (CollisionData values), never as references into the collider's list.
#include "Physics/Collider.h"

#include "Scripting/LuaBinderList.h"
#include "Scripting/LuaHandles.h"

namespace {
const bool s_bound = append_lua_binder(&Collider::register_types);
}

void Collider::register_types(glue::State& lua) {
    lua.new_usertype<Collider>("Collider")
        .base<Component>()
        .func("getScale", &Collider::get_scale)
        .func("setScale", &Collider::set_scale)
        .func("getOffset", &Collider::get_offset)
        .func("setOffset", &Collider::set_offset)
        .func("getCalculatedSize", &Collider::get_calculated_size)
        .func("isProcessed", &Collider::is_processed)
        .func("isOneWay", &Collider::is_one_way)
        .func("isColliding", &Collider::is_colliding)
        .func("isCollidingWith", &Collider::is_colliding_with)
        .func("getCollidingWith", &Collider::get_colliding_with);
}
