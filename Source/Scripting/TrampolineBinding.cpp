// The Lua usertype "Trampoline": the three tuning numbers the game's scripts bounce bodies with.
#include "Physics/Trampoline.h"

#include "Scripting/LuaBinderList.h"
#include "Scripting/LuaHandles.h"

namespace {
const bool s_bound = append_lua_binder(&Trampoline::register_types);
}

void Trampoline::register_types(glue::State& lua) {
    lua.new_usertype<Trampoline>("Trampoline")
        .base<Component>()
        .prop("power", &Trampoline::get_power, &Trampoline::set_power)
        .prop("minPower", &Trampoline::get_min_power, &Trampoline::set_min_power)
        .prop("maxPower", &Trampoline::get_max_power, &Trampoline::set_max_power)
        .func("new", [](Component* component) { return dynamic_cast<Trampoline*>(component); });
}
