// Finalizers under the watchdog: a table's __gc runs watched however it came onto the metatable, keeps Lua's
// rules of which tables are finalized, and the states closed in one group share one limit.
#include "GlueTestSupport.h"

#include "LuaGlue/Watchdog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

using glue_test::error_of;
using glue_test::eval;
using glue_test::run_ok;

namespace {

using namespace std::chrono_literals;

// The group test relies on this length: one finalizer of 0.24 s fits into it, two do not.
constexpr std::chrono::milliseconds kLimit = 300ms;
// Wide enough for a sanitizer build on a busy machine; without the stop the calls would never end.
constexpr std::chrono::milliseconds kMargin = 10s;
// This part of the message is the same whether the stop surfaces as a script error or in a close
// report.
constexpr const char* kStopped = "script stopped in '__gc'";

// The limit belongs to the whole process, not to a state, so the fixture saves it and puts it
// back; otherwise tests that run later would inherit the short one.
class WatchedTest : public testing::Test {
protected:
    void SetUp() override {
        m_previous = glue::Watchdog::get_limit();
        glue::Watchdog::set_limit(kLimit);
    }
    // Runs even when an ASSERT has ended the test body early, so the short limit does not leak.
    void TearDown() override { glue::Watchdog::set_limit(m_previous); }

    std::chrono::milliseconds m_previous{};
};

// A state whose close reports land in `errors`.
glue::State reporting_state(std::vector<std::string>& errors, glue::Lib libs = glue::Lib::base) {
    // The report keeps a reference to `errors` and is called while the state closes, so the vector
    // must outlive the state. The tests declare it before their states for this reason.
    glue::State lua(libs);
    lua.set_close_report([&errors](const std::string& error) { errors.push_back(error); });
    return lua;
}

// Counts only the finalizers the watchdog cut off; errors a finalizer raised by itself, such as
// 'ran', are left out.
std::size_t count_stopped(const std::vector<std::string>& errors) {
    return static_cast<std::size_t>(std::count_if(
        errors.begin(), errors.end(), [](const std::string& e) { return e.find(kStopped) != e.npos; }));
}

// Ways a looping finalizer reaches a table: each must be stopped on a collection and at close.
const struct {
    const char* name;
    // Each line leaves its table unreachable. Lua marks a table for finalization if __gc is
    // present when the metatable is set, and true, false and 0 all count as present; the function
    // found there at collection time is the one that runs.
    const char* line;
} kLoopingFinalizers[] = {
    {"with the metatable", "setmetatable({}, {__gc = function() while true do end end})"},
    {"assigned after setmetatable", "local mt = {__gc = true} setmetatable({}, mt) "
                                    "mt.__gc = function() while true do end end"},
    {"through rawset", "local mt = {__gc = false} setmetatable({}, mt) "
                       "rawset(mt, '__gc', function() while true do end end)"},
    {"in place of a watched one", "local mt = {__gc = function() end} setmetatable({}, mt) "
                                  "mt.__gc = function() while true do end end"},
    {"from a coroutine", "coroutine.wrap(function() local mt = {__gc = 0} setmetatable({}, mt) "
                         "mt.__gc = function() while true do end end end)()"},
};

} // namespace

TEST_F(WatchedTest, ALoopingFinalizerIsStoppedHoweverItCameOntoTheMetatable) {
    for (const auto& c : kLoopingFinalizers) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> errors;
        {
            // The first state meets the loop in a collection the script asks for, so the stop
            // comes back as that script's error and the close report stays empty.
            glue::State lua = reporting_state(errors, glue::Lib::base | glue::Lib::coroutine);
            run_ok(lua, c.line);
            const auto start = std::chrono::steady_clock::now();
            EXPECT_NE(error_of(lua, "collectgarbage()").find(kStopped), std::string::npos);
            EXPECT_LT(std::chrono::steady_clock::now() - start, kLimit + kMargin);
        }
        EXPECT_TRUE(errors.empty()) << "after the stop the state runs no finalizer again";

        // A fresh state is needed, as the first one has already spent its finalizer. Here close()
        // runs it with no script left to take the error, so the stop goes to the report, once.
        glue::State lua = reporting_state(errors, glue::Lib::base | glue::Lib::coroutine);
        run_ok(lua, c.line);
        const auto start = std::chrono::steady_clock::now();
        lua.close();
        EXPECT_LT(std::chrono::steady_clock::now() - start, kLimit + kMargin);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(kStopped), std::string::npos) << errors[0];
    }
}

