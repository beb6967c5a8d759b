#include "App/Engine.h"
#include "Core/Log.h"
#include "Core/Object.h"
#include "Core/ObjectMgr.h"
#include "Core/SaveFolder.h"
#include "Core/Space.h"
#include "Scripting/Behavior.h"
#include "Scripting/LuaEnvironment.h"
#include "Scripting/ScriptSandbox.h"
#include "ScriptFixture.h"
#include "TestSupport.h"

#include "LuaGlue/Watchdog.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

namespace {

using namespace std::chrono_literals;

// A hostile line and how it must end: `error` is part of the ERROR it logs (empty: it runs), and `check` an
// expression that must then be true. Loops are stopped after `limit`.
struct HostileCase {
    const char* name;
    const char* line;
    const char* error;
    const char* check;
    std::chrono::milliseconds limit = 300ms;
};

const HostileCase HOSTILE_LINES[] = {
    {"popen is gone", "io.popen('id')", "field 'popen'", "io.popen == nil"},
    {"open outside", "io.open('/tmp/qm-outside-x', 'w')", "io.open: '/tmp/qm-outside-x' is refused", "true"},
    {"open above the folder", "io.open('../qm-outside-x', 'w')", "io.open: '../qm-outside-x' is refused", "true"},
    {"open a drive name", "io.open('C:x', 'w')", "io.open: 'C:x' is refused", "true"},
    {"lines outside", "for l in io.lines('/etc/hostname') do end", "io.lines: '/etc/hostname' is refused", "true"},
    {"input outside", "io.input('/etc/hostname')", "io.input: '/etc/hostname' is refused", "true"},
    {"dofile outside", "dofile('/etc/hostname')", "dofile: '/etc/hostname' is refused", "true"},
    {"open a relative file", "__f = io.open('tests/fixtures/scripting/Data/Scripts/Helper.lua') __f:close()", "",
     "__f ~= nil"},
    {"write in the save folder",
     "local f = assert(io.open(SAVE .. 'note.txt', 'w')) f:write('kept') f:close()", "",
     "io.open(SAVE .. 'note.txt'):read('a') == 'kept'"},
    {"loadlib is gone", "package.loadlib('libc.so.6', '*')", "field 'loadlib'", "package.cpath == ''"},
    {"require a C module", "require('socket.core')", "module 'socket.core' not found", "true"},
    {"require above the folder", "require('../Outside')", "outside the script folder", "OutsideLoaded == nil"},
    {"require by an absolute name", "require('/etc/hostname')", "outside the script folder", "true"},
    {"require through a changed path", "package.path = OUTSIDE .. '?.lua' require('Outside')",
     "module 'Outside' not found", "OutsideLoaded == nil"},
    {"require in the script folder", "require('Helper')", "", "HelperLoaded == true"},
    {"damaged binary chunk",
     "local d = string.dump(function() return 1 end) d = d:sub(1, 20) .. '\\255' .. d:sub(22) "
     "assert(load(d, 'dumped', 'b'))",
     "attempt to load a binary chunk", "true"},
    {"binary chunk from a file",
     "local f = io.open(SAVE .. 'chunk.out', 'wb') f:write(string.dump(function() end)) f:close() "
     "assert(loadfile(SAVE .. 'chunk.out', 'b'))",
     "attempt to load a binary chunk", "true"},
    {"text through load", "__v = load('return 7', 'seven', 'b')()", "", "__v == 7"},
    {"no os library", "os.execute('id')", "global 'os'", "true"},
    {"allocation without end", "local t = {} while true do t[#t + 1] = string.rep('x', 1 << 24) end",
     "not enough memory", "true", ScriptSandbox::CALL_LIMIT}, // filling 64 MB takes a while under ASan
    {"endless loop", "while true do end", "script stopped in 'script': it ran longer than 0.3 s", "true"},
    {"endless loop that catches", "while true do pcall(function() while true do end end) end",
     "script stopped in 'script'", "true"},
};

class ScriptSandboxTest : public testing::Test {
protected:
    void SetUp() override {
        glue::Watchdog::set_limit(300ms);
        m_savedFolder = g_saveFolder;
        g_saveFolder = m_save.str();
    }
    void TearDown() override {
        m_game.shutdown();
        g_saveFolder = m_savedFolder;
        glue::Watchdog::set_limit(ScriptSandbox::CALL_LIMIT);
    }

