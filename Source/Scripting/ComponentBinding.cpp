// The Lua usertype "Component": what every component offers scripts ("getParent", "enabled").
#include "Core/Component.h"

#include "Core/Object.h"
#include "Scripting/LuaBinderList.h"
#include "Scripting/LuaHandles.h"

namespace {
const bool s_bound = append_lua_binder(&Component::register_types);
}

void Component::register_types(glue::State& lua) {
    lua.new_usertype<Component>("Component")
        .func("getParent", &Component::get_owner)
        .prop("enabled", &Component::is_enabled, &Component::set_enabled);
}
