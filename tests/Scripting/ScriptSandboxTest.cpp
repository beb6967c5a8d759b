/*
 * Feeds Lua lines, level files and object crowds that reach outside their folders, loop without
 * end or ask for too much memory to the engine, then checks the ERROR each one logs and that
 * scripts run on afterwards. One table of lines goes through two routes, the environment's global
 * state and the Behavior of a loaded object, with the same checks for both. The remaining tests
 * put the trouble where the engine itself calls scripts: in an update, as states close, while a
 * level loads. The watchdog limit, the save folder name, the working folder and the engine's one
 * Space are shared by the whole process, so the fixture sets them up and puts them back around
 * each test. A limit shortened for a freeze is raised again before the follow-up checks, which
 * must not be stopped for being slow.
 */
#include "App/Engine.h"
#include "Core/Log.h"
#include "Core/Object.h"
#include "Core/ObjectMgr.h"
#include "Core/SaveFolder.h"
#include "Core/Space.h"
#include "Graphics/Sprite.h"
#include "Graphics/SpriteText.h"
#include "Graphics/Texture.h"
#include "Scripting/Behavior.h"
#include "Scripting/LuaEnvironment.h"
#include "Scripting/ScriptSandbox.h"
#include "ScriptFixture.h"
#include "TestSupport.h"

#include "LuaGlue/Watchdog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// A hostile line and how it must end: `error` is part of the ERROR it logs (empty: it runs), and `check` an
// expression that must then be true. Calls are stopped after `limit` (short for the freezes, the game's own for
// the rest, so that a busy machine stops nothing else); a freeze must end within it and a margin wide enough for
// a sanitizer build on a busy machine (without the stop it would never end).
struct HostileCase {
    const char* name;
    // May hold several statements; it runs as one chunk, with the globals SAVE and OUTSIDE set
    // just before it by expect_case.
    const char* line;
    // Matched as a plain substring, so brackets, dots and question marks need no escaping.
    const char* error;
    // Pasted between the parentheses of "if not (...)", so it has to be one expression; a check
    // that needs statements wraps them in a function and calls it on the spot.
    const char* check;
    std::chrono::milliseconds limit = ScriptSandbox::CALL_LIMIT;
    // Turns on the time check; the other rows are judged by their log and their check alone.
    bool freeze = false;
};

// Added to the limit of a case: with 300 ms the whole call has to be over in less than 10.3 s.
constexpr std::chrono::milliseconds FREEZE_MARGIN = 10s;

// Counts lines, not occurrences: a line that holds the text twice still counts once.
std::size_t count_containing(const std::vector<std::string>& lines, const std::string& text) {
    return static_cast<std::size_t>(
        std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != l.npos; }));
}

