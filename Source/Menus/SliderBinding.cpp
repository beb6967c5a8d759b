// The Lua usertype "Slider": its value, as scripts read and set it outside the "_Init" and "_Update" calls.
#include "Menus/Slider.h"

#include "Scripting/LuaBinderList.h"
#include "Scripting/LuaHandles.h"

namespace {
const bool s_bound = append_lua_binder(&Slider::register_types);
}

void Slider::register_types(glue::State& lua) {
    lua.new_usertype<Slider>("Slider")
        .base<Component>()
        .func("setPos", &Slider::set_pos)
        .func("getPos", &Slider::get_pos)
        .func("new", &Slider::cast_from_component);
}
