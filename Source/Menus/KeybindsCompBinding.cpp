// The Lua usertype "KeybindsComp": a menu script starts the wait for a key with changeBinding(true).
#include "Menus/KeybindsComp.h"

#include "Scripting/LuaBinderList.h"
#include "Scripting/LuaHandles.h"

namespace {
const bool s_bound = append_lua_binder(&KeybindsComp::register_types);
}

void KeybindsComp::register_types(glue::State& lua) {
    // "new" casts a component; without arguments it makes a free-standing one, the default constructor.
    lua.new_usertype<KeybindsComp>("KeybindsComp")
        .base<Component>()
        .func("changeBinding", &KeybindsComp::change_binding)
        .func("new", glue::overload(glue::Ctor<KeybindsComp>{}, &KeybindsComp::cast_from_component));
}
