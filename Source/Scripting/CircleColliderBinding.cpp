// The Lua usertype "CircleCollider": a Collider; "new" hands any collider component out as a Collider.
#include "Physics/CircleCollider.h"

#include "Scripting/LuaBinderList.h"
#include "Scripting/LuaHandles.h"

namespace {
const bool s_bound = append_lua_binder(&CircleCollider::register_types);
}

void CircleCollider::register_types(glue::State& lua) {
    lua.new_usertype<CircleCollider>("CircleCollider")
        .base<Collider>()
        .func("new", [](Component* component) { return dynamic_cast<Collider*>(component); });
}
