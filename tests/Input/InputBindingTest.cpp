// The input side of the Lua interface: the "Key" codes, the "Input" queries and lock over a driven input
// manager, key events reaching a script handler as integers, and the "Keybinds" table over a private save folder.
#include "FakeInputDevice.h"
#include "Core/Log.h"
#include "Input/InputMgr.h"
#include "Input/Keybinds.h"
#include "Scripting/LuaEnvironment.h"
#include "Scripting/ScriptFixture.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>

namespace {

constexpr int A = 65;
constexpr int LMB = 0;

// A bound state over the input singleton with a fake window; the singleton starts and ends clean, its hooks
// (the Lua environment's) kept.
class InputBindingTest : public testing::Test {
protected:
    // The fake device keeps references to the fixture's two sets, so later changes to them show in
    // its answers without setting the device again.
    void SetUp() override {
        m_input.reset();
        m_input.set_device(std::make_unique<FakeInputDevice>(m_keys, m_buttons));
    }
    // The device is dropped here, while the sets it refers to are still alive; the singleton
    // outlives the fixture and must not keep it.
    void TearDown() override {
        m_input.reset();
        m_input.set_device(nullptr);
    }

    // Action 0 takes the key out of the set and any other action puts it in. The set changes
    // before the callback runs, so the device and the event agree whenever the manager compares
    // them.
    void key(int code, int action) {
        if (action == 0) m_keys.erase(code); else m_keys.insert(code);
        InputMgr::_key_callback(nullptr, code, 0, action, 0);
    }
    void button(int code, int action) {
        if (action == 0) m_buttons.erase(code); else m_buttons.insert(code);
        InputMgr::_mouse_button_callback(nullptr, code, action, 0);
    }
    // The six queries for `code` as Lua answers them: "pressed,down,released" for keys, then for buttons.
    std::string queries(const char* code) {
        // The text is pasted into the Lua source, so it may be any expression, such as "Key.A" or
        // "0". The tostring calls are needed because table.concat refuses booleans.
        const std::string c = code;
        return lua_eval(m_lua, "table.concat({tostring(Input.keyPressed(" + c + ")), tostring(Input.keyDown(" + c +
                                   ")), tostring(Input.keyReleased(" + c + ")), tostring(Input.mousePressed(" + c +
                                   ")), tostring(Input.mouseDown(" + c + ")), tostring(Input.mouseReleased(" + c +
                                   "))}, ',')");
    }

