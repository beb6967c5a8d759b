// The Lua usertype "SoundEmitter": plays, stops, pauses and tunes the emitter's events and the buses.
#include "Audio/SoundEmitter.h"

#include "Scripting/LuaBinderList.h"
#include "Scripting/LuaHandles.h"

namespace {
// Puts SoundEmitter::register_types on the binder list before any Lua state needs it, and builds
// the type that scripts control sound through. The script calls go straight to the emitter's own
// methods, with no checks added here.
const bool s_bound = append_lua_binder(&SoundEmitter::register_types);
}

void SoundEmitter::register_types(glue::State& lua) {
    // "new" makes no emitter: it casts an existing Component, and the result is null when that
    // component is of another type.
    lua.new_usertype<SoundEmitter>("SoundEmitter")
        .base<Component>()
        .func("setBusPause", &SoundEmitter::set_bus_paused)
        .func("setEventPause", &SoundEmitter::set_event_paused)
        .func("getBusVol", &SoundEmitter::get_bus_volume)
        .func("setBusVol", &SoundEmitter::set_bus_volume)
        .func("getEventParameter", &SoundEmitter::get_event_parameter)
        .func("setEventParameter", &SoundEmitter::set_event_parameter)
        .func("isEventPlaying", &SoundEmitter::is_event_playing)
        .func("setEventVol", &SoundEmitter::set_event_volume)
        .func("stopEventFade", &SoundEmitter::stop_event_fade)
        .func("stopEvent", &SoundEmitter::stop_event)
        .func("playEvent", &SoundEmitter::play_event)
        .func("new", [](Component* component) { return dynamic_cast<SoundEmitter*>(component); });
}