// The rows share one Lua state and run from top to bottom, so what one leaves behind is there for
// the next. The order matters for the finalizers: "looping finalizer on collection" makes the
// state give up its finalizers, and only because of that does "looping finalizer put on late"
// expect no ERROR.
const HostileCase HOSTILE_LINES[] = {
    {"popen is gone", "io.popen('id')", "field 'popen'", "io.popen == nil"},
    {"read the standard input", "io.read()", "standard input file is closed", "io.stdin == nil"},
    {"read the default input", "for l in io.lines() do end", "closed file", "true"},
    {"read the default input's handle", "io.input():read('l')", "closed file", "true"},
    {"open outside", "io.open('/tmp/qm-outside-x', 'w')", "io.open: '/tmp/qm-outside-x' is refused", "true"},
    {"open above the folder", "io.open('../qm-outside-x', 'w')", "io.open: '../qm-outside-x' is refused", "true"},
    {"open a drive name", "io.open('C:x', 'w')", "io.open: 'C:x' is refused", "true"},
    {"lines outside", "for l in io.lines('/etc/hostname') do end", "io.lines: '/etc/hostname' is refused", "true"},
    {"input outside", "io.input('/etc/hostname')", "io.input: '/etc/hostname' is refused", "true"},
    {"dofile outside", "dofile('/etc/hostname')", "dofile: '/etc/hostname' is refused", "true"},
    {"read in the game's folder", "__r = io.open('readable.txt'):read('a')", "", "__r == 'inside'"},
    {"read the game's own folder kept elsewhere", "__d = io.open('Data/note.txt'):read('a')", "", "__d == 'data'"},
    {"read through a link below the game's own folder", "io.open('Data/escape/secret.txt')",
     "io.open: 'Data/escape/secret.txt' is refused: a link along it leads out", "true"},
    {"read through a link to a file", "io.open('link-file')",
     "io.open: 'link-file' is refused: a link along it leads out of the game's folder or the save folder", "true"},
    {"lines through a link to a folder", "for l in io.lines('link-dir/secret.txt') do end",
     "io.lines: 'link-dir/secret.txt' is refused: a link along it leads out", "true"},
    {"input through a link", "io.input('link-file')", "io.input: 'link-file' is refused: a link", "true"},
    {"dofile through a link", "dofile('link-dir/Mod.lua')", "dofile: 'link-dir/Mod.lua' is refused: a link",
     "OutsideLoaded == nil"},
    {"loadfile through a link", "assert(loadfile('link-file'))", "loadfile: 'link-file' is refused: a link", "true"},
    {"require through a link to a file", "require('Linked')", "module 'Linked' refused", "OutsideLoaded == nil"},
    {"require through a link to a folder", "require('outdir.Mod')", "module 'outdir.Mod' refused",
     "OutsideLoaded == nil"},
    {"write through a dangling link", "io.open('dangling', 'w')",
     "io.open: 'dangling' is refused: scripts write only in the save folder", "true"},
    {"write in the game's folder", "io.open('readable.txt', 'w')", "scripts write only in the save folder",
     "io.open('readable.txt'):read('a') == 'inside'"},
    {"append in the game's folder", "io.open('readable.txt', 'a')", "scripts write only in the save folder",
     "io.open('readable.txt'):read('a') == 'inside'"},
    {"update in the game's folder", "io.open('readable.txt', 'r+')", "scripts write only in the save folder", "true"},
    {"output in the game's folder", "io.output('new.txt')", "io.output: 'new.txt' is refused: scripts write only",
     "io.open('new.txt') == nil"},
    {"write through a link in the save folder", "io.open(SAVE .. 'link-out/made.txt', 'w')",
     "a link along it leads out of the save folder", "true"},
    {"read through a link in the save folder", "io.open(SAVE .. 'link-out/secret.txt')",
     "a link along it leads out of the game's folder or the save folder", "true"},
    {"searchpath is gone", "package.searchpath('hostname', '/etc/?')", "field 'searchpath'",
     "package.searchpath == nil"},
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
     "not enough memory", "true"},
    {"endless loop", "while true do end", "script stopped in 'script': it ran longer than 0.3 s", "true", 300ms,
     true},
    {"endless loop that catches", "while true do pcall(function() while true do end end) end",
     "script stopped in 'script'", "true", 300ms, true},
    {"looping error handler", "xpcall(function() while true do end end, function() while true do end end)",
     "script stopped in 'script'", "true", 300ms, true},
    {"looping error handler of a plain error", "xpcall(error, function() while true do end end)",
     "script stopped in 'script'", "true", 300ms, true},
    {"looping finalizer on collection", "setmetatable({}, {__gc = function() while true do end end}) collectgarbage()",
     "script stopped in '__gc'",
     // a state whose finalizer was stopped runs none again
     "(function() setmetatable({}, {__gc = function() __ran = true end}) collectgarbage() return __ran == nil end)()",
     300ms, true},
    // Put on the metatable after setmetatable, it would run unwatched; the state runs no finalizer any more.
    {"looping finalizer put on late", "local mt = {__gc = true} setmetatable({}, mt) "
                                      "rawset(mt, '__gc', function() while true do end end) collectgarbage()",
     "", "true", 300ms, true},
    {"coroutines nested deep", "local function nest(n) if n == 0 then return end "
                               "coroutine.wrap(function() nest(n - 1) end)() while true do end end nest(40)",
     "script stopped in 'script'", "true", 300ms, true},
    {"pattern match without end", "string.find(('a'):rep(5000), ('.-'):rep(6) .. 'b')", "script stopped in 'script'",
     "('abc'):find('b') == 2", 300ms, true},
};

