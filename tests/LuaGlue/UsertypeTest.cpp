// Usertype: methods, statics, properties, fields, overloaded constructors, meta functions, bases resolved
// lazily, members added at run time, identity and the errors a script sees.
#include "GlueTestSupport.h"

#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using glue_test::error_of;
using glue_test::eval;
using glue_test::run_ok;

namespace {

struct Counter {
    using glue_unowned = void; // lives longer than any state that sees it
    int value = 0;
    int add(int amount) { return value += amount; }
    int get() const { return value; }
    void set(int v) { value = v; }
    // Returns by value, so a script that calls it gets a Counter of its own, apart from those the
    // tests hold in C++.
    static Counter make(int start) { return Counter{start}; }
};

// A free function that takes the object as its first parameter can be bound like a method and
// called with a colon.
int doubled(const Counter& counter) {
    return counter.value * 2;
}

// A three-level family like Component -> Collider -> BoxCollider, with a second base that moves the address.
struct Part {
    using glue_unowned = void; // lives longer than any state that sees it
    bool enabled = true;
    bool is_enabled() const { return enabled; }
    void set_enabled(bool on) { enabled = on; }
    virtual ~Part() = default;
};
// The middle level: it has a member of its own and inherits the flag from Part.
struct Shape : Part {
    float scale = 1.0f;
    float get_scale() const { return scale; }
};
struct Named {
    std::string name = "unnamed";
    virtual ~Named() = default;
};
// Named comes first, so the Shape in a Crate, and the Part within it, starts behind it at another
// address. Reading a Crate pointer as a Part without adjusting it would land on the data of Named.
struct Crate : Named, Shape {
    float width = 2.0f;
};

// The four binders of this family are separate functions so that tests can run them in any order
// or leave some out.
void bind_part(glue::State& lua) {
    lua.new_usertype<Part>("Part").prop("enabled", &Part::is_enabled, &Part::set_enabled);
}
// Names Part as its base without registering it. If bind_part has not run yet, the link has to
// wait until Part is known.
void bind_shape(glue::State& lua) {
    lua.new_usertype<Shape>("Shape").base<Part>().func("getScale", &Shape::get_scale);
}
// Lists the direct bases only. Part is not named here and is found by going on through Shape, so
// enabled is two steps away.
void bind_crate(glue::State& lua) {
    lua.new_usertype<Crate>("Crate").base<Named>().base<Shape>().field("width", &Crate::width);
}
void bind_named(glue::State& lua) {
    lua.new_usertype<Named>("Named").field("name", &Named::name);
}

// Registers two value types that the tests create from scripts. The vec2 constructors already
// mention vec3, which is registered only afterwards, so that argument type has to be resolved when
// a constructor is called.
void bind_vectors(glue::State& lua) {
    // The four forms take no, two, one and one argument. The two one-argument forms can be told
    // apart only by the type of what is passed; the one from vec3 keeps x and y and drops z.
    lua.new_usertype<glm::vec2>("vec2")
        .ctors<void(), void(float, float), void(const glm::vec2&), void(const glm::vec3&)>()
        .field("x", &glm::vec2::x)
        .field("y", &glm::vec2::y)
        .meta(glue::Meta::add, [](const glm::vec2& a, const glm::vec2& b) { return a + b; })
        .meta(glue::Meta::sub, [](const glm::vec2& a, const glm::vec2& b) { return a - b; })
        .meta(glue::Meta::mul, [](const glm::vec2& a, const glm::vec2& b) { return a * b; })
        .meta(glue::Meta::unm, [](const glm::vec2& a) { return -a; })
        .meta(glue::Meta::lt, [](const glm::vec2& a, const glm::vec2& b) { return a.x < b.x; })
        .meta(glue::Meta::tostring, [](const glm::vec2& a) {
            // std::to_string writes six decimals, so vec2(1, 2) becomes (1.000000, 2.000000).
            return "(" + std::to_string(a.x) + ", " + std::to_string(a.y) + ")";
        });
    // Multiplication is bound with the vector on the left and a number on the right. With the
    // number first, the first parameter does not fit and the call fails with an argument error.
    lua.new_usertype<glm::vec3>("vec3")
        .ctors<void(), void(float, float, float)>()
        .field("x", &glm::vec3::x)
        .field("y", &glm::vec3::y)
        .field("z", &glm::vec3::z)
        .meta(glue::Meta::mul, [](const glm::vec3& a, float k) { return a * k; });
}

} // namespace

