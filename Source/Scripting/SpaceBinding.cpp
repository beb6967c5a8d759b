// The Lua usertype "Space": rendering and pause switches, levels, the object manager, and the engine's four
// spaces as static members.
#include "Core/Space.h"

#include "Core/EngineState.h"
#include "Core/ObjectMgr.h"
#include "Scripting/LuaBinderList.h"
#include "Scripting/LuaHandles.h"

#include <stdexcept>

namespace {
// Initialising this constant hands register_types to the binder list during static initialisation.
// The call is wanted for that effect alone; the value is not read here.
const bool s_bound = append_lua_binder(&Space::register_types);
}

void Space::register_types(glue::State& lua) {
    // The lambdas without parameters ("pause", "game", "firefly", "hud") need no Space from the
    // script. They give the address of a member of the EngineState instance, so a script acts on
    // the engine's own space and not on a copy.
    lua.new_usertype<Space>("Space")
        .func("loadProgress",
              [](const Space& space) {
                  // Asking a space that has no progress raises an error naming it, so a script
                  // cannot mistake a meaningless number for progress.
                  if (!space.has_load_progress()) {
                      throw std::runtime_error("space '" + space.get_name() + "' has no loading progress");
                  }
                  return space.get_load_progress();
              })
        .func("toggleRendering", &Space::toggle_rendering)
        .func("disableRendering", [](Space& space) { space.disable_rendering(); })
        .func("enableRendering", [](Space& space) { space.enable_rendering(); })
        .func("objectMgr", &Space::get_object_mgr)
        .func("pause", [] { return &EngineState::get_instance().m_pauseSpace; })
        .func("game", [] { return &EngineState::get_instance().m_gameSpace; })
        .func("firefly", [] { return &EngineState::get_instance().m_fireflySpace; })
        .func("hud", [] { return &EngineState::get_instance().m_hudSpace; })
        .func("setPaused", &Space::set_paused)
        .func("unloadLevel", &Space::unload_level)
        .func("loadLevel", &Space::load_level);
}
