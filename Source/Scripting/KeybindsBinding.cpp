// The Lua table "Keybinds": scripts ask for the key of a named action and save or reset the bindings.
#include "Input/Keybinds.h"

#include "Scripting/LuaBinderList.h"
#include "Scripting/LuaHandles.h"

#include <string>

namespace {
const bool s_bound = append_lua_binder(&Keybinds::register_types);
}

void Keybinds::register_types(glue::State& lua) {
    lua.set_lazy("Keybinds", [](lua_State* L) {
        lua_createtable(L, 0, 3);
        glue::Table(L, -1)
            .func("resetBindings", [] { Keybinds::reset_bindings(); })
            .func("saveBindings", [] { Keybinds::save_keybinds(); })
            .func("getKey", [](const std::string& action) { return Keybinds::get_key(action); });
        return 1;
    });
}