TEST(GlueUsertype, MethodsStaticsAndPropertiesReachTheObject) {
    glue::State lua(glue::Lib::base);
    // Member pointers, free functions and lambdas are bound through the same call. The first
    // parameter decides how a script uses them: those that take a Counter are called with a colon
    // on an object, while make takes none and is called with a dot on the type's table.
    lua.new_usertype<Counter>("Counter")
        .func("add", &Counter::add)
        .func("get", &Counter::get)
        .func("doubled", &doubled)
        .func("reset", [](Counter& c) { c.value = 0; })
        .func("make", &Counter::make)
        .prop("value", &Counter::get, &Counter::set)
        .prop("half", [](const Counter& c) { return c.value / 2; });
    Counter counter;
    // Only the address is handed over, so what the script does to counter shows in the C++ object,
    // and the other way round.
    lua.set("counter", &counter);

    run_ok(lua, "counter:add(3); counter:add(4)");
    EXPECT_EQ(counter.value, 7);
    EXPECT_EQ(eval(lua, "counter:get()"), "7");
    EXPECT_EQ(eval(lua, "counter:doubled()"), "14");
    EXPECT_EQ(eval(lua, "counter.value"), "7");
    // The assignment goes through Counter::set. The property half is given only a getter, so it
    // can be read but not set.
    run_ok(lua, "counter.value = 10");
    EXPECT_EQ(counter.value, 10);
    // Both operands are ints, so 10 / 2 gives the integer 5 and prints without a decimal point.
    EXPECT_EQ(eval(lua, "counter.half"), "5");
    run_ok(lua, "counter:reset()");
    EXPECT_EQ(counter.value, 0);
    // A static function lives in the type's table and returns a copy the script owns.
    EXPECT_EQ(eval(lua, "Counter.make(5):add(1)"), "6");
    // The add(1) above went to the object made by the script, so this one stays at the 0 that
    // reset gave it.
    EXPECT_EQ(counter.value, 0);
    // Reading an unknown name gives nil, as with a plain table. Writing one raises an error, as
    // the next test shows.
    EXPECT_EQ(eval(lua, "counter.missing"), "nil");
}