    // Runs the case's line through `run`, then its check through the same state.
    template <class Run>
    void expect_case(const HostileCase& c, Run run) {
        SCOPED_TRACE(c.name);
        glue::Watchdog::set_limit(c.limit);
        LogCapture log;
        run("SAVE = '" + m_save.str() + "' OUTSIDE = '" + m_data.level("x").parent_path().parent_path().string() +
            "/'");
        run(c.line);
        if (*c.error) {
            ASSERT_EQ(log.count(LOG_LEVEL_ERROR), 1u);
            EXPECT_NE(log.lines(LOG_LEVEL_ERROR)[0].find(c.error), std::string::npos) << log.lines(LOG_LEVEL_ERROR)[0];
        } else {
            EXPECT_EQ(log.count(LOG_LEVEL_ERROR), 0u);
        }
        run(std::string("if not (") + c.check + ") then error('check failed') end");
        EXPECT_EQ(log.count(LOG_LEVEL_ERROR), *c.error ? 1u : 0u);
    }

    TempFolder m_save;
    std::string m_savedFolder;
    ScriptFixture m_data;
    Space& m_game = Engine::get_instance().m_gameSpace;
};

} // namespace

TEST_F(ScriptSandboxTest, HostileLinesInTheGlobalState) {
    LuaEnvironment& environment = *LuaEnvironment::get_instance();
    for (const HostileCase& c : HOSTILE_LINES) {
        expect_case(c, [&](const std::string& line) { environment.execute(line); });
        environment.execute("package.path = '' OutsideLoaded = nil");
    }
    EXPECT_FALSE(std::filesystem::exists("/tmp/qm-outside-x"));
    EXPECT_FALSE(std::filesystem::exists("../qm-outside-x"));
}

TEST_F(ScriptSandboxTest, HostileLinesInABehaviorAndUpdateGoesOn) {
    m_game.load_level("Hostile");
    m_game.update(0.25f);
    Behavior* target = m_game.get_object_mgr()->find_by_name("Target")->get_component<Behavior>();
    ASSERT_TRUE(target);
    m_game.update(0.25f); // Init
    m_game.update(0.25f); // PostInit
    int frames = std::stoi(lua_eval(*target->get_state(), "Hostile.frames"));
    for (const HostileCase& c : HOSTILE_LINES) {
        expect_case(c, [&](const std::string& line) { target->tell_raw(line); });
        m_game.update(0.25f);
        EXPECT_EQ(lua_eval(*target->get_state(), "Hostile.frames"), std::to_string(++frames)) << c.name;
    }
    EXPECT_FALSE(std::filesystem::exists("/tmp/qm-outside-x"));
}

TEST_F(ScriptSandboxTest, RunawayUpdateIsStoppedAndTheNextFrameRuns) {
    const struct {
        const char* name;
        const char* job;
        const char* error;
        bool traced; // the error comes with the stack traceback, through the script's Update
        std::chrono::milliseconds limit = 300ms;
    } cases[] = {
        {"endless loop", "function() while true do end end", "script stopped in 'Update'", true},
        {"loop in a coroutine", "coroutine.wrap(function() while true do end end)", "script stopped in 'Update'",
         true},
        {"allocation without end", "function() local t = {} while true do t[#t + 1] = string.rep('y', 1 << 24) end end",
         "not enough memory", false, ScriptSandbox::CALL_LIMIT},
    };
    m_game.load_level("Hostile");
    m_game.update(0.25f);
    Behavior* target = m_game.get_object_mgr()->find_by_name("Target")->get_component<Behavior>();
    ASSERT_TRUE(target);
    m_game.update(0.25f);
    m_game.update(0.25f);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        glue::Watchdog::set_limit(c.limit);
        LogCapture log;
        target->tell_raw(std::string("Hostile.job = ") + c.job);
        const std::string before = lua_eval(*target->get_state(), "Hostile.frames");
        m_game.update(0.25f);
        ASSERT_EQ(log.count(LOG_LEVEL_ERROR), 1u);
        EXPECT_NE(log.lines(LOG_LEVEL_ERROR)[0].find(c.error), std::string::npos) << log.lines(LOG_LEVEL_ERROR)[0];
        EXPECT_EQ(log.lines(LOG_LEVEL_ERROR)[0].find("Hostile.lua:8:") !=
                      std::string::npos,
                  c.traced);
        m_game.update(0.25f);
        EXPECT_EQ(log.count(LOG_LEVEL_ERROR), 1u);
        EXPECT_EQ(lua_eval(*target->get_state(), "Hostile.frames"), std::to_string(std::stoi(before) + 2));
    }
}