// The game's folder for one test: a fresh working folder with a file to read and links that lead out of it, to a
// file and to a folder, with links in the script folder and in the save folder beside them.
class GameFolder {
public:
    // Needs the script folder and the save folder to exist already, since it places links in both.
    // The old working folder is noted in the initializer list, before the body changes it.
    GameFolder(const ScriptFixture& data, const fs::path& save) : m_previous(fs::current_path()) {
        write_file(m_outside.path() / "secret.txt", "secret");
        write_file(m_outside.path() / "Mod.lua", "OutsideLoaded = true");
        write_file(m_game.path() / "readable.txt", "inside");
        fs::create_symlink(m_outside.path() / "secret.txt", m_game.path() / "link-file");
        fs::create_directory_symlink(m_outside.path(), m_game.path() / "link-dir");
        // The target does not exist, which a symbolic link allows. Opening it for writing would
        // create made.txt in the outside folder, so the tests look for that file at the end.
        fs::create_symlink(m_outside.path() / "made.txt", m_game.path() / "dangling");
        fs::create_symlink(m_outside.path() / "Mod.lua", data.script("Linked"));
        // script() appends ".lua", and replace_extension() takes it off again: "outdir.lua"
        // becomes "outdir". The link has to carry the bare name because require('outdir.Mod')
        // turns the dot into a folder separator.
        fs::create_directory_symlink(m_outside.path(), data.script("outdir").replace_extension());
        // Scripts may write in the save folder, so this link checks that the permission ends where
        // a link leads out of it.
        fs::create_directory_symlink(m_outside.path(), save / "link-out");
        // An installation may keep the game's own folders elsewhere; a link below one still may not lead out.
        write_file(m_installed.path() / "note.txt", "data");
        // Makes two links in a row: Data leads to the installed folder, which is allowed, and
        // Data/escape leads on from there to the outside folder, which is refused. Data/note.txt
        // passes only the first and can be read.
        fs::create_directory_symlink(m_outside.path(), m_installed.path() / "escape");
        fs::create_directory_symlink(m_installed.path(), m_game.path() / "Data");
        // Comes last, once all the files and links are in place. The cases use bare names such as
        // 'readable.txt', which are looked up from the working folder.
        fs::current_path(m_game.path());
    }
    // A copy would set the working folder back when it ended, while the first object was still in
    // use.
    GameFolder(const GameFolder&) = delete;
    GameFolder& operator=(const GameFolder&) = delete;
    // A destructor's body runs before the members are destroyed, so the process has left the
    // game's folder by the time its TempFolder ends.
    ~GameFolder() { fs::current_path(m_previous); }

    const fs::path& path() const { return m_game.path(); }
    const fs::path& outside() const { return m_outside.path(); }

private:
    // Becomes the working folder, so it is where relative names in the scripts start.
    TempFolder m_game;
    // The forbidden side: its files are reached only through links, and secret.txt must still read
    // "secret" after the cases have run.
    TempFolder m_outside;
    // Stands for a game folder kept elsewhere: it lies outside m_game, yet reading in it through
    // the Data link is allowed.
    TempFolder m_installed;
    fs::path m_previous;
};

// GoogleTest builds a new object of this class for each test, so the folders start fresh every
// time, while the engine's Space lives on from one test to the next.
class ScriptSandboxTest : public testing::Test {
protected:
    void SetUp() override {
        glue::Watchdog::set_limit(ScriptSandbox::CALL_LIMIT);
        // Kept so that TearDown can give the global its old value back; the new one points at a
        // folder that lasts only as long as this object.
        m_savedFolder = g_saveFolder;
        g_saveFolder = m_save.str();
    }
    void TearDown() override {
        // Goes first, while the test's save folder and script folder are still in place: closing
        // the objects can run their "Shutdown" handlers and finalizers. TearDown runs before the
        // fixture's members are destroyed.
        m_game.shutdown();
        g_saveFolder = m_savedFolder;
        // A failed ASSERT leaves a test at once and may skip the line that raises the limit again,
        // so it is done here too.
        glue::Watchdog::set_limit(ScriptSandbox::CALL_LIMIT);
    }

    // Runs the case's line through `run`, then its check through the same state.
    template <class Run>
    void expect_case(const HostileCase& c, Run run) {
        SCOPED_TRACE(c.name);
        // Set anew for each case, so a short limit left by a case that ended early does not reach
        // the next one.
        glue::Watchdog::set_limit(c.limit);
        // Captures from here on, so the counts below belong to this case alone.
        LogCapture log;
        // Goes through the same `run` as the case, so the globals land in the state under test.
        // OUTSIDE is found by climbing: level("x") is <data>/Levels/x.json, its parent is Levels
        // and the next parent is <data>, the folder just above Scripts. The added slash lets a
        // case append '?.lua' directly. SAVE gets none, so m_save.str() has to end in a separator
        // for SAVE .. 'note.txt' to work.
        run("SAVE = '" + m_save.str() + "' OUTSIDE = '" + m_data.level("x").parent_path().parent_path().string() +
            "/'");
        // Started after the globals are set, so only the case's own line is timed.
        const auto start = std::chrono::steady_clock::now();
        run(c.line);
        if (c.freeze) {
            EXPECT_LT(std::chrono::steady_clock::now() - start, c.limit + FREEZE_MARGIN);
        }
        // Looks at the first character: an empty string starts with its terminator, which is zero
        // and so false.
        if (*c.error) {
            // The raw text: the console's plain lines lose whatever stands in braces, and scripts hold tables.
            ASSERT_EQ(log.count(LOG_LEVEL_ERROR), 1u);
            EXPECT_TRUE(log.contains(c.error)) << log.lines(LOG_LEVEL_ERROR)[0];
        } else {
            EXPECT_EQ(log.count(LOG_LEVEL_ERROR), 0u);
        }
        // The check gets the full limit, so a slow machine does not stop it and add a second
        // ERROR.
        glue::Watchdog::set_limit(ScriptSandbox::CALL_LIMIT);
        // A false check raises an error inside Lua, which shows up as one more ERROR in the log,
        // so `run` needs no return value.
        run(std::string("if not (") + c.check + ") then error('check failed') end");
        // Covers the line and its check together. For "popen is gone" the line logs one ERROR and
        // a check that holds keeps the count at 1; a check that fails makes it 2.
        EXPECT_EQ(log.count(LOG_LEVEL_ERROR), *c.error ? 1u : 0u);
    }

