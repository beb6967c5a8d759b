// Conversions: integers stay integers, text, optional values, vectors as 1-based tables, nil for null.
#include "GlueTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using glue_test::error_of;
using glue_test::eval;
using glue_test::run_ok;

namespace {

// The tests below hand scripts plain pointers to Item, so the objects they point to are static and
// keep the promise made here.
struct Item {
    using glue_unowned = void; // lives longer than any state that sees it
    int id = 0;
};

// The gap between the values tells a value from a position: impulse must reach Lua as 3, where its
// place in the list would give 1.
enum class Mode { force = 0, impulse = 3 };

} // namespace

// eval compares the text tostring gives, and that text shows the number's kind: an integer prints
// as "65", a float of the same value as "65.0". math.type asks for the kind directly, which is why
// this state also opens the math library.
TEST(GlueConversion, IntegersArePushedAsLuaIntegers) {
    glue::State lua(glue::Lib::base | glue::Lib::math);
    lua.set_function("keyCode", [] { return 65; });
    // 2^40 does not fit in 32 bits and its low 32 bits are all zero, so a narrowed push would show
    // up at once as a wrong number.
    lua.set_function("wide", [] { return std::int64_t{1} << 40; });
    // std::uint8_t is a character type in C++; the expected "7" shows it is pushed as a number and
    // not as a one-character string.
    lua.set_function("small", [] { return std::uint8_t{7}; });
    lua.set_function("mode", [] { return Mode::impulse; });
    lua.set_function("ratio", [] { return 0.5f; });
    // A double stays a float even when it is whole, hence "2.0" and not "2" below.
    lua.set_function("whole", [] { return 2.0; });
    static constexpr glue::Constant kKeys[] = {{"A", 65}, {"space", 32}};
    lua.set_constants("Key", kKeys);
    struct Case {
        const char* expression;
        const char* expected;
    };
    const Case cases[] = {
        {"keyCode()", "65"},
        {"math.type(keyCode())", "integer"},
        {"wide()", "1099511627776"},
        {"small()", "7"},
        {"mode()", "3"},
        {"Key.A", "65"},
        {"Key.space", "32"},
        {"ratio()", "0.5"},
        {"whole()", "2.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression);
        EXPECT_EQ(eval(lua, c.expression), c.expected);
    }
}

TEST(GlueConversion, ArgumentsAreReadByTheParameterTypes) {
    glue::State lua(glue::Lib::base);
    // Each parameter type picks its own conversion. std::to_string writes a double with six
    // decimals, so 1.5 becomes "1.500000" and the first four characters leave "1.50".
    lua.set_function("describe", [](int i, double d, bool b, const std::string& s, std::string_view v) {
        return std::to_string(i) + "|" + std::to_string(d).substr(0, 4) + "|" + (b ? "yes" : "no") + "|" + s + "|" +
               std::string(v);
    });
    lua.set_function("choose", [](Mode mode) { return mode == Mode::impulse; });
    // A missing argument and an explicit nil both arrive as an empty optional, which becomes -1
    // here; 8 arrives as 8.
    lua.set_function("maybe", [](std::optional<int> n) { return n ? *n : -1; });
    lua.set_function("text", [](const char* s) { return std::string(s) + "!"; });
    struct Case {
        const char* expression;
        const char* expected;
    };
    const Case cases[] = {
        {"describe(3, 1.5, true, 'str', 'view')", "3|1.50|yes|str|view"},
        {"describe(4.0, 2, nil, 12, 7)", "4|2.00|no|12|7"}, // a whole float is an integer, numbers are text
        {"choose(3)", "true"},
        {"maybe()", "-1"},
        {"maybe(nil)", "-1"},
        {"maybe(8)", "8"},
        {"text(5)", "5!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression);
        EXPECT_EQ(eval(lua, c.expression), c.expected);
    }
    // Booleans are strict apart from nil, which the table above reads as false: the number 3 is
    // refused, not taken as true. Arguments 1 and 2 convert, so the message names the third.
    EXPECT_NE(error_of(lua, "describe(1, 2, 3, 's', 'v')").find("bad argument #3 to 'describe' (boolean expected, "
                                                                "got number)"),
              std::string::npos);
    EXPECT_NE(error_of(lua, "text({})").find("bad argument #1 to 'text' (string expected, got table)"),
              std::string::npos);
    // An optional parameter forgives only absence. A value of the wrong type raises an error and
    // does not turn into an empty optional.
    EXPECT_NE(error_of(lua, "maybe('x')").find("integer expected, got string"), std::string::npos);
}

TEST(GlueConversion, VectorsBecomeOneBasedTablesAndBack) {
    glue::State lua(glue::Lib::base);
    lua.new_usertype<Item>("Item").field("id", &Item::id);
    static Item items[3] = {{10}, {20}, {30}};
    // The values are out of order so that an index never equals its element: Lua's [1] is C++
    // element 0, which is 3, and [3] is element 2, which is 2.
    lua.set_function("numbers", [] { return std::vector<int>{3, 1, 2}; });
    lua.set_function("items", [] { return std::vector<Item*>{&items[0], &items[1], &items[2]}; });
    lua.set_function("sum", [](const std::vector<int>& values) {
        int total = 0;
        for (int v : values) {
            total += v;
        }
        return total;
    });
    EXPECT_EQ(eval(lua, "#numbers()"), "3");
    EXPECT_EQ(eval(lua, "numbers()[1]"), "3");
    EXPECT_EQ(eval(lua, "numbers()[3]"), "2");
    EXPECT_EQ(eval(lua, "items()[2].id"), "20");
    // The table holds references to the objects, not copies: Lua's third entry is items[2], so the
    // assignment changes its id from 30 to 31 on the C++ side.
    run_ok(lua, "items()[3].id = 31");
    EXPECT_EQ(items[2].id, 31);
    EXPECT_EQ(eval(lua, "sum({4, 5, 6})"), "15");
    EXPECT_EQ(eval(lua, "sum({})"), "0");
    // One bad element refuses the whole table. The 1 converts and 'x' does not, yet the message
    // blames argument #1, since elements have no argument number of their own.
    EXPECT_NE(error_of(lua, "sum({1, 'x'})").find("bad argument #1 to 'sum' (table expected"), std::string::npos);
}

TEST(GlueConversion, NullPointersAndEmptyOptionalsAreNil) {
    glue::State lua(glue::Lib::base);
    lua.new_usertype<Item>("Item").field("id", &Item::id);
    static Item item{4};
    lua.set_function("find", [](bool found) { return found ? &item : nullptr; });
    lua.set_function("optional", [](bool found) { return found ? std::optional<int>(1) : std::nullopt; });
    // nil reaches a pointer parameter as a null pointer, so the bound function has to check for it
    // before reading the id.
    lua.set_function("idOf", [](const Item* it) { return it ? it->id : -1; });
    EXPECT_EQ(eval(lua, "find(false)"), "nil");
    EXPECT_EQ(eval(lua, "find(true).id"), "4");
    EXPECT_EQ(eval(lua, "optional(false)"), "nil");
    EXPECT_EQ(eval(lua, "optional(true)"), "1");
    EXPECT_EQ(eval(lua, "idOf(nil)"), "-1");
    EXPECT_EQ(eval(lua, "idOf(find(true))"), "4");
    // Only nil stands for null; a value of another type is an error, so the function is not called
    // with a null pointer in its place.
    EXPECT_NE(error_of(lua, "idOf(5)").find("Item expected, got number"), std::string::npos);
}

TEST(GlueConversion, AStateAndPushedResultsCanBeTakenDirectly) {
    glue::State lua(glue::Lib::base);
    // The lua_State parameter uses up no script argument, so n is the first one. pair(4) leaves 4
    // and 40 on the stack, and Pushed{2} says that those two values are the results, giving 4 + 40
    // = 44.
    lua.set_function("pair", [](lua_State* L, int n) {
        lua_pushinteger(L, n);
        lua_pushinteger(L, n * 10);
        return glue::Pushed{2};
    });
    // The stack holds just the script's arguments when the function runs, so lua_gettop returns
    // their number.
    lua.set_function("count", [](lua_State* L) { return lua_gettop(L); });
    run_ok(lua, "a, b = pair(4)");
    EXPECT_EQ(eval(lua, "a + b"), "44");
    EXPECT_EQ(eval(lua, "count(1, 2, 3)"), "3");
}
