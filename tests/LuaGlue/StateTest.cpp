// State: libraries, the panic exception, protected runs of text and files, moving and closing.
#include "GlueTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

using glue_test::eval;
using glue_test::run_ok;

namespace {

// Writes `contents` to a file in the system's temporary directory, replacing one of the same name,
// and returns its path. Binary mode keeps the bytes unchanged, which the precompiled chunk needs.
// The stream is a temporary, so the file is flushed and closed before the path is returned. The
// caller deletes the file.
std::filesystem::path temp_file(const std::string& name, const std::string& contents) {
    const std::filesystem::path path = std::filesystem::temp_directory_path() / name;
    std::ofstream(path, std::ios::binary) << contents;
    return path;
}

} // namespace

TEST(GlueState, OpensOnlyTheLibrariesAskedFor) {
    struct Case {
        const char* name;
        glue::Lib libs;
        const char* expression;
        const char* expected;
    };
    // `eval` wraps its expression in tostring, which comes from the base library. With no
    // libraries the helper's own chunk therefore fails, and its "error: " text is the expected
    // value. A library that was not opened is just an undefined global and reads as nil.
    const Case cases[] = {
        {"no libraries at all", glue::Lib::none, "nil", "error: [string \"__result = tostring(nil)\"]:1: attempt "
                                                           "to call a nil value (global 'tostring')"},
        {"base without math", glue::Lib::base, "math", "nil"},
        {"base without table", glue::Lib::base, "table", "nil"},
        {"math opened", glue::Lib::base | glue::Lib::math, "math.floor(2.5)", "2"},
        {"string opened", glue::Lib::base | glue::Lib::string, "('ab'):upper()", "AB"},
        {"utf8 opened", glue::Lib::base | glue::Lib::utf8, "utf8.char(72)", "H"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh state per case, so a library opened for one row can't make another row pass.
        glue::State lua(c.libs);
        EXPECT_EQ(eval(lua, c.expression), c.expected);
    }
}

// Without a protected call around it, lua_error ends in the panic function, and Lua aborts the
// process if that function returns. Here the error has to leave as a C++ exception instead.
TEST(GlueState, UnprotectedErrorsBecomeGlueErrorWithTheLuaMessage) {
    glue::State lua(glue::Lib::base);
    lua_State* L = lua.raw();
    // lua_error raises the value on top of the stack, so this string becomes the exception's
    // message.
    lua_pushstring(L, "raised outside any protected call");
    try {
        lua_error(L);
        FAIL() << "lua_error returned";
    } catch (const glue::Error& error) {
        EXPECT_STREQ(error.what(), "raised outside any protected call");
    }
    // The state stays usable afterwards.
    lua_settop(L, 0);
    // The settop above drops what the raise left behind, and a normal protected run then has to
    // succeed.
    EXPECT_EQ(eval(lua, "1 + 1"), "2");
}

TEST(GlueState, RunReportsSyntaxErrorsAndLeavesTheStateAlone) {
    glue::State lua(glue::Lib::base);
    run_ok(lua, "kept = 5");
    // '*' can't begin an operand, so compilation fails and no part of the chunk runs: `kept` holds
    // 5 and not 6.
    const glue::Result result = lua.run("kept = 6 +* 2");
    EXPECT_TRUE(result.failed());
    EXPECT_NE(result.message.find("unexpected symbol"), std::string::npos) << result.message;
    // No function was running when the error arose, so there is no call stack to describe.
    EXPECT_TRUE(result.traceback.empty());
    EXPECT_EQ(eval(lua, "kept"), "5");
    EXPECT_EQ(lua_gettop(lua.raw()), 0);
}

TEST(GlueState, RunReportsRuntimeErrorsWithATraceback) {
    glue::State lua(glue::Lib::base);
    const glue::Result result = lua.run("local function inner() error('it broke') end\ninner()", "=fixture");
    EXPECT_TRUE(result.failed());
    EXPECT_EQ(result.message, "fixture:1: it broke");
    EXPECT_EQ(result.traceback.rfind("stack traceback:", 0), 0u) << result.traceback;
    // Finding `inner` shows that the trace was taken before the stack unwound.
    EXPECT_NE(result.traceback.find("inner"), std::string::npos) << result.traceback;
    // `text` joins message and trace with a newline; `run_ok` prints it when a script fails.
    EXPECT_EQ(result.text(), result.message + "\n" + result.traceback);
    EXPECT_EQ(lua_gettop(lua.raw()), 0);
}

// error() accepts values of other types and adds a position to strings only. A table with a
// __tostring metamethod is described by it, and one without is described by its type.
TEST(GlueState, RunDescribesErrorObjectsThatAreNotText) {
    glue::State lua(glue::Lib::base);
    EXPECT_EQ(glue_test::error_of(lua, "error({})"), "(error object is a table value)");
    EXPECT_EQ(glue_test::error_of(lua, "error(setmetatable({}, {__tostring = function() return 'custom' end}))"),
              "custom");
}

// Scripts are loaded as text only. Each failure, whether in running, opening or loading, comes
// back as a failed Result.
TEST(GlueState, RunFileRunsTextAndRefusesWhatItCannotLoad) {
    glue::State lua(glue::Lib::base | glue::Lib::string);
    // The string library is opened for string.dump further down; this file itself needs no
    // library.
    const auto good = temp_file("glue_good.lua", "fromFile = 41 + 1\n");
    ASSERT_TRUE(lua.run_file(good.string()).ok());
    EXPECT_EQ(eval(lua, "fromFile"), "42");

    const auto failing = temp_file("glue_failing.lua", "\n\nerror('bad file')\n");
    const glue::Result failed = lua.run_file(failing.string());
    EXPECT_TRUE(failed.failed());
    // The search covers just the file name and what follows, since the directory in front of it
    // depends on the machine.
    EXPECT_NE(failed.message.find("glue_failing.lua:3: bad file"), std::string::npos) << failed.message;

    const glue::Result missing = lua.run_file("no/such/script.lua");
    EXPECT_TRUE(missing.failed());
    EXPECT_NE(missing.message.find("cannot open no/such/script.lua"), std::string::npos) << missing.message;

    // A precompiled chunk, cut short as a damaged file would be: refused before the loader reads it.
    run_ok(lua, "dumped = string.dump(function() return 1 end)");
    // A dumped chunk contains zero bytes, so it has to travel as a std::string with its length and
    // not as a C string.
    const std::string chunk = lua.get("dumped").to<std::string>().value();
    const auto binary = temp_file("glue_binary.luac", chunk.substr(0, chunk.size() / 2));
    const glue::Result refused = lua.run_file(binary.string());
    EXPECT_TRUE(refused.failed());
    // The wording matters: a loader that had started on the half chunk would complain about
    // truncation instead, so this text shows that the refusal came from the format alone.
    EXPECT_NE(refused.message.find("attempt to load a binary chunk"), std::string::npos) << refused.message;

    for (const auto& path : {good, failing, binary}) {
        std::filesystem::remove(path);
    }
}

// The chunk is whole this time, so it is refused for being binary and not for being damaged. It
// also goes through `run`, which must apply the same text-only rule as `run_file`.
TEST(GlueState, RunRefusesBinaryChunksInText) {
    glue::State lua(glue::Lib::base | glue::Lib::string);
    run_ok(lua, "dumped = string.dump(function() return 1 end)");
    const glue::Result result = lua.run(lua.get("dumped").to<std::string>().value(), "=dumped");
    EXPECT_TRUE(result.failed());
    EXPECT_NE(result.message.find("attempt to load a binary chunk"), std::string::npos) << result.message;
}

// A State owns its Lua state and passes it on when moved. The source then behaves like a closed
// one: it can still be called, but it answers with `closed` or nil.
TEST(GlueState, MovingKeepsTheStateAndClosingEndsIt) {
    glue::State first(glue::Lib::base);
    run_ok(first, "value = 'moved along'");
    glue::State second(std::move(first));
    // `first` is used after the move on purpose, to pin down that answer.
    EXPECT_FALSE(first.is_open());
    EXPECT_EQ(first.run("value = 1").status, glue::Status::closed);
    EXPECT_EQ(eval(second, "value"), "moved along");

    glue::State third;
    // Move assignment takes a different path from the move constructor above, as `third` is
    // already a constructed State when it receives the script's state.
    third = std::move(second);
    EXPECT_EQ(eval(third, "value"), "moved along");
    third.close();
    EXPECT_FALSE(third.is_open());
    EXPECT_EQ(third.run("x = 1").status, glue::Status::closed);
    EXPECT_TRUE(third.get("value").is_nil());
    third.set("ignored", 1); // a closed state ignores writes
}

// `busy` is true while C++ is inside a call into the state, which only code called by the script
// can observe. The bound `probe` therefore records it from within, and the outer checks show that
// it is false before the run and again after it.
TEST(GlueState, BusyWhileACallIntoItRuns) {
    glue::State lua(glue::Lib::base);
    bool busyInside = false;
    lua.set_function("probe", [&] { busyInside = lua.busy(); });
    EXPECT_FALSE(lua.busy());
    run_ok(lua, "probe()");
    EXPECT_TRUE(busyInside);
    EXPECT_FALSE(lua.busy());
}
