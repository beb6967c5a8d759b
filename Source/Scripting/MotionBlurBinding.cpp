// The Lua usertype "MotionBlur": the fade time and its decrease.
#include "Graphics/MotionBlur.h"

#include "Scripting/LuaBinderList.h"
#include "Scripting/LuaHandles.h"

namespace {
// Queues MotionBlur::register_types during static initialization; the bool exists only to make
// that call happen.
const bool s_bound = append_lua_binder(&MotionBlur::register_types);
}

void MotionBlur::register_types(glue::State& lua) {
    // The name is also a lookup key: Object's get functions fetch the global table named after the
    // component type and call its "new", throwing if either is absent.
    lua.new_usertype<MotionBlur>("MotionBlur")
        .base<Component>()
        .func("new", [](Component* component) { return dynamic_cast<MotionBlur*>(component); })
        .prop("fadeTime", [](const MotionBlur& blur) { return blur.get_fade_time(); },
              [](MotionBlur& blur, float seconds) { blur.set_fade_time(seconds); })
        .func("decreaseFadeTimeOverTime", &MotionBlur::decrease_fade_time_over_time)
        .func("decreaseFadeTimeOverTimeWithSpeed", &MotionBlur::decrease_fade_time_over_time_with_speed);
}