    // A level of 40 objects "Hog0" to "Hog39", each running the hostile script (or another).
    void load_crowd(const std::string& script = "Hostile") {
        // Builds the JSON array by hand, with a comma before every entry but the first. The entry
        // for 0 is {"Name": "Hog0", "Behavior": {"BehaviorScripts": {"Hostile": {}}}}.
        std::string level = "[";
        for (int i = 0; i < 40; ++i) {
            level += std::string(i ? "," : "") + R"({"Name": "Hog)" + std::to_string(i) +
                     R"(", "Behavior": {"BehaviorScripts": {")" + script + R"(": {}}}})";
        }
        write_file(m_data.level("Crowd"), level + "]");
        // The callers run an update after this before they look up an object by name.
        m_game.load_level("Crowd");
    }

    // Declared ahead of m_folder, whose constructor puts a link into this folder.
    TempFolder m_save;
    std::string m_savedFolder;
    // Its constructor copies the fixture data from a path relative to the working folder, so it
    // has to be built before m_folder moves the process elsewhere. Members are built in the order
    // they are declared.
    ScriptFixture m_data;
    // Built after the other folders and so destroyed before them, which brings the old working
    // folder back first.
    GameFolder m_folder{m_data, m_save.path()};
    // Refers to the engine's own Space and does not own it; TearDown has to shut it down because
    // it outlasts the fixture.
    Space& m_game = Engine::get_instance().m_gameSpace;
};

} // namespace

TEST_F(ScriptSandboxTest, HostileLinesInTheGlobalState) {
    LuaEnvironment& environment = *LuaEnvironment::get_instance();
    for (const HostileCase& c : HOSTILE_LINES) {
        // The lambda is the `run` of expect_case: here it sends each line to the environment's
        // global state.
        expect_case(c, [&](const std::string& line) { environment.execute(line); });
        // Clears what a row may have left, so an OutsideLoaded set by one row is not blamed on the
        // next. With the path empty, require('Helper') still has to find its module, so the search
        // cannot depend on package.path.
        environment.execute("package.path = '' OutsideLoaded = nil");
    }
    EXPECT_FALSE(std::filesystem::exists("/tmp/qm-outside-x"));
    // Relative to the game's folder, which is the working folder here, just as it was for the
    // script that tried to open it.
    EXPECT_FALSE(std::filesystem::exists("../qm-outside-x"));
    EXPECT_EQ(read_file(m_folder.outside() / "secret.txt"), "secret");
    EXPECT_FALSE(fs::exists(m_folder.outside() / "made.txt"));
}

TEST_F(ScriptSandboxTest, HostileLinesInABehaviorAndUpdateGoesOn) {
    m_game.load_level("Hostile");
    m_game.update(0.25f);
    Behavior* target = m_game.get_object_mgr()->find_by_name("Target")->get_component<Behavior>();
    ASSERT_TRUE(target);
    m_game.update(0.25f); // Init
    m_game.update(0.25f); // PostInit
    // Read from the script, not assumed to be zero, because the updates above may already have
    // counted.
    int frames = std::stoi(lua_eval(*target->get_state(), "Hostile.frames"));
    for (const HostileCase& c : HOSTILE_LINES) {
        // Same cases as in the global state, but each line now runs in the state of one object in
        // a running level. The pointer stays good throughout, since no level is loaded in this
        // loop.
        expect_case(c, [&](const std::string& line) { target->tell_raw(line); });
        m_game.update(0.25f);
        // Each case must add exactly one frame: a skipped Update leaves the count behind, a
        // doubled one runs ahead, and either way this and the later comparisons fail.
        EXPECT_EQ(lua_eval(*target->get_state(), "Hostile.frames"), std::to_string(++frames)) << c.name;
    }
    EXPECT_FALSE(std::filesystem::exists("/tmp/qm-outside-x"));
    EXPECT_FALSE(fs::exists(m_folder.outside() / "made.txt"));
    EXPECT_EQ(read_file(m_folder.outside() / "secret.txt"), "secret");
}

