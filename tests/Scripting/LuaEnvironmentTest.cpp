/*
 * Checks the script environment by running small pieces of Lua and reading the results back as
 * text. Most tests build a private state with make_bound_state, evaluate expressions through
 * lua_eval and count the captured log lines by level. The event tests register Lua functions with
 * the one shared LuaEnvironment, send events through it and compare the order of calls that the
 * handlers recorded. Since that instance outlives a test, a Listeners object takes its
 * registrations off again. The last tests look at the environment's own global state, which is
 * shared as well.
 */
#include "Core/Log.h"
#include "Input/InputMgr.h"
#include "Scripting/Lua.h"
#include "Scripting/LuaBinderList.h"
#include "Scripting/LuaEnvironment.h"
#include "ScriptFixture.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The handlers' record of calls, as "name(a,b)" joined by blanks.
std::string calls(glue::State& lua) {
    // Needs the table library, so it works on a state from make_bound_state but not on the
    // environment's global state, which has no table.
    return lua_eval(lua, "table.concat(calls, ' ')");
}

// The handlers pass their arguments through tostring, so an argument that was not sent shows up as
// "nil" instead of raising. The function failing writes its record before it raises, which lets a
// test tell a handler that failed from one that was not called.
const char* const RECORDING_HANDLERS = R"lua(
calls = {}
function first(a, b) calls[#calls + 1] = "first(" .. tostring(a) .. "," .. tostring(b) .. ")" end
function second(a, b) calls[#calls + 1] = "second(" .. tostring(a) .. "," .. tostring(b) .. ")" end
function failing(a) calls[#calls + 1] = "failing"; error("handler failed on " .. a) end
)lua";

} // namespace

TEST(LuaEnvironmentTest, VectorTypesAndOperators) {
    glue::State lua = make_bound_state();
    struct VectorCase {
        const char* expression;
        const char* expected;
    };
    // Vector with vector works component by component: (2, 3) * (4, 5) has y = 3 * 5 = 15. The
    // expected texts carry ".0" because the components come back as Lua floats, even where
    // integers went in.
    const VectorCase cases[] = {
        {"(vec2.new(1, 2) + vec2.new(3, 4)).x", "4.0"},
        {"(vec2.new(1, 2) - vec2.new(3, 5)).y", "-3.0"},
        {"(vec2.new(2, 3) * vec2.new(4, 5)).y", "15.0"},
        {"(vec2.new(8, 9) / vec2.new(2, 3)).x", "4.0"},
        {"vec2.new(vec3.new(7, 8, 9)).y", "8.0"},
        {"vec2.new(vec2.new(1, 6)).y", "6.0"},
        {"vec2.new().x + vec2.new().y", "0.0"},
        {"vec2.new(1, 2) == vec2.new(1, 2)", "true"},
        {"vec2.new(1, 2) == vec2.new(1, 3)", "false"},
        {"(vec3.new(1, 2, 3) * 2).z", "6.0"},
        {"(vec3.new(1, 2, 3) / 2).x", "0.5"},
        {"(vec3.new(1, 2, 3) + vec3.new(1, 1, 1)).z", "4.0"},
        {"vec3.new(vec3.new(1, 2, 3)) == vec3.new(1, 2, 3)", "true"},
        {"(vec4.new(1, 2, 3, 4) * 3).w", "12.0"},
        {"(vec4.new(2, 4, 6, 8) / 2).w", "4.0"},
        {"(vec4.new(1, 2, 3, 4) - vec4.new(1, 1, 1, 1)).w", "3.0"},
        {"(dvec2.new(1, 2) * dvec2.new(3, 4)).y", "8.0"},
        {"dvec2.new(vec3.new(5, 6, 7)).x", "5.0"},
        {"(dvec3.new(1, 2, 3) * 2).y", "4.0"},
        {"(dvec4.new(1, 2, 3, 4) + dvec4.new(1, 1, 1, 1)).w", "5.0"},
        {"dvec4.new(1, 2, 3, 4) == dvec4.new(1, 2, 3, 4)", "true"},
        // 64-bit vectors keep what 32-bit ones round away.
        {"dvec2.new(0.1, 0).x == 0.1", "true"},
        {"vec2.new(0.1, 0).x == 0.1", "false"},
    };
    for (const VectorCase& c : cases) {
        // Names the expression in a failure message, as the rows share one EXPECT line.
        SCOPED_TRACE(c.expression);
        EXPECT_EQ(lua_eval(lua, c.expression), c.expected);
    }

    // Members are read-write fields; results are new vectors.
    EXPECT_TRUE(lua.run("a = vec2.new(1, 2); b = a + vec2.new(0, 0); b.x = 9; a.y = 5").ok());
    // Had the addition handed back its left operand, b.x = 9 would show up in a.x too. The 1.0
    // proves that a and b are separate, while 5.0 and 9.0 prove that both writes went through.
    EXPECT_EQ(lua_eval(lua, "a.x .. ' ' .. a.y .. ' ' .. b.x"), "1.0 5.0 9.0");

    // A four-component 64-bit vector offers no scaling, and the vector is always the left operand.
    EXPECT_TRUE(lua.run("return dvec4.new(1, 2, 3, 4) * 2").failed());
    // The operator is bound for a vector on the left, so a script has to write v * 2. Scaling from
    // the left raises instead of giving a result.
    EXPECT_TRUE(lua.run("return 2 * vec3.new(1, 2, 3)").failed());
}

TEST(LuaEnvironmentTest, PrintFunctionsLogAtTheirLevels) {
    LogCapture log;
    glue::State lua = make_bound_state();
    ASSERT_TRUE(Lua::script(lua, "print('said plainly') print_warn('said warily') print_err('said in anger')"));
    // The counts are asserted rather than expected because the lines below index the lists at 0,
    // which would be out of range if nothing had been logged.
    ASSERT_EQ(log.count(LOG_LEVEL_INFO), 1u);
    ASSERT_EQ(log.count(LOG_LEVEL_WARNING), 1u);
    ASSERT_EQ(log.count(LOG_LEVEL_ERROR), 1u);
    EXPECT_NE(log.lines(LOG_LEVEL_INFO)[0].find("said plainly"), std::string::npos);
    EXPECT_NE(log.lines(LOG_LEVEL_INFO)[0].find("Lua::debug_printf"), std::string::npos);
    EXPECT_NE(log.lines(LOG_LEVEL_WARNING)[0].find("said warily"), std::string::npos);
    EXPECT_NE(log.lines(LOG_LEVEL_ERROR)[0].find("said in anger"), std::string::npos);

    // Only the first text is logged; a number prints as its Lua text; a missing text is a script error.
    ASSERT_TRUE(Lua::script(lua, "print('one', 'two') print(42) print(2.5)"));
    const std::vector<std::string> info = log.lines(LOG_LEVEL_INFO);
    // One line is left from the script above and three are new, so index 1 is 'one', index 2 is 42
    // and index 3 is 2.5.
    ASSERT_EQ(info.size(), 4u);
    EXPECT_EQ(info[1].find("two"), std::string::npos);
    // The blank after the number pins its end: a value logged as "42.0" would not match.
    EXPECT_NE(info[2].find("INFO: 42 "), std::string::npos);
    EXPECT_NE(info[3].find("INFO: 2.5 "), std::string::npos);
    EXPECT_FALSE(Lua::script(lua, "print(nil)"));
    EXPECT_FALSE(Lua::script(lua, "print({})"));
    // Neither refused call may leave a line behind, so the count stays at the four from before.
    EXPECT_EQ(log.count(LOG_LEVEL_INFO), 4u);
}

TEST(LuaEnvironmentTest, ScriptFailuresAreErrorLinesAndReported) {
    LogCapture log;
    glue::State lua = make_bound_state();

    // A run-time error: its message and the traceback.
    EXPECT_FALSE(Lua::script(lua, "local function deep() error('went wrong') end deep()"));
    // Message and traceback share a single ERROR line, so one failure counts as one error however
    // deep the script was.
    ASSERT_EQ(log.count(LOG_LEVEL_ERROR), 1u);
    const std::string runtime = log.lines(LOG_LEVEL_ERROR)[0];
    EXPECT_NE(runtime.find("went wrong"), std::string::npos);
    EXPECT_NE(runtime.find("stack traceback:"), std::string::npos);
    EXPECT_NE(runtime.find("Lua::script"), std::string::npos);

    // Code that does not compile changes nothing.
    EXPECT_TRUE(Lua::script(lua, "kept = 1"));
    // The chunk is rejected while it is compiled, before a statement of it has run, so kept still
    // holds the 1 from the line above.
    EXPECT_FALSE(Lua::script(lua, "kept = 2 +"));
    EXPECT_EQ(log.count(LOG_LEVEL_ERROR), 2u);
    EXPECT_EQ(lua_eval(lua, "kept"), "1");
}

TEST(LuaEnvironmentTest, ScriptFileRunsTextChunksOnly) {
    LogCapture log;
    TempFolder folder;
    glue::State lua = make_bound_state();

    write_file(folder.path() / "good.lua", "from_file = 'yes'");
    EXPECT_TRUE(Lua::script_file(lua, folder.str() + "good.lua"));
    EXPECT_EQ(lua_eval(lua, "from_file"), "yes");

    // One failing file: what to write, and a piece of text that the resulting ERROR line has to
    // contain.
    struct FileCase {
        const char* name;
        std::string content; // empty: no file at all
        const char* logged;
    };
    // The compiled row gives its length, 15, explicitly because the bytes contain a zero; built
    // from the bare literal, the string would end there.
    const FileCase cases[] = {
        {"missing.lua", "", "missing.lua"},
        {"syntax.lua", "x = = 1", "syntax.lua"},
        {"raises.lua", "error('from the file')", "from the file"},
        // A damaged precompiled chunk is refused before the interpreter reads it.
        {"compiled.luac", std::string("\x1bLua\x53\x00\x19\x93\r\n\x1a\n\xff\xff\xff", 15), "binary chunk"},
    };
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.content.empty()) {
            write_file(folder.path() / c.name, c.content);
        }
        // The log gathers lines over the whole loop, so each row is measured against the count
        // just before it, and back() below is that row's own line.
        const size_t before = log.count(LOG_LEVEL_ERROR);
        EXPECT_FALSE(Lua::script_file(lua, folder.str() + c.name));
        ASSERT_EQ(log.count(LOG_LEVEL_ERROR), before + 1);
        EXPECT_NE(log.lines(LOG_LEVEL_ERROR).back().find(c.logged), std::string::npos);
    }
}