TEST(GlueFinalizers, RunAsLuaRunsThem) {
    glue::State lua(glue::Lib::base);
    // All cases share one state, and only r and ran are cleared between them; the other globals,
    // such as n and k, each belong to a single case. In the first, setting the same metatable
    // twice must not finalize twice: n is 1, got is 'x' and same is true, giving "1xtrue".
    const struct {
        const char* name;
        const char* code;
        const char* expected;
    } cases[] = {
        {"once, with the table, its own function seen on the metatable",
         "local f = function(o) n = (n or 0) + 1 got = o.mark end local mt = {__gc = f} "
         "local t = setmetatable({mark = 'x'}, mt) same = mt.__gc == f and getmetatable(t) == mt "
         "setmetatable(t, mt) t = nil collectgarbage() collectgarbage() r = tostring(n) .. got .. tostring(same)",
         "1xtrue"},
        {"never when the metatable had no __gc as it was set",
         "local mt = {} setmetatable({}, mt) mt.__gc = function() ran = true end collectgarbage() "
         "r = tostring(ran)",
         "nil"},
        {"never through __index of the metatable",
         "local mt = setmetatable({}, {__index = {__gc = function() ran = true end}}) setmetatable({}, mt) "
         "collectgarbage() r = tostring(ran)",
         "nil"},
        {"nothing for a value that is no function", "setmetatable({}, {__gc = 7}) collectgarbage() r = 'ok'", "ok"},
        {"resurrected, run no more",
         "setmetatable({}, {__gc = function(o) k = (k or 0) + 1 keep = o end}) collectgarbage() keep = nil "
         "collectgarbage() collectgarbage() r = tostring(k)",
         "1"},
        {"an error passed on to the collection",
         "setmetatable({}, {__gc = function() error('boom') end}) r = tostring(pcall(collectgarbage))", "false"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        run_ok(lua, std::string("r = nil ran = nil ") + c.code);
        EXPECT_EQ(eval(lua, "r"), c.expected);
    }
    // The base library's own checks, message for message.
    EXPECT_NE(error_of(lua, "setmetatable(setmetatable({}, {__metatable = 1}), {__gc = print})")
                  .find("cannot change a protected metatable"),
              std::string::npos);
    EXPECT_NE(error_of(lua, "setmetatable({}, 5)").find("nil or table expected"), std::string::npos);
    EXPECT_NE(error_of(lua, "setmetatable(5, {})").find("table expected, got number"), std::string::npos);
    // A nil metatable is allowed and removes the one that was set.
    EXPECT_EQ(eval(lua, "getmetatable(setmetatable(setmetatable({}, {}), nil))"), "nil");
}

TEST_F(WatchedTest, StatesClosedInAGroupShareOneLimitForTheirFinalizers) {
    // The report lambda captures nothing and can reach these counters only because they are
    // static. They keep their values between the three parts below, so s_told is set back to 0
    // before each new part.
    static int s_told = 0;
    static int s_skipped = 0;
    const auto report = [](int skipped) {
        ++s_told;
        s_skipped = skipped;
    };
    std::vector<std::string> errors;
    {
        std::vector<glue::State> states;
        // With a limit each, 40 endless finalizers would take 40 x 0.3 = 12 s, more than the 10.3
        // s allowed below, so the time check fails unless they share one.
        for (int i = 0; i < 40; ++i) {
            states.push_back(reporting_state(errors));
            run_ok(states.back(), "setmetatable({}, {__gc = function() while true do end end})");
        }
        const auto start = std::chrono::steady_clock::now();
        {
            // The states must close while the group is alive. At the end of the block inner goes
            // first and tells nothing, then the outer group reports the 39 states skipped after
            // the first was stopped.
            const glue::Watchdog::CloseGroup group(report);
            const glue::Watchdog::CloseGroup inner(report); // nested: only the outermost tells
            states.clear();
        }
        EXPECT_LT(std::chrono::steady_clock::now() - start, kLimit + kMargin);
    }
    ASSERT_EQ(errors.size(), 1u) << "the first is stopped, the rest run none";
    EXPECT_NE(errors[0].find(kStopped), std::string::npos) << errors[0];
    EXPECT_EQ(s_told, 1);
    EXPECT_EQ(s_skipped, 39);

    // Finalizers that each stay within the limit, but not all together: one is stopped where the time ends.
    errors.clear();
    s_told = 0;
    {
        std::vector<glue::State> states;
        // Together these need 3 x 0.24 = 0.72 s of the shared 0.3 s. Typically the first ends with
        // 'ran', the second is stopped near 0.3 s and the third is skipped: two errors and one
        // skip. os.clock counts processor time, so a busy machine can stretch each one.
        for (int i = 0; i < 3; ++i) {
            states.push_back(reporting_state(errors, glue::Lib::base | glue::Lib::os));
            run_ok(states.back(), "setmetatable({}, {__gc = function() local t = os.clock() "
                                  "while os.clock() - t < 0.24 do end error('ran') end})");
        }
        const glue::Watchdog::CloseGroup group(report);
        states.clear();
    }
    EXPECT_LE(count_stopped(errors), 1u); // none when the first ran just past the limit before a look
    EXPECT_EQ(s_told, 1);
    EXPECT_GE(s_skipped, 1);
    // Where the time runs out varies, but the sum does not: a state leaves either one error or one
    // skip.
    EXPECT_EQ(errors.size() + static_cast<std::size_t>(s_skipped), 3u) << "each state ran, was stopped or skipped";

    // With time left every finalizer runs, and nothing is told.
    errors.clear();
    s_told = 0;
    {
        std::vector<glue::State> states;
        // These finalizers raise at once, so all five errors reach the report well within the
        // limit. An ordinary error does not keep the next state from running its own.
        for (int i = 0; i < 5; ++i) {
            states.push_back(reporting_state(errors));
            run_ok(states.back(), "setmetatable({}, {__gc = function() error('ran') end})");
        }
        const glue::Watchdog::CloseGroup group(report);
        states.clear();
    }
    EXPECT_EQ(errors.size(), 5u);
    // With no state skipped, the group does not call its report at all, not even with a count of
    // 0.
    EXPECT_EQ(s_told, 0);
}