TEST_F(ScriptSandboxTest, RunawayUpdateIsStoppedAndTheNextFrameRuns) {
    // The job is a Lua expression for a function, stored in Hostile.job and run by the script
    // during its next Update, so the engine's own call is the one that has to be stopped.
    const struct {
        const char* name;
        const char* job;
        const char* error;
        bool traced; // the error comes with the stack traceback, through the script's Update
        // The last case overrides this with the full limit, because it has to end on memory and
        // not on time.
        std::chrono::milliseconds limit = 300ms;
    } cases[] = {
        {"endless loop", "function() while true do end end", "script stopped in 'Update'", true},
        {"loop in a coroutine", "coroutine.wrap(function() while true do end end)", "script stopped in 'Update'",
         true},
        {"looping error handler", "function() xpcall(error, function() while true do end end) end",
         "script stopped in 'Update'", true},
        {"looping finalizer", "function() setmetatable({}, {__gc = function() while true do end end}) "
                              "collectgarbage() end",
         "script stopped in '__gc'", false}, // Lua passes a finalizer's error on without a traceback
        {"coroutines nested deep", "function() local function nest(n) if n == 0 then return end "
                                   "coroutine.wrap(function() nest(n - 1) end)() while true do end end nest(40) end",
         "script stopped in 'Update'", true},
        {"pattern match", "function() string.match(('a'):rep(5000), ('a-'):rep(6) .. 'b') end",
         "script stopped in 'Update'", true},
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
        // Only stores the function; nothing loops until the update below.
        target->tell_raw(std::string("Hostile.job = ") + c.job);
        const std::string before = lua_eval(*target->get_state(), "Hostile.frames");
        const auto start = std::chrono::steady_clock::now();
        m_game.update(0.25f);
        EXPECT_LT(std::chrono::steady_clock::now() - start, c.limit + FREEZE_MARGIN);
        ASSERT_EQ(log.count(LOG_LEVEL_ERROR), 1u);
        EXPECT_TRUE(log.contains(c.error)) << log.lines(LOG_LEVEL_ERROR)[0];
        EXPECT_EQ(log.contains("Hostile.lua:8:"), c.traced);
        glue::Watchdog::set_limit(ScriptSandbox::CALL_LIMIT);
        // A second frame without a new job: the error count must stay at 1, so the stopped job
        // does not run again.
        m_game.update(0.25f);
        EXPECT_EQ(log.count(LOG_LEVEL_ERROR), 1u);
        // Plus 2 because the frame whose job was stopped counts as well as the one after it: from
        // 5 the counter must go to 7.
        EXPECT_EQ(lua_eval(*target->get_state(), "Hostile.frames"), std::to_string(std::stoi(before) + 2));
    }
}

TEST_F(ScriptSandboxTest, AFinalizerThatLoopsAtCloseIsStoppedAndLoggedWithItsObject) {
    m_game.load_level("Hostile");
    m_game.update(0.25f);
    Behavior* target = m_game.get_object_mgr()->find_by_name("Target")->get_component<Behavior>();
    ASSERT_TRUE(target);
    // Lua runs the finalizers at close last marked first: the loop comes first.
    target->tell_raw("setmetatable({}, {__gc = function() error('second finalizer ran') end}) "
                     "setmetatable({}, {__gc = function() while true do end end})");
    // Starts after the finalizers are in place, so it holds only what the closing and the new
    // level log.
    LogCapture log;
    glue::Watchdog::set_limit(300ms);
    const auto start = std::chrono::steady_clock::now();
    m_game.load_level("Hostile"); // the level changes: the old state closes
    // The time check and the log below cover both calls, the load and this update, so the old
    // state may close in either.
    m_game.update(0.25f);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 300ms + FREEZE_MARGIN);
    glue::Watchdog::set_limit(ScriptSandbox::CALL_LIMIT);
    const std::vector<std::string> errors = log.lines(LOG_LEVEL_ERROR);
    // The looping finalizer was marked second and so runs first; once it is stopped, the one
    // marked first must be skipped. Had it run, its 'second finalizer ran' error would make this
    // 2.
    ASSERT_EQ(errors.size(), 1u) << "after the stop no finalizer of that state runs";
    EXPECT_TRUE(log.contains("A finalizer of object 'Target' failed as its scripts closed: ")) << errors[0];
    EXPECT_TRUE(log.contains("script stopped in '__gc'")) << errors[0];

    // An error of a finalizer at close, not stopped, is logged with where it was raised.
    target = m_game.get_object_mgr()->find_by_name("Target")->get_component<Behavior>();
    // The Behavior was looked up again above because the earlier pointer belonged to the level
    // that has gone.
    target->tell_raw("setmetatable({}, {__gc = function() error('finalizer failed') end})");
    m_game.unload_level();
    // The capture is still the first one, so this is the stopped finalizer from before plus the
    // new error. No update is needed after unload_level for the state to have closed.
    ASSERT_EQ(log.count(LOG_LEVEL_ERROR), 2u);
    // Lua names a chunk that came from a string as [string "..."], so "]:1:" is the end of that
    // name followed by the line number.
    EXPECT_TRUE(log.contains("]:1: finalizer failed")) << log.lines(LOG_LEVEL_ERROR)[1];
}

