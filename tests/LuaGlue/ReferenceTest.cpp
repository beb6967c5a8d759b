// References held from C++: values with type queries and typed reads, tables, and protected calls of
// functions; copies, threads and other states.
#include "GlueTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using glue_test::eval;
using glue_test::run_ok;

namespace {

// A type with nothing bound to it, used to store a C++ pointer in a global and read the same
// pointer back.
struct Item {
    using glue_unowned = void; // lives longer than any state that sees it
    int id = 0;
};

} // namespace

TEST(GlueReference, ValuesReportTheirTypeAndReadSafely) {
    glue::State lua(glue::Lib::base);
    lua.new_usertype<Item>("Item");
    Item item;
    lua.set("item", &item);
    run_ok(lua, "i = 7; f = 7.5; s = 'text'; b = true; t = {}; fn = print");

    EXPECT_EQ(lua.get("i").type(), glue::Type::number);
    // Both globals are of type number, and only the integer query tells 7 from 7.5.
    EXPECT_TRUE(lua.get("i").is_integer());
    EXPECT_FALSE(lua.get("f").is_integer());
    EXPECT_EQ(lua.get("s").type(), glue::Type::string);
    EXPECT_EQ(lua.get("t").type(), glue::Type::table);
    EXPECT_EQ(lua.get("fn").type(), glue::Type::function);
    EXPECT_EQ(lua.get("item").type(), glue::Type::userdata);
    EXPECT_TRUE(lua.get("missing").is_nil());

    EXPECT_EQ(lua.get("i").to<int>(), 7);
    EXPECT_EQ(lua.get("f").to<double>(), 7.5);
    EXPECT_EQ(lua.get("f").to<int>(), std::nullopt); // no integer representation
    // A number reads as text, but a table does not, and 'text' is no numeral. Such reads give
    // nullopt, so the caller has to look before using the value.
    EXPECT_EQ(lua.get("i").to<std::string>(), "7");
    EXPECT_EQ(lua.get("s").to<std::string>(), "text");
    EXPECT_EQ(lua.get("s").to<double>(), std::nullopt);
    EXPECT_EQ(lua.get("b").to<bool>(), true);
    EXPECT_EQ(lua.get("t").to<std::string>(), std::nullopt);
    // The address must be that of the C++ object itself, which shows that the state holds a
    // pointer and not a copy.
    EXPECT_EQ(lua.get("item").to<Item*>(), &item);
    EXPECT_TRUE(lua.get("fn").is<glue::Function>());
    EXPECT_FALSE(lua.get("t").is<glue::Function>());
    // Every read above has to take off the Lua stack what it put there. One value left behind by
    // any of them would show here.
    EXPECT_EQ(lua_gettop(lua.raw()), 0);
}

TEST(GlueReference, TablesAreReadWrittenAndWalked) {
    glue::State lua(glue::Lib::base);
    glue::Table config = lua.new_table("Config");
    config.set("speed", 4).set("name", "runner").set(1, true);
    config.func("twice", [](int n) { return 2 * n; });
    EXPECT_EQ(eval(lua, "Config.speed"), "4");
    EXPECT_EQ(eval(lua, "Config.name"), "runner");
    EXPECT_EQ(eval(lua, "Config[1]"), "true");
    EXPECT_EQ(eval(lua, "Config.twice(21)"), "42");
    // The size counts the sequence part only: key 1 is there, while speed, name and twice are
    // string keys and add nothing.
    EXPECT_EQ(config.size(), 1u);

    // The script writes into the table and the C++ handle sees it at once, as both refer to one
    // table.
    run_ok(lua, "Config.extra = 'from script'");
    EXPECT_EQ(config.get("extra").to<std::string>(), "from script");
    EXPECT_TRUE(config.get("absent").is_nil());
    EXPECT_EQ(config.get(1).to<bool>(), true);

    std::map<std::string, std::string> seen;
    // The walk meets five entries, and the integer key 1 is passed over, so four names remain. A
    // value with no text form, such as the function under twice, is noted by its type number in
    // angle brackets and still counts.
    config.for_each([&](const glue::Value& key, const glue::Value& value) {
        if (key.type() == glue::Type::string) {
            seen[key.to<std::string>().value()] = value.to<std::string>().value_or("<" + std::to_string(int(value.type())) + ">");
        }
    });
    EXPECT_EQ(seen["speed"], "4");
    EXPECT_EQ(seen["extra"], "from script");
    EXPECT_EQ(seen.size(), 4u); // speed, name, twice, extra
    EXPECT_EQ(lua_gettop(lua.raw()), 0);
}

TEST(GlueReference, TableAccessIsRawSoMetamethodsNeverRaise) {
    glue::State lua(glue::Lib::base);
    run_ok(lua, "guarded = setmetatable({}, {__index = function() error('no reads') end, "
                "__newindex = function() error('no writes') end})");
    glue::Table guarded = lua.get("guarded").to<glue::Table>().value();
    // From a script this assignment would run __newindex and raise, since the key is new. The raw
    // write stores the value past it.
    guarded.set("written", 1);
    EXPECT_EQ(guarded.get("written").to<int>(), 1);
    // An absent key is where __index would step in. Nil instead of an error shows that the handler
    // was not asked.
    EXPECT_TRUE(guarded.get("other").is_nil());
    // Globals too, under a strict-mode metatable on _G.
    run_ok(lua, "setmetatable(_G, {__newindex = function() error('strict') end, __index = function() error('strict') end})");
    // The name is not in _G yet, so an ordinary assignment would hit the strict handler.
    lua.set("allowed", 3);
    EXPECT_EQ(lua.get("allowed").to<int>(), 3);
    EXPECT_TRUE(lua.get("undeclared").is_nil());
}

