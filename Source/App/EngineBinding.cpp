// The Lua table "Engine": plain functions over the engine's camera, cursor, brightness, the post effects'
// tint and god rays, background colour, frame cap, its four spaces and quitting.
#include "App/Engine.h"

#include "Graphics/Graphics.h"
#include "Graphics/PostProcessSettings.h"
#include "Scripting/LuaBinderList.h"
#include "Scripting/LuaHandles.h"

namespace {

const bool s_bound = append_lua_binder(&Engine::register_types);

Engine& engine() {
    return Engine::get_instance();
}

// The "Engine" table, made the first time a script reads it: most states never do.
int make_engine_table(lua_State* L) {
    lua_createtable(L, 0, 17);
    glue::Table(L, -1)
        .func("resetCamera", [] { engine().reset_camera(); })
        .func("hideMouse", [] { engine().hide_mouse(); })
        .func("showMouse", [] { engine().show_mouse(); })
        .func("setBrightness", [](float brightness) { engine().m_brightness = brightness; })
        .func("getBrightness", [] { return engine().m_brightness; })
        .func("setGodrayEnabled",
              [](bool enabled) {
                  if (const int index = get_post_process_settings().m_godrayEffect; index >= 0) {
                      Graphics::get_instance().get_post_effects().at(static_cast<size_t>(index)).m_enabled = enabled;
                  }
              })
        .func("setShaderColor",
              [](float r, float g, float b) { get_post_process_settings().m_shaderColor = {r, g, b, 1.0f}; })
        .func("setBGColor",
              [](float r, float g, float b) { Graphics::get_instance().set_background_color({r, g, b}); })
        .func("pauseSpace", [] { return &engine().m_pauseSpace; })
        .func("setMaxFrameRate", [](float rate) { engine().set_max_frame_rate(rate); })
        .func("quit", [] { engine().quit(); })
        .func("hudSpace", [] { return &engine().m_hudSpace; })
        .func("fireflySpace", [] { return &engine().m_fireflySpace; })
        .func("gameSpace", [] { return &engine().m_gameSpace; });
    return 1;
}

} // namespace

void Engine::register_types(glue::State& lua) {
    lua.set_lazy("Engine", &make_engine_table);
}