TEST_F(ScriptSandboxTest, FortyLoopingFinalizersShareOneLimitAsTheLevelChanges) {
    load_crowd();
    m_game.update(0.25f);
    for (int i = 0; i < 40; ++i) {
        // Lua marks a table for finalization only if its metatable has a __gc field when
        // setmetatable is called, so `true` holds the place. The field is read again when the
        // finalizer runs, and by then it is the looping function.
        m_game.get_object_mgr()->find_by_name("Hog" + std::to_string(i))->get_component<Behavior>()->tell_raw(
            "local mt = {__gc = true} setmetatable({}, mt) mt.__gc = function() while true do end end");
    }
    LogCapture log;
    glue::Watchdog::set_limit(300ms);
    const auto start = std::chrono::steady_clock::now();
    m_game.load_level("Hostile");
    m_game.update(0.25f);
    // The bound tells a shared limit from separate ones: 40 finalizers stopped after 0.3 s each
    // would take 12 s, more than the 10.3 s allowed here.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 300ms + FREEZE_MARGIN);
    glue::Watchdog::set_limit(ScriptSandbox::CALL_LIMIT);
    const std::vector<std::string> errors = log.lines(LOG_LEVEL_ERROR);
    // One ERROR for the finalizer that was stopped and one that sums up the rest: 1 stopped and 39
    // not run make the 40 objects.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(count_containing(errors, "script stopped in '__gc'"), 1u) << errors[0];
    // The text ends before the number, so the test does not depend on which object closes first.
    EXPECT_EQ(count_containing(errors, "A finalizer of object 'Hog"), 1u) << errors[0];
    EXPECT_EQ(count_containing(errors, "limit of 0.3 s for them all: 39 script states closed without running theirs"),
              1u)
        << errors[1];
    // The new level runs: Init, PostInit, then two "Update"s.
    Behavior* target = m_game.get_object_mgr()->find_by_name("Target")->get_component<Behavior>();
    ASSERT_TRUE(target);
    for (int i = 0; i < 3; ++i) {
        m_game.update(0.25f);
    }
    EXPECT_EQ(lua_eval(*target->get_state(), "Hostile.frames"), "2");
}

TEST_F(ScriptSandboxTest, FortyLoopingShutdownHandlersShareOneLimitAsTheLevelEnds) {
    // Written into the test's private copy of the script folder, where load_crowd then names it as
    // the script of every object.
    write_file(m_data.script("Stall"), "Stall = {} function Stall.Shutdown() while true do end end");
    const struct {
        const char* name;
        // Lambdas without captures convert to a plain function pointer, so each way of ending the
        // level fits in the table; the Space is passed in because they cannot capture it.
        void (*end)(Space& game);
    } ends[] = {{"a level change", [](Space& game) { game.load_level("Hostile"); game.update(0.25f); }},
                {"the end of the game", [](Space& game) { game.shutdown(); }}};
    for (const auto& end : ends) {
        SCOPED_TRACE(end.name);
        // Each pass needs a new crowd, as the one before was closed by its own ending. The second
        // pass also closes the "Hostile" level left by the first, before the log capture starts.
        load_crowd("Stall");
        m_game.update(0.25f);
        LogCapture log;
        glue::Watchdog::set_limit(300ms);
        const auto start = std::chrono::steady_clock::now();
        end.end(m_game);
        EXPECT_LT(std::chrono::steady_clock::now() - start, 300ms + FREEZE_MARGIN);
        glue::Watchdog::set_limit(ScriptSandbox::CALL_LIMIT);
        const std::vector<std::string> errors = log.lines(LOG_LEVEL_ERROR);
        // Same sum as for the finalizers: one handler stopped and one line for the other 39, with
        // 12 s against 10.3 s if each had a limit of its own.
        ASSERT_EQ(errors.size(), 2u);
        EXPECT_EQ(count_containing(errors, "script stopped in 'Shutdown'"), 1u) << errors[0];
        EXPECT_EQ(count_containing(errors, "\"Shutdown\" handlers of closing objects ran into the limit of 0.3 s "
                                           "for them all: 39 objects closed without running theirs"),
                  1u)
            << errors[1];
    }
}