TEST(GlueReference, FunctionsAreCalledProtected) {
    glue::State lua(glue::Lib::base);
    run_ok(lua, "function add(a, b) return a + b end\n"
                "function fail(text) error(text) end\n"
                "function nothing() end\n"
                "function Update(dt) elapsed = (elapsed or 0) + dt end");
    const glue::Function add = lua.get("add").to<glue::Function>().value();
    glue::Value sum;
    EXPECT_TRUE(add.call_and_get(sum, 2, 3).ok());
    EXPECT_EQ(sum.to<int>(), 5);

    glue::Value none;
    // A function without results must leave nil in the output value and still count as a success.
    EXPECT_TRUE(lua.get("nothing").to<glue::Function>()->call_and_get(none).ok());
    EXPECT_TRUE(none.is_nil());

    const glue::Function update = lua.get("Update").to<glue::Function>().value();
    for (int frame = 0; frame < 4; ++frame) {
        EXPECT_TRUE(update.call(0.25).ok());
    }
    // Four frames of 0.25 add up to exactly 1 in binary floating point. The sum starts from the
    // integer 0 but turns into a float with the first addition, hence 1.0 and not 1.
    EXPECT_EQ(eval(lua, "elapsed"), "1.0");

    // Lua's error puts the chunk position in front of the text, so the message is searched and not
    // compared whole.
    const glue::Result failed = lua.get("fail").to<glue::Function>()->call("handler broke");
    EXPECT_TRUE(failed.failed());
    EXPECT_NE(failed.message.find("handler broke"), std::string::npos);
    // With a start position of 0, rfind can only match at the very beginning, so this asks whether
    // the traceback starts with that heading.
    EXPECT_EQ(failed.traceback.rfind("stack traceback:", 0), 0u);
    // The failing function can be named only if the traceback was taken before the stack was
    // unwound.
    EXPECT_NE(failed.traceback.find("fail"), std::string::npos);
    EXPECT_EQ(lua_gettop(lua.raw()), 0);
}

TEST(GlueReference, CopiesAreIndependentReferences) {
    glue::State lua(glue::Lib::base);
    run_ok(lua, "function one() return 1 end");
    glue::Function copy;
    {
        const glue::Function original = lua.get("one").to<glue::Function>().value();
        copy = original;
    }
    // The original handle is gone by now and the global is cleared, so only the copy's own
    // reference keeps the function from this collection.
    run_ok(lua, "one = nil; collectgarbage()");
    glue::Value result;
    EXPECT_TRUE(copy.call_and_get(result).ok());
    EXPECT_EQ(result.to<int>(), 1);
    glue::Function moved = std::move(copy);
    // A move hands the reference over and leaves the source empty, which alive() reports.
    EXPECT_FALSE(copy.alive());
    EXPECT_TRUE(moved.call().ok());
}

TEST(GlueReference, FunctionsTakenInsideACoroutineOutliveIt) {
    glue::State lua(glue::Lib::base | glue::Lib::coroutine);
    // Declared after the state, so it is destroyed first and gives up its reference while the
    // state is still open.
    glue::Function kept;
    lua.set_function("keep", [&](glue::Function f) { kept = std::move(f); });
    // The function reaches C++ while the coroutine is running, and then the coroutine is dropped
    // and collected. A handle that remembered the coroutine's own thread would now point at a dead
    // one, so the later call has to run on a thread that is still alive.
    run_ok(lua, "local co = coroutine.create(function() keep(function(n) answer = n end) end)\n"
                "coroutine.resume(co); co = nil; collectgarbage()");
    EXPECT_TRUE(kept.call(42).ok());
    EXPECT_EQ(eval(lua, "answer"), "42");
}

TEST(GlueReference, OnlyPlainValuesCrossIntoAnotherState) {
    glue::State from(glue::Lib::base);
    glue::State to(glue::Lib::base);
    run_ok(from, "n = 3; f = 2.5; s = 'words'; b = false; t = {1}");
    struct Case {
        const char* name;
        const char* expected;
    };
    const Case cases[] = {{"n", "3"}, {"f", "2.5"}, {"s", "words"}, {"b", "false"}, {"t", "nil"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Numbers, strings and booleans are carried over by value. A table belongs to the state
        // that made it, so the target gets nil in its place.
        to.set(c.name, from.get(c.name));
        EXPECT_EQ(eval(to, c.name), c.expected);
    }
    // Neither state may keep anything on its stack, even after the table that could not cross.
    EXPECT_EQ(lua_gettop(from.raw()), 0);
    EXPECT_EQ(lua_gettop(to.raw()), 0);
}
