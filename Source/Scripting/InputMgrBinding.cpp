// The Lua usertype "Input" (the input manager's six queries, and "disable" and "enable") and the table "Key"
// of key codes. There is one input manager, so the "Input" table itself stands for it: scripts call
// Input:disable() and Input:enable(), and the queries as Input.keyDown(Key.A).
#include "Input/InputMgr.h"

#include "Scripting/LuaBinderList.h"
#include "Scripting/LuaHandles.h"

#include <vector>

namespace {

const bool s_bound = append_lua_binder(&InputMgr::register_types);

InputMgr& input() {
    return InputMgr::get_instance();
}

// The names point into InputMgr's own list, which lives as long as the program.
const std::vector<glue::Constant>& key_constants() {
    static const std::vector<glue::Constant> constants = [] {
        std::vector<glue::Constant> list;
        for (const auto& [name, code] : InputMgr::get_key_constants()) {
            list.push_back({name.c_str(), code});
        }
        return list;
    }();
    return constants;
}

} // namespace

void InputMgr::register_types(glue::State& lua) {
    // The self argument of the two methods is whatever the script calls them on.
    lua.new_usertype<InputMgr>("Input")
        .func("disable", [](const glue::Value&) { input().disable(); })
        .func("enable", [](const glue::Value&) { input().enable(); })
        .func("mouseReleased", [](int button) { return input().mouse_released(button); })
        .func("mousePressed", [](int button) { return input().mouse_pressed(button); })
        .func("mouseDown", [](int button) { return input().mouse_down(button); })
        .func("keyReleased", [](int key) { return input().key_released(key); })
        .func("keyPressed", [](int key) { return input().key_pressed(key); })
        .func("keyDown", [](int key) { return input().key_down(key); });
    lua.set_constants("Key", key_constants());
}
