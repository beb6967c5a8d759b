// The Lua usertype "BoxCollider": a Collider; "new" hands any collider component out as a Collider.
#include "Physics/BoxCollider.h"

#include "Scripting/LuaBinderList.h"
#include "Scripting/LuaHandles.h"

namespace {
const bool s_bound = append_lua_binder(&BoxCollider::register_types);
}

void BoxCollider::register_types(glue::State& lua) {
    lua.new_usertype<BoxCollider>("BoxCollider")
        .base<Collider>()
        .func("new", [](Component* component) { return dynamic_cast<Collider*>(component); });
}