TEST(GlueUsertype, ScriptErrorsNameTheArgumentAndTheMember) {
    glue::State lua(glue::Lib::base);
    lua.new_usertype<Counter>("Counter")
        .func("add", &Counter::add)
        .func("make", &Counter::make)
        .prop("half", [](const Counter& c) { return c.value / 2; });
    Counter counter;
    lua.set("counter", &counter);

    struct Case {
        const char* code;
        const char* expected;
    };
    // Argument numbers follow the way the call is written. In counter:add('many') the object is
    // not counted, so the text is #1, while in counter.add({}, 1) the table stands in the object's
    // place and is itself #1. The number 1.5 is refused and not cut down to 1, as it has no
    // integer form.
    const Case cases[] = {
        {"counter:add('many')", "bad argument #1 to 'add' (integer expected, got string)"},
        {"counter:add(1.5)", "bad argument #1 to 'add' (integer expected, got number)"},
        {"counter:add()", "bad argument #1 to 'add' (integer expected, got no value)"},
        {"Counter.add(42, 1)", "bad argument #1 to 'add' (Counter expected, got number)"},
        {"counter.add({}, 1)", "bad argument #1 to 'add' (Counter expected, got table)"},
        {"counter.half = 3", "no writable member 'half' on Counter"},
        {"counter.unknown = 3", "no writable member 'unknown' on Counter"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // The message may have a script position in front of it, so the expected text is searched
        // for within it.
        EXPECT_NE(error_of(lua, c.code).find(c.expected), std::string::npos) << error_of(lua, c.code);
    }
    // Arguments are checked before the member function runs, so none of the failed calls has
    // changed the value.
    EXPECT_EQ(counter.value, 0);
}

// __index trusts the box it is reached through; called by hand (the debug library) it must check again.
TEST(GlueUsertype, AnIndexCalledOnAnotherValueReadsNothing) {
    glue::State lua(glue::Lib::base | glue::Lib::debug);
    bind_vectors(lua);
    lua.new_usertype<Counter>("Counter").field("value", &Counter::value).func("get", &Counter::get);
    Counter counter{7};
    lua.set("counter", &counter);
    // The plain getmetatable does not give the real metatable to a script, so the debug library is
    // used to get at __index.
    run_ok(lua, "index = debug.getmetatable(counter).__index");
    // First the proper use, so that the errors below come from the foreign values and not from
    // calling the handler by hand.
    EXPECT_EQ(eval(lua, "index(counter, 'value')"), "7");
    // The vec2 is the hard case: it is a userdata of the glue too, so checking that the value is
    // some userdata is not enough, and the type has to be compared. The other two are no userdata
    // at all.
    for (const char* foreign : {"vec2.new(1, 2)", "{}", "'text'"}) {
        SCOPED_TRACE(foreign);
        const std::string code = std::string("return index(") + foreign + ", 'value')";
        EXPECT_NE(error_of(lua, code).find("Counter expected"), std::string::npos) << error_of(lua, code);
    }
}

TEST(GlueUsertype, ConstructorsAreChosenByArityAndType) {
    glue::State lua(glue::Lib::base);
    bind_vectors(lua);
    struct Case {
        const char* expression;
        const char* expected;
    };
    // The arguments are Lua integers but the fields are floats, so the results print with a
    // decimal point. In the fourth case vec3(5, 6, 7) turns into vec2(5, 6), and its y is 6.0.
    const Case cases[] = {
        {"vec2.new().x + vec2.new().y", "0.0"},
        {"vec2.new(1, 2).y", "2.0"},
        {"vec2.new(vec2.new(3, 4)).x", "3.0"},
        {"vec2.new(vec3.new(5, 6, 7)).y", "6.0"},
        {"vec3.new(1, 2, 3).z", "3.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression);
        EXPECT_EQ(eval(lua, c.expression), c.expected);
    }
    // There is a form with two arguments, but it takes two numbers. The error lists the types that
    // were passed, since no single argument can be blamed when several forms are tried.
    EXPECT_NE(error_of(lua, "vec2.new('a', {})").find("no form of 'new' takes (string, table)"), std::string::npos)
        << error_of(lua, "vec2.new('a', {})");
    // No vec2 form takes three arguments, so this fails by count alone, though all three are
    // numbers.
    EXPECT_NE(error_of(lua, "vec2.new(1, 2, 3)").find("no form of 'new'"), std::string::npos);
}

TEST(GlueUsertype, MetaFunctionsWorkOnValues) {
    glue::State lua(glue::Lib::base | glue::Lib::string);
    bind_vectors(lua);
    struct Case {
        const char* expression;
        const char* expected;
    };
    // Products are taken field by field, so y is 3 * 5 = 15. The order compares x alone: 1 < 2
    // holds although the y values would say otherwise. No equality function is bound for vec2, yet
    // two separate values with the same fields are equal.
    const Case cases[] = {
        {"(vec2.new(1, 2) + vec2.new(3, 4)).x", "4.0"},
        {"(vec2.new(1, 2) - vec2.new(3, 5)).y", "-3.0"},
        {"(vec2.new(2, 3) * vec2.new(4, 5)).y", "15.0"},
        {"(-vec2.new(1, 2)).x", "-1.0"},
        {"(vec3.new(1, 2, 3) * 2).z", "6.0"},
        {"vec2.new(1, 2) == vec2.new(1, 2)", "true"},
        {"vec2.new(1, 2) == vec2.new(1, 3)", "false"},
        {"vec2.new(1, 2) < vec2.new(2, 0)", "true"},
        {"tostring(vec2.new(1, 2)):sub(1, 4)", "(1.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression);
        EXPECT_EQ(eval(lua, c.expression), c.expected);
    }
    // Values are copies: changing one leaves the other.
    run_ok(lua, "a = vec2.new(1, 2); b = vec2.new(a); b.x = 9");
    // The script made b with the copy constructor. A plain b = a would have given one userdata two
    // names, and the write to b.x would show here.
    EXPECT_EQ(eval(lua, "a.x"), "1.0");
    // A number on the left is no vector: a clean error, not a crash.
    EXPECT_NE(error_of(lua, "local v = 2 * vec3.new(1, 1, 1)").find("vec3 expected, got number"), std::string::npos);
}

TEST(GlueUsertype, BaseMembersAnswerWhicheverOrderTheBindersRun) {
    using Binder = void (*)(glue::State&);
    // The first order registers bases before the types derived from them. The second starts with
    // Crate, when none of its bases is known, and the third mixes both, so Part arrives after
    // Shape and Crate.
    const std::vector<std::vector<Binder>> orders = {
        {bind_part, bind_shape, bind_named, bind_crate},
        {bind_crate, bind_shape, bind_named, bind_part},
        {bind_shape, bind_crate, bind_part, bind_named},
    };
    for (std::size_t i = 0; i < orders.size(); ++i) {
        SCOPED_TRACE("order " + std::to_string(i));
        // Each order gets a new state, so members looked up or remembered in one round cannot help
        // the next.
        glue::State lua(glue::Lib::base);
        Crate crate;
        crate.name = "supplies";
        crate.scale = 3.0f;
        for (Binder binder : orders[i]) {
            binder(lua);
        }
        lua.set("crate", &crate);
        EXPECT_EQ(eval(lua, "crate.width"), "2.0");
        EXPECT_EQ(eval(lua, "crate:getScale()"), "3.0"); // one level up
        EXPECT_EQ(eval(lua, "crate.enabled"), "true");   // two levels up, through a moved base
        EXPECT_EQ(eval(lua, "crate.name"), "supplies");  // the other base
        // Writes go through the bases too, and the C++ object is checked directly, so a write to a
        // wrongly adjusted address would not pass.
        run_ok(lua, "crate.enabled = false; crate.name = 'emptied'");
        EXPECT_FALSE(crate.enabled);
        EXPECT_EQ(crate.name, "emptied");
        // Asked twice: the second lookup takes the cached member and must agree.
        EXPECT_EQ(eval(lua, "crate:getScale()"), "3.0");
        // A Crate is accepted where a Part is expected, at the Part's own address.
        lua.set_function("partEnabled", [](const Part& part) { return part.is_enabled(); });
        // The flag was switched off from the script above, so false is the right answer and not a
        // default.
        EXPECT_EQ(eval(lua, "partEnabled(crate)"), "false");
    }
}

TEST(GlueUsertype, BaseMembersAreMissingUntilTheBaseIsRegistered) {
    glue::State lua(glue::Lib::base);
    bind_shape(lua);
    Shape shape;
    lua.set("shape", &shape);
    // The miss must not be remembered: if nil were kept for this name, the same question would
    // still give nil after Part is registered.
    EXPECT_EQ(eval(lua, "shape.enabled"), "nil");
    bind_part(lua);
    EXPECT_EQ(eval(lua, "shape.enabled"), "true");
}

TEST(GlueUsertype, MembersCanBeAddedAtRunTime) {
    glue::State lua(glue::Lib::base);
    auto counterType = lua.new_usertype<Counter>("Counter");
    // Stands for a list known only when the program runs: each pair becomes a method name and the
    // number its lambda compares with.
    const std::vector<std::pair<std::string, int>> generated = {{"Sprite", 1}, {"Transform", 5}, {"Collider", 9}};
    for (const auto& [name, id] : generated) {
        // The joined name is a temporary that ends with this statement, so its characters may not
        // be kept by pointer. The id is captured by value, which gives each method its own number:
        // with a value of 5, hasTransform is true and hasSprite is false.
        counterType.func(("has" + name).c_str(), [id](const Counter& c) { return c.value == id; });
    }
    lua.usertype<Counter>().func("get", &Counter::get); // reopened later by another binder
    Counter counter{5};
    lua.set("counter", &counter);
    EXPECT_EQ(eval(lua, "counter:hasTransform()"), "true");
    EXPECT_EQ(eval(lua, "counter:hasSprite()"), "false");
    EXPECT_EQ(eval(lua, "counter:get()"), "5");
}

TEST(GlueUsertype, RegisteringTwiceKeepsTheMembers) {
    glue::State lua(glue::Lib::base);
    lua.new_usertype<Counter>("Counter").func("get", &Counter::get);
    // Registering the type again under the same name must find the existing entry and not start an
    // empty one, or get would be gone below.
    lua.new_usertype<Counter>("Counter");
    Counter counter{3};
    lua.set("counter", &counter);
    EXPECT_EQ(eval(lua, "counter:get()"), "3");
}

TEST(GlueUsertype, TheSameObjectPushedTwiceIsEqual) {
    glue::State lua(glue::Lib::base);
    lua.new_usertype<Counter>("Counter");
    Counter first;
    Counter second;
    lua.set("a", &first);
    lua.set("b", &first);
    lua.set("c", &second);
    EXPECT_EQ(eval(lua, "a == b"), "true");
    // Both objects hold 0, so comparing contents would call them equal. For Counter, equality asks
    // whether it is the same C++ object.
    EXPECT_EQ(eval(lua, "a == c"), "false");
    // Each push makes a userdata of its own, so a and b are two Lua values for one object, and ==
    // holds only through the metatable.
    EXPECT_EQ(eval(lua, "rawequal(a, b)"), "false");
}

TEST(GlueUsertype, MetatablesAreHiddenFromScripts) {
    glue::State lua(glue::Lib::base);
    lua.new_usertype<Counter>("Counter").func("get", &Counter::get);
    Counter counter{1};
    lua.set("counter", &counter);
    // The metatable answers getmetatable with the type's name in place of itself, so a script
    // cannot get hold of it and change the members.
    EXPECT_EQ(eval(lua, "getmetatable(counter)"), "Counter");
    // Lua's setmetatable takes only a table as its first argument, so a userdata is turned down
    // before anything is replaced.
    EXPECT_NE(error_of(lua, "setmetatable(counter, {})").find("table expected"), std::string::npos);
    EXPECT_EQ(eval(lua, "counter:get()"), "1");
}

TEST(GlueUsertype, ATypeIsBuiltOnFirstUseWhateverTheScriptTouchesFirst) {
    struct Case {
        const char* name;
        const char* code;
        const char* expected;
    };
    // The case with pairs counts entries and never asks for one by name, so the type's table must
    // already be filled when it is walked and not only when a field is read.
    const Case cases[] = {
        {"global kept in a local first", "local V = vec2; return tostring(V.new(1, 2).y)", "2.0"},
        {"fields listed by pairs", "local n = 0; for k in pairs(vec2) do n = n + 1 end; return tostring(n > 0)",
         "true"},
        {"an object pushed first", "return tostring(origin.x)", "0.0"},
        {"a derived type looked through", "return tostring(crate.enabled)", "true"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        glue::State lua(glue::Lib::base);
        bind_vectors(lua);
        bind_part(lua);
        bind_shape(lua);
        bind_named(lua);
        bind_crate(lua);
        Crate crate;
        lua.set("crate", &crate);
        // The vec2 is passed by value, so the state owns this copy, while crate above goes in as a
        // pointer to the local object.
        lua.set("origin", glm::vec2(0.0f));
        // The cases are statements and not single expressions, so each is wrapped in a function.
        // This line only defines it; the case's code runs in the call below.
        run_ok(lua, std::string("function probe() ") + c.code + " end");
        glue::Value result;
        // Stops here if the call fails, as there would be no result worth comparing.
        ASSERT_TRUE(lua.get("probe").to<glue::Function>()->call_and_get(result).ok());
        EXPECT_EQ(result.to<std::string>(), c.expected);
    }
}

TEST(GlueUsertype, MembersAddedAfterTheTypeIsBuiltStillArrive) {
    glue::State lua(glue::Lib::base);
    lua.new_usertype<Counter>("Counter").func("get", &Counter::get);
    Counter counter{2};
    lua.set("counter", &counter); // builds the type
    // Adds a method and a meta function to a type whose metatable is already in use by an object,
    // so both have to be put into what was built. After 2 + 3 the length operator calls get and
    // gives 5.
    lua.usertype<Counter>().func("add", &Counter::add).meta(glue::Meta::len, &Counter::get);
    EXPECT_EQ(eval(lua, "counter:add(3)"), "5");
    EXPECT_EQ(eval(lua, "#counter"), "5");
}

TEST(GlueUsertype, EachStateKeepsItsOwnMembers) {
    glue::State first(glue::Lib::base);
    glue::State second(glue::Lib::base);
    const std::string suffix = " (a capture the state owns)";
    // The lambda holds a std::string, so its destructor has to run when the state gives it up;
    // freeing its bytes alone would not do.
    first.new_usertype<Counter>("Counter").func("describe", [suffix](const Counter& c) {
        return std::to_string(c.value) + suffix;
    });
    second.new_usertype<Counter>("Counter").func("get", &Counter::get);
    Counter counter{4};
    first.set("counter", &counter);
    // One C++ object is now known in two states under the same type name, and which members it
    // shows depends on the state that asks.
    second.set("counter", &counter);
    EXPECT_EQ(eval(first, "counter:describe()"), "4 (a capture the state owns)");
    EXPECT_EQ(eval(first, "counter.get"), "nil");
    EXPECT_EQ(eval(second, "counter.describe"), "nil");
    EXPECT_EQ(eval(second, "counter:get()"), "4");

    // A type never used in its state is dropped with it, captures and all.
    glue::State unused(glue::Lib::base);
    // Nothing is pushed or read in this state, so the type is registered but not used. The
    // captured string still has to be released when the state closes at the end of the test.
    unused.new_usertype<Counter>("Counter").func("describe", [suffix](const Counter&) { return suffix; });
}

TEST(GlueUsertype, AFallbackMakesMembersOnDemandOncePerName) {
    glue::State lua(glue::Lib::base);
    int asked = 0;
    lua.new_usertype<Counter>("Counter")
        .func("get", &Counter::get)
        .fallback([&asked](lua_State* L, const Counter&, std::string_view key) {
            // Counts before looking at the name, so requests that end in nil are counted as well.
            ++asked;
            if (!key.starts_with("is")) {
                // Nil tells the glue that there is no such member. Both ways out leave exactly one
                // value on the Lua stack and report one.
                lua_pushnil(L);
                return glue::Pushed{1};
            }
            // For is7 the part behind the prefix is 7. The name must go on with digits, because
            // std::stoi throws when it finds no number.
            const int wanted = std::stoi(std::string(key.substr(2)));
            // The function captures the number and not the object, which it receives at each call.
            // So it can be kept under its name and used again for any Counter.
            glue::push_function(L, [wanted](const Counter& c) { return c.value == wanted; });
            return glue::Pushed{1};
        });
    Counter counter{7};
    lua.set("counter", &counter);
    EXPECT_EQ(eval(lua, "counter:is7()"), "true");
    EXPECT_EQ(eval(lua, "counter:is7()"), "true");
    EXPECT_EQ(eval(lua, "counter:is8()"), "false");
    // Three calls under two names: is7 is made once and reused, and is8 is made separately, so the
    // fallback ran twice.
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(eval(lua, "counter:get()"), "7"); // members never reach the fallback
    EXPECT_EQ(eval(lua, "counter.other"), "nil");
    // The lookup of get added nothing, and other added one, which makes three.
    EXPECT_EQ(asked, 3);
}

TEST(GlueUsertype, StatesThatDescribeATypeAlikeShareItsMembersAndOthersKeepTheirOwn) {
    // One state registers more of the same description, another starts differently: each sees exactly its own.
    glue::State shortList(glue::Lib::base);
    // This list is the beginning of the next state's list, and the last state repeats it exactly.
    // The third state starts with add, so it differs from the first entry on.
    shortList.new_usertype<Counter>("Counter").func("get", &Counter::get);
    glue::State longList(glue::Lib::base);
    longList.new_usertype<Counter>("Counter").func("get", &Counter::get).func("add", &Counter::add);
    glue::State otherList(glue::Lib::base);
    otherList.new_usertype<Counter>("Counter").func("add", &Counter::add).func("twice", &doubled);
    glue::State again(glue::Lib::base);
    again.new_usertype<Counter>("Counter").func("get", &Counter::get);
    Counter counter{3};
    // All four states get the same object, so a change made through one is seen by the others.
    for (glue::State* lua : {&shortList, &longList, &otherList, &again}) {
        lua->set("counter", &counter);
    }
    struct Case {
        glue::State* lua;
        const char* expression;
        const char* expected;
    };
    // The order of the cases matters. The call counter:add(1) raises the shared value from 3 to 4,
    // so later reads give 4 in every state and twice gives 8. The nil cases check that a member
    // registered in one state does not show up in another.
    const Case cases[] = {
        {&shortList, "counter:get()", "3"},        {&shortList, "counter.add", "nil"},
        {&longList, "counter:add(1)", "4"},        {&longList, "counter:get()", "4"},
        {&otherList, "counter:twice()", "8"},      {&otherList, "counter.get", "nil"},
        {&again, "counter:get()", "4"},            {&again, "counter.twice", "nil"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression);
        EXPECT_EQ(eval(*c.lua, c.expression), c.expected);
    }
}

TEST(GlueUsertype, TypeTablesAndConstantsAnswerHoweverAScriptReachesThem) {
    // Static storage keeps the entries valid for longer than any state in this test.
    static constexpr glue::Constant kKeys[] = {{"A", 65}, {"B", 66}};
    struct Case {
        const char* name;
        const char* code;
        const char* expected;
    };
    // Results are joined without a separator: 66 and 2.0 read as 662.0, and 7.0 followed by the
    // cleared global as 7.0nil. A script's own assignment must win over the type or constant table
    // even if that was never read before, and setting the name to nil must not bring the table
    // back.
    const Case cases[] = {
        {"read", "return tostring(Key.B) .. tostring(vec2.new(1, 2).y)", "662.0"},
        {"listed with the globals",
         "local seen = {}; for k in pairs(_G) do seen[k] = true end; return tostring(seen.Key and seen.vec2)",
         "true"},
        {"assigned first", "Key = 5; vec2 = 'mine'; return tostring(Key) .. vec2", "5mine"},
        {"removed first", "Key = nil; return tostring(Key)", "nil"},
        {"an object pushed before the table is read", "return tostring(origin.x) .. tostring(vec2.new(3, 4).x)",
         "0.03.0"},
        {"taken by another name", "local v = vec2; vec2 = nil; return tostring(v.new(7, 8).x) .. tostring(vec2)",
         "7.0nil"},
        {"unknown names stay nil", "return tostring(NoSuchName)", "nil"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Some cases overwrite or clear Key and vec2, so each starts with a new state.
        glue::State lua(glue::Lib::base);
        bind_vectors(lua);
        lua.set_constants("Key", kKeys);
        lua.set("origin", glm::vec2(0.0f));
        run_ok(lua, std::string("function probe() ") + c.code + " end");
        glue::Value result;
        ASSERT_TRUE(lua.get("probe").to<glue::Function>()->call_and_get(result).ok());
        EXPECT_EQ(result.to<std::string>(), c.expected);
    }
    // From C++ the globals answer too.
    glue::State lua(glue::Lib::base);
    lua.set_constants("Key", kKeys);
    // No script has run in this state, so this read is the first to touch Key. It must give the
    // table with its entries already in place, not nil and not an empty one.
    EXPECT_EQ(lua.get("Key").to<glue::Table>()->get("A").to<int>(), 65);
}