    LogCapture m_log;
    InputMgr& m_input = InputMgr::get_instance();
    std::set<int> m_keys;
    std::set<int> m_buttons;
    glue::State m_lua = make_bound_state();
};

TEST_F(InputBindingTest, KeyTableHoldsIntegerCodes) {
    // Values are compared as Lua prints them, so a float code would fail as "65.0". Key.a is nil
    // because the entry names are case-sensitive.
    const struct {
        const char* entry;
        const char* code;
    } cases[] = {
        {"Key.A", "65"},      {"Key.Z", "90"},       {"Key['0']", "48"},    {"Key['9']", "57"},
        {"Key[' ']", "32"},   {"Key.up", "265"},     {"Key.down", "264"},   {"Key.left", "263"},
        {"Key.right", "262"}, {"Key.shift", "340"},  {"Key.rshift", "344"}, {"Key.a", "nil"},
        {"math.type(Key.M)", "integer"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        EXPECT_EQ(lua_eval(m_lua, c.entry), c.code);
    }
    // The counter is a Lua global so that the next evaluation can still read it. 43 is 26 letters,
    // 10 digits and 7 named keys, which also catches entries the table above does not list.
    ASSERT_TRUE(m_lua.run("count = 0 for _ in pairs(Key) do count = count + 1 end").ok());
    EXPECT_EQ(lua_eval(m_lua, "count"), "43");
}

TEST_F(InputBindingTest, QueriesFollowTheFramesAndTheLock) {
    key(A, 1);
    button(LMB, 1);
    // The same number is asked of keys and buttons: 65 is a pressed key but no button, and 0 the
    // other way round, so the two are tracked apart.
    EXPECT_EQ(queries("Key.A"), "true,false,false,false,false,false");
    EXPECT_EQ(queries("0"), "false,false,false,true,false,false");
    // The update turns pressed into held because the fake window still reports both down.
    m_input.update();
    EXPECT_EQ(queries("Key.A"), "false,true,false,false,false,false");
    EXPECT_EQ(queries("0"), "false,false,false,false,true,false");

    ASSERT_TRUE(m_lua.run("Input:disable()").ok());
    EXPECT_TRUE(m_input.is_disabled());
    // The lock only mutes the answers. The entries survive it, which is why the release further
    // down still finds something to release.
    EXPECT_EQ(queries("Key.A"), "false,false,false,false,false,false");
    EXPECT_EQ(queries("0"), "false,false,false,false,false,false");
    ASSERT_TRUE(m_lua.run("Input:enable()").ok());
    EXPECT_FALSE(m_input.is_disabled());

    key(A, 0);
    button(LMB, 0);
    // Both are out of the sets by now, so this update moves them from held to released.
    m_input.update();
    EXPECT_EQ(queries("Key.A"), "false,false,true,false,false,false");
    EXPECT_EQ(queries("0"), "false,false,false,false,false,true");
    EXPECT_EQ(queries("Key.B"), "false,false,false,false,false,false");
}

TEST_F(InputBindingTest, WrongArgumentsRaiseLuaErrors) {
    for (const char* call : {"Input.keyDown('A')", "Input.keyDown()", "Keybinds.getKey()", "Keybinds.getKey({})"}) {
        SCOPED_TRACE(call);
        // A wrong argument has to come back as a failed run, not as a default answer or a C++
        // exception.
        EXPECT_FALSE(m_lua.run(call).ok());
    }
}

TEST_F(InputBindingTest, KeyEventsReachScriptHandlersAsIntegers) {
    // The manager's hooks lead to the environment's own Lua state, so the handler must live there
    // and not in m_lua.
    glue::State& global = LuaEnvironment::get_instance()->m_lua;
    ASSERT_TRUE(global.run("heard = '' function onKey(key, second) heard = heard .. tostring(key) .. "
                           "'/' .. tostring(second) .. ' ' end")
                    .ok());
    LuaEnvironment& environment = *LuaEnvironment::get_instance();
    const LuaListenerHandle press =
        environment._add_event_listener(KEY_PRESS, *global.get("onKey").to<glue::Function>());
    // The handles are kept because the environment outlives the test and both listeners have to be
    // taken off again.
    const LuaListenerHandle release =
        environment._add_event_listener(KEY_RELEASE, *global.get("onKey").to<glue::Function>());
    key(A, 1);
    key(A, 0);
    // Press and release arrived in one polling. The first update sends the press and the second
    // the release, giving "65/nil" twice; the nil shows that the handler gets the code alone.
    m_input.update();
    m_input.update();
    environment._remove_event_listener(press.id, press.type);
    environment._remove_event_listener(release.id, release.type);
    EXPECT_EQ(global.get("heard").to<std::string>().value_or(""), "65/nil 65/nil ");
}

// The bindings table and its paths pointed into a temporary save folder; the originals come back afterwards.
class KeybindsBindingTest : public testing::Test {
protected:
    // The default is written as "Left" on purpose: the test later finds it as "left", in the table
    // and in the saved file.
    void SetUp() override {
        g_keybindings = {{"jump", 32}};
        g_keybindingsPath = m_folder.str() + "Keybindings.json";
        g_defaultKeybindingsPath = m_folder.str() + "Defaults.json";
        write_file(g_defaultKeybindingsPath, R"([{"Key": "Left", "Binding": 263}])");
    }
    void TearDown() override {
        g_keybindings = m_savedBindings;
        g_keybindingsPath = m_savedPath;
        g_defaultKeybindingsPath = m_savedDefaultPath;
    }

    LogCapture m_log;
    TempFolder m_folder;
    glue::State m_lua = make_bound_state();

private:
    // These initialisers run at construction, before SetUp overwrites the globals, so they hold
    // the originals.
    const std::map<std::string, int> m_savedBindings = g_keybindings;
    const std::string m_savedPath = g_keybindingsPath;
    const std::string m_savedDefaultPath = g_defaultKeybindingsPath;
};

TEST_F(KeybindsBindingTest, GetKeySaveAndReset) {
    EXPECT_EQ(lua_eval(m_lua, "Keybinds.getKey('JUMP')"), "32");
    EXPECT_EQ(lua_eval(m_lua, "math.type(Keybinds.getKey('jump'))"), "integer");
    EXPECT_EQ(lua_eval(m_lua, "Keybinds.getKey('fly')"), "-1");
    // Asking for an unknown name must not add it to the table, or the save below would write it
    // out.
    EXPECT_EQ(g_keybindings.count("fly"), 0u);

    ASSERT_TRUE(m_lua.run("Keybinds.saveBindings()").ok());
    EXPECT_EQ(read_file(g_keybindingsPath), "[\n    {\n        \"Key\": \"jump\",\n        \"Binding\": 32\n    }\n]");

    ASSERT_TRUE(m_lua.run("Keybinds.resetBindings()").ok());
    EXPECT_EQ(lua_eval(m_lua, "Keybinds.getKey('left')"), "263");
    EXPECT_EQ(lua_eval(m_lua, "Keybinds.getKey('jump')"), "32");   // the defaults do not name it
    // Resetting also writes the merged table to the bindings file, with no separate save.
    EXPECT_NE(read_file(g_keybindingsPath).find("\"left\""), std::string::npos);
    EXPECT_EQ(m_log.count(LOG_LEVEL_ERROR), 0u);
}

} // namespace