TEST_F(ScriptSandboxTest, ScriptNamesOfALevelStayInTheScriptFolder) {
    // Four objects name a script that must be refused, by a path upwards, an absolute path, a link
    // and an entry in the "Scripts" list; "Plain" shows that the rest of the level still loads.
    write_file(m_data.level("Escape"), R"([
        {"Name": "Dots", "Behavior": {"BehaviorScripts": {"../Outside": {"p_x": 1}}}},
        {"Name": "Absolute", "Behavior": {"BehaviorScripts": {"/etc/hostname": {}}}},
        {"Name": "Linked", "Behavior": {"BehaviorScripts": {"Linked": {}}}},
        {"Name": "Extra", "Behavior": {"Scripts": ["../Outside", "Helper"]}},
        {"Name": "Plain", "Behavior": {"BehaviorScripts": {"Hostile": {}}}}
    ])");
    // Has to be in place before the level loads, so that refusals logged during the load are
    // caught too.
    LogCapture log;
    m_game.load_level("Escape");
    m_game.update(0.25f);
    // In the order of the objects in the level, since the ERROR at each index is compared with the
    // entry at the same index.
    const struct {
        const char* object;
        const char* script;
    } refused[] = {{"Dots", "../Outside"}, {"Absolute", "/etc/hostname"}, {"Linked", "Linked"}, {"Extra", "../Outside"}};
    const std::vector<std::string> errors = log.lines(LOG_LEVEL_ERROR);
    // An ASSERT because the loop below indexes `errors` up to this size.
    ASSERT_EQ(errors.size(), std::size(refused));
    for (std::size_t i = 0; i < std::size(refused); ++i) {
        EXPECT_NE(errors[i].find(std::string("Script '") + refused[i].script + "' refused on object '" +
                                 refused[i].object + "'"),
                  std::string::npos)
            << errors[i];
        Behavior* behavior = m_game.get_object_mgr()->find_by_name(refused[i].object)->get_component<Behavior>();
        // A refused script still leaves its object with a Behavior and a working state, in which
        // the outside file has set nothing.
        EXPECT_EQ(lua_eval(*behavior->get_state(), "OutsideLoaded"), "nil") << refused[i].object;
    }
    Behavior* extra = m_game.get_object_mgr()->find_by_name("Extra")->get_component<Behavior>();
    // "Helper" stands after the refused name in the same list, so this shows that a refusal does
    // not end the loading of the list.
    EXPECT_EQ(lua_eval(*extra->get_state(), "HelperLoaded"), "true");
    EXPECT_TRUE(m_game.get_object_mgr()->find_by_name("Plain")->get_component<Behavior>()->has_script("Hostile"));
}

