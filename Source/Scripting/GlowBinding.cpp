// The Lua usertype "Glow": radius, offset, colour and the pulse; the on/off switch and the particle glow stay
// the editor's.
#include "Graphics/Glow.h"

#include "Scripting/LuaBinderList.h"
#include "Scripting/LuaHandles.h"

namespace {
const bool s_bound = append_lua_binder(&Glow::register_types);
}

void Glow::register_types(glue::State& lua) {
    // "new" creates nothing: it casts a component the script already has, and the result is null
    // when that component is not a Glow. The lambdas for offset and colour return by value, so a
    // script that changes what it got must pass it back through setOffset or setColor.
    lua.new_usertype<Glow>("Glow")
        .base<Component>()
        .func("new", [](Component* component) { return dynamic_cast<Glow*>(component); })
        .func("getRadius", &Glow::get_radius)
        .func("setRadius", &Glow::set_radius)
        .func("getOffset", [](const Glow& glow) { return glow.get_offset(); })
        .func("setOffset", &Glow::set_offset)
        .func("getColor", [](const Glow& glow) { return glow.get_color(); })
        .func("setColor", &Glow::set_color)
        .func("getPulseTime", &Glow::get_pulse_time)
        .func("setPulseTime", &Glow::set_pulse_time)
        .func("getPulseRange", &Glow::get_pulse_range)
        .func("setPulseRange", &Glow::set_pulse_range)
        .func("getPulseStrength", &Glow::get_pulse_strength)
        .func("setPulseStrength", &Glow::set_pulse_strength);
}
