// The Lua usertype "ParticleEmitter": colour, rate and bursts.
#include "Graphics/ParticleEmitter.h"

#include "Scripting/LuaBinderList.h"
#include "Scripting/LuaHandles.h"

namespace {
const bool s_bound = append_lua_binder(&ParticleEmitter::register_types);
}

void ParticleEmitter::register_types(glue::State& lua) {
    lua.new_usertype<ParticleEmitter>("ParticleEmitter")
        .base<Component>()
        .func("setColor", &ParticleEmitter::set_color)
        .func("setRate", &ParticleEmitter::set_rate)
        // Numbers, not integers: a script's 0/0 must reach the emitter's own check.
        .func("emit", [](ParticleEmitter& emitter, double count, double seconds) { emitter.emit(count, seconds); })
        .func("new", &ParticleEmitter::cast_from_component);
}
