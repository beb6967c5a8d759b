// Points the level managers and the script folder at a private copy of tests/fixtures/scripting/Data for one
// test, and back after it; helpers to read Lua values.
#pragma once

#include "Core/LevelMgr.h"
#include "Scripting/LuaEnvironment.h"
#include "TestSupport.h"

#include "LuaGlue/Glue.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

class ScriptFixture {
public:
    ScriptFixture() {
        std::filesystem::copy("tests/fixtures/scripting/Data", m_folder.path(),
                              std::filesystem::copy_options::recursive);
        LevelMgr::set_data_folder(m_folder.path().string());
        LuaEnvironment::set_script_folder(m_folder.str() + "Scripts/");
    }
    ~ScriptFixture() {
        LevelMgr::set_data_folder("Data");
        LuaEnvironment::set_script_folder("Data/Scripts/");
    }

    std::filesystem::path level(const std::string& name) const {
        return m_folder.path() / "Levels" / (name + ".json");
    }
    std::filesystem::path script(const std::string& name) const {
        return m_folder.path() / "Scripts" / (name + ".lua");
    }

private:
    TempFolder m_folder;
};

// The Lua text of an expression evaluated in `lua`, as tostring gives it; "error: ..." when it fails.
inline std::string lua_eval(glue::State& lua, const std::string& expression) {
    const glue::Result result = lua.run("__result = tostring(" + expression + ")");
    if (!result.ok()) {
        return "error: " + result.message;
    }
    return lua.get("__result").to<std::string>().value_or("<none>");
}

// One row of a table test: a Lua expression and the text tostring gives for it.
struct LuaCase {
    const char* expression;
    const char* expected;
};

inline void expect_all(glue::State& lua, std::initializer_list<LuaCase> cases) {
    for (const LuaCase& c : cases) {
        SCOPED_TRACE(c.expression);
        EXPECT_EQ(lua_eval(lua, c.expression), c.expected);
    }
}

// A state with the full interface, as a Behavior builds it (table and math included).
inline glue::State make_bound_state() {
    glue::State lua(glue::Lib::base | glue::Lib::coroutine | glue::Lib::string | glue::Lib::io |
                    glue::Lib::package | glue::Lib::table | glue::Lib::math);
    LuaEnvironment::register_types(lua);
    return lua;
}

// Listeners registered with the environment for one test, removed again after it.
class Listeners {
public:
    explicit Listeners(glue::State& lua) : m_lua(lua) {}
    ~Listeners() {
        for (const LuaListenerHandle& handle : m_handles) {
            LuaEnvironment::get_instance()->_remove_event_listener(handle.id, handle.type);
        }
    }
    LuaListenerHandle add(int type, const char* function) {
        const LuaListenerHandle handle =
            LuaEnvironment::get_instance()->_add_event_listener(type, *m_lua.get(function).to<glue::Function>());
        if (handle.valid) {
            m_handles.push_back(handle);
        }
        return handle;
    }

private:
    glue::State& m_lua;
    std::vector<LuaListenerHandle> m_handles;
};