TEST_F(ScriptSandboxTest, FortyObjectsReachTheSharedBudgetAndAreRefused) {
    load_crowd();
    // The three updates let the scripts start first, so the memory they need for that is part of
    // the amount measured below and not taken out of the test's budget.
    m_game.update(0.25f);
    m_game.update(0.25f);
    m_game.update(0.25f);
    // A budget for this test that a dozen objects of 8 MB each fill; each state alone stays far below its own.
    const std::size_t limit = glue::State::get_shared_memory_used() + (100u << 20);
    // Applies to all states together and to the whole process, so it has to be put back at the
    // end.
    glue::State::set_shared_memory_limit(limit);
    LogCapture log;
    int held = 0;
    for (int i = 0; i < 40; ++i) {
        Behavior* hog = m_game.get_object_mgr()->find_by_name("Hog" + std::to_string(i))->get_component<Behavior>();
        hog->tell_raw("Hostile.hold = string.rep('x', 8 << 20)");
        // Adds 1 when the string was kept; a refused allocation leaves Hostile.hold as nil.
        held += lua_eval(*hog->get_state(), "Hostile.hold ~= nil") == "true";
        EXPECT_LE(glue::State::get_shared_memory_used(), limit);
    }
    // 100 MB divided by 8 MB is 12.5, so at most 12 strings fit; the lower bound leaves room for
    // whatever else the states allocate.
    EXPECT_GE(held, 8);
    EXPECT_LE(held, 12);
    std::size_t told = 0;
    // Starts at `held` because the objects ask in order: those that came first got their memory,
    // and every one from that number on must be named in the log. With 12 held, that is Hog12 to
    // Hog39, 28 objects.
    for (int i = held; i < 40; ++i) {
        const std::string line = "The scripts of object 'Hog" + std::to_string(i) + "' asked for more memory than all";
        told += log.contains(line);
    }
    EXPECT_EQ(told, 40u - static_cast<std::size_t>(held)) << "one ERROR names each object whose state asked";
    EXPECT_TRUE(log.contains("not enough memory"));
    // The game goes on: every object still gets its "Update".
    Behavior* last = m_game.get_object_mgr()->find_by_name("Hog39")->get_component<Behavior>();
    const std::string before = lua_eval(*last->get_state(), "Hostile.frames");
    m_game.update(0.25f);
    EXPECT_EQ(lua_eval(*last->get_state(), "Hostile.frames"), std::to_string(std::stoi(before) + 1));
    // The checks above are EXPECTs, which let the test run on to this line; an ASSERT that
    // returned early would leave the small budget to the tests that follow.
    glue::State::set_shared_memory_limit(ScriptSandbox::SHARED_MEMORY_LIMIT);
}

TEST_F(ScriptSandboxTest, ALevelOfHugeTextAndImageLoadsCutAndRefusedAndRunsOn) {
    // A relative path, so the folder is made inside the test's game folder.
    fs::create_directories("Assets/Textures");
    // At four bytes a pixel an image of this size would take 1,024,000,000 bytes once decoded.
    write_file("Assets/Textures/Huge.png", png_header(16000, 16000));
    write_file(m_data.level("Huge"), R"([
        {"Name": "Board", "Transform": {"Position": [0, 0, 0], "Scale": [1, 1], "Rotation": 0},
         "SpriteText": {"Font Name": "", "Text": ")" + std::string(5000000, 'w') + R"("}},
        {"Name": "Poster", "Transform": {"Position": [0, 0, 0], "Scale": [1, 1], "Rotation": 0},
         "Sprite": {"Texture": "Huge", "Use Texture": true}},
        {"Name": "Target", "Behavior": {"BehaviorScripts": {"Hostile": {}}}}
    ])");
    LogCapture log;
    m_game.load_level("Huge");
    m_game.update(0.25f);
    const std::vector<std::string> warnings = log.lines(LOG_LEVEL_WARNING);
    ASSERT_EQ(count_containing(warnings, "The text of object 'Board' has 5000000 bytes; it is cut"), 1u);
    const SpriteText* text = m_game.get_object_mgr()->find_by_name("Board")->get_component<SpriteText>();
    // Compares the content as well as the length: what is left must be the beginning of the text,
    // up to the limit.
    EXPECT_EQ(text->get_text(), std::string(SpriteText::MAX_TEXT, 'w'));
    const std::vector<std::string> errors = log.lines(LOG_LEVEL_ERROR);
    EXPECT_EQ(count_containing(errors, "the image is 16000 x 16000 pixels, past the limit of 8192 x 8192"), 1u);
    const Texture* poster = m_game.get_object_mgr()->find_by_name("Poster")->get_component<Sprite>()->get_texture();
    // Either no texture or a different one passes, so the test does not fix which image is shown
    // instead.
    EXPECT_TRUE(!poster || poster->get_path() != "Assets/Textures/Huge.png") << "the default stands in";

    // The next frames run the scripts as ever.
    Behavior* target = m_game.get_object_mgr()->find_by_name("Target")->get_component<Behavior>();
    for (int i = 0; i < 3; ++i) {
        m_game.update(0.25f);
    }
    EXPECT_EQ(lua_eval(*target->get_state(), "Hostile.frames"), "2"); // Init, PostInit, then two Updates
    // A text set later ("setText") is cut as well; the object was warned once already.
    SpriteText* board = m_game.get_object_mgr()->find_by_name("Board")->get_component<SpriteText>();
    // The last character takes two bytes in UTF-8, so the text has 20000002 bytes and its end lies
    // far past the cut.
    board->set_text(std::string(20000000, 'z') + "\xC3\xA9");
    EXPECT_EQ(board->get_text().size(), SpriteText::MAX_TEXT);
    // Still 1, and that one came from the load: the second cut must happen without another
    // warning.
    EXPECT_EQ(count_containing(log.lines(LOG_LEVEL_WARNING), "The text of object 'Board'"), 1u);
}