TEST(LuaEnvironmentTest, DeepcopyAndMerge) {
    glue::State lua = make_bound_state();
    // The everyday class pattern: a metatable that refers to itself.
    ASSERT_TRUE(lua.run(R"(
        Class = {}
        Class.__index = Class
        function Class.name() return "class" end
        source = setmetatable({nested = {value = 1}, list = {1, 2, 3}}, Class)
        source.self = source
        copy = deepcopy(source)
        copy.nested.value = 2
    )").ok());
    EXPECT_EQ(lua_eval(lua, "source.nested.value"), "1");
    EXPECT_EQ(lua_eval(lua, "copy.nested.value"), "2");
    // The source refers to itself. The copy has to point to itself in the same place, which also
    // shows that deepcopy remembers the tables it has met; without that it would not come to an
    // end here.
    EXPECT_EQ(lua_eval(lua, "copy.self == copy"), "true");
    EXPECT_EQ(lua_eval(lua, "copy.name()"), "class");
    // The metatable is copied as well, and its __index leads to the copied metatable instead of
    // back to Class. Changing Class later therefore does not reach the copy.
    EXPECT_EQ(lua_eval(lua, "getmetatable(copy) ~= Class and getmetatable(copy).__index == getmetatable(copy)"),
              "true");
    EXPECT_EQ(lua_eval(lua, "#copy.list"), "3");
    EXPECT_EQ(lua_eval(lua, "deepcopy(5)"), "5");

    ASSERT_TRUE(lua.run("first = {a = 1, b = 2} merge(first, {a = 10, c = 30})").ok());
    // merge overwrites keys the first table already has and adds no new ones: a goes from 1 to 10,
    // b stays 2 and c is dropped. The tostring is needed because joining a nil would raise.
    EXPECT_EQ(lua_eval(lua, "first.a .. ' ' .. first.b .. ' ' .. tostring(first.c)"), "10 2 nil");
}

TEST(LuaEnvironmentTest, EventNamesAndWhichTakeListeners) {
    LogCapture log;
    glue::State lua = make_bound_state();
    ASSERT_TRUE(lua.run(RECORDING_HANDLERS).ok());
    Listeners listeners(lua);

    // The position of a name is its event number, since the loop uses the type as the index. A new
    // event type needs its name here at the same place.
    const char* const names[] = {"KeyPress", "KeyDown",  "KeyRelease", "MousePress", "MouseDown",
                                 "MouseRelease", "MouseMove", "Init", "Update", "Shutdown",
                                 "MessageReceived", "GameInit", "GameShutdown", "HUDInit", "HUDShutdown"};
    for (int type = 0; type < LUA_EVENT_COUNT; ++type) {
        SCOPED_TRACE(names[type]);
        EXPECT_EQ(LuaEnvironment::find_event(names[type]), type);
        // Types after MOUSE_RELEASE exist by name but refuse listeners. They do so quietly, which
        // the warning count of 0 below confirms.
        EXPECT_EQ(listeners.add(type, "first").valid, type <= MOUSE_RELEASE);
    }
    EXPECT_EQ(LuaEnvironment::find_event("keypress"), -1);
    EXPECT_EQ(log.count(LOG_LEVEL_WARNING), 0u);

    // 15 is one past the last name, and -1 is what find_event returns for an unknown name, so
    // passing such a result straight on ends in a warning.
    for (const int type : {15, -1}) {
        EXPECT_FALSE(listeners.add(type, "first").valid);
        EXPECT_TRUE(log.contains("'" + std::to_string(type) + "' is not a valid event string."));
    }
    EXPECT_EQ(log.count(LOG_LEVEL_WARNING), 2u);
}

TEST(LuaEnvironmentTest, KeyAndMouseEventsReachHandlersInOrder) {
    LogCapture log;
    glue::State lua = make_bound_state();
    ASSERT_TRUE(lua.run(RECORDING_HANDLERS).ok());
    // Declared after the state, so it is destroyed first and removes the listeners while their
    // functions' state is still open.
    Listeners listeners(lua);
    LuaEnvironment& environment = *LuaEnvironment::get_instance();
    listeners.add(KEY_PRESS, "first");
    listeners.add(KEY_PRESS, "second");
    listeners.add(KEY_DOWN, "second");
    listeners.add(KEY_RELEASE, "first");
    listeners.add(MOUSE_PRESS, "second");
    listeners.add(MOUSE_RELEASE, "first");

    // Through the input manager's hooks, as the frame's end and the callbacks send them (plugged in again:
    // the input manager's own tests empty them).
    environment.hook_input();
    const InputHooks& hooks = InputMgr::get_instance().get_hooks();
    ASSERT_TRUE(hooks.m_keyEvent && hooks.m_mouseButtonEvent && hooks.m_mouseMoveEvent);
    // The second number picks the event: 1 reaches the press listeners, 2 the down listeners and 0
    // the release listeners.
    hooks.m_keyEvent(65, 1);
    hooks.m_keyEvent(65, 2);
    hooks.m_keyEvent(65, 0);
    hooks.m_keyEvent(65, 7); // no such state: nothing
    hooks.m_mouseButtonEvent(1, 1);
    hooks.m_mouseButtonEvent(1, 0);
    hooks.m_mouseMoveEvent(10.0, 20.0);
    // Handlers receive the key or button alone, hence the nil as second argument. The mouse move
    // leaves no entry, as that event takes no listeners.
    EXPECT_EQ(calls(lua), "first(65,nil) second(65,nil) second(65,nil) first(65,nil) second(1,nil) first(1,nil)");
    EXPECT_EQ(log.count(LOG_LEVEL_ERROR), 0u);

    // A failing handler: one ERROR line, the later handlers of that dispatch are skipped, the list still works.
    ASSERT_TRUE(lua.run("calls = {}").ok());
    // The press list is now first, second, failing, second. The error in the third entry keeps the
    // fourth from running, so the record ends with "failing".
    const LuaListenerHandle failing = listeners.add(KEY_PRESS, "failing");
    listeners.add(KEY_PRESS, "second");
    environment.send_key_event(66, 1);
    EXPECT_EQ(calls(lua), "first(66,nil) second(66,nil) failing");
    ASSERT_EQ(log.count(LOG_LEVEL_ERROR), 1u);
    EXPECT_NE(log.lines(LOG_LEVEL_ERROR)[0].find("handler failed on 66"), std::string::npos);
    EXPECT_NE(log.lines(LOG_LEVEL_ERROR)[0].find("LuaEnvironment::send_key_event"), std::string::npos);

    ASSERT_TRUE(lua.run("calls = {}").ok());
    // The handle also stays in listeners, so the same removal is made once more when the test ends
    // and has to be harmless for an id that is already gone.
    environment._remove_event_listener(failing.id, failing.type);
    environment.send_key_event(67, 1);
    EXPECT_EQ(calls(lua), "first(67,nil) second(67,nil) second(67,nil)");
}

TEST(LuaEnvironmentTest, ListenerOfAClosedStateIsSkippedAndDropped) {
    LogCapture log;
    glue::State keeper = make_bound_state();
    ASSERT_TRUE(keeper.run(RECORDING_HANDLERS).ok());
    Listeners kept(keeper);
    kept.add(KEY_PRESS, "first");
    // Taken with the keeper's listener already in the list, so the final comparison shows that
    // exactly the closed state's entry went away.
    const size_t before = LuaEnvironment::get_instance()->get_event_list(KEY_PRESS).size();
    {
        glue::State gone = make_bound_state();
        ASSERT_TRUE(gone.run(RECORDING_HANDLERS).ok());
        // Registered directly instead of through Listeners, because dropping this entry is the job
        // of the dispatch under test.
        LuaEnvironment::get_instance()->_add_event_listener(KEY_PRESS, *gone.get("second").to<glue::Function>());
    }
    LuaEnvironment::get_instance()->send_key_event(70, 1);
    EXPECT_EQ(calls(keeper), "first(70,nil)");
    EXPECT_EQ(LuaEnvironment::get_instance()->get_event_list(KEY_PRESS).size(), before);
    EXPECT_EQ(log.count(LOG_LEVEL_ERROR), 0u);
}

TEST(LuaEnvironmentTest, GlobalStateHasEveryBinderButNoMathOrTable) {
    LogCapture log;
    LuaEnvironment& environment = *LuaEnvironment::get_instance();
    struct GlobalCase {
        const char* expression;
        const char* expected;
    };
    // These run in the environment's own state, whose libraries differ from those of
    // make_bound_state: math and table read as nil here.
    const GlobalCase cases[] = {
        {"type(Engine.getBrightness)", "function"},
        {"type(Object)", "table"},
        {"type(Transform.new)", "function"},
        {"type(Behavior.new)", "function"},
        {"Space.game() == Engine.gameSpace()", "true"},
        {"math", "nil"},
        {"table", "nil"},
        {"type(string.format)", "function"},
        {"type(deepcopy)", "function"},
    };
    for (const GlobalCase& c : cases) {
        SCOPED_TRACE(c.expression);
        EXPECT_EQ(lua_eval(environment.m_lua, c.expression), c.expected);
    }

    // A console line using the math library fails with an ERROR line; one reaching "Engine" works.
    environment.execute("x = math.floor(2.5)");
    EXPECT_EQ(log.count(LOG_LEVEL_ERROR), 1u);
    environment.execute("Engine.setBrightness(0.25)");
    EXPECT_EQ(log.count(LOG_LEVEL_ERROR), 1u);
    EXPECT_EQ(lua_eval(environment.m_lua, "Engine.getBrightness()"), "0.25");
    // The brightness belongs to the shared engine, so it is set to 1 again for the tests that
    // follow.
    environment.execute("Engine.setBrightness(1)");
}

TEST(LuaEnvironmentTest, BinderAppendedLaterReachesTheGlobalState) {
    // The binder stays in the list after this test, so states bound later in the same process
    // carry the extra global too.
    append_lua_binder([](glue::State& lua) { lua.set("late_binder_ran", true); });
    EXPECT_EQ(lua_eval(LuaEnvironment::get_instance()->m_lua, "late_binder_ran"), "true");
    glue::State fresh = make_bound_state();
    EXPECT_EQ(lua_eval(fresh, "late_binder_ran"), "true");
}
