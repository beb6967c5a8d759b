// Lifetime and errors: weak handles to objects that go away, C++ exceptions inside bound functions, and
// Lua functions kept by C++ whose state is closed.
#include "GlueTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using glue_test::error_of;
using glue_test::eval;
using glue_test::run_ok;

namespace {

struct Thing {
    int hits = 0;
    void hit() { ++hits; }
    int get_hits() const { return hits; }
};

// Owned through shared pointers, as game objects are: pushed by plain pointer, still held weakly.
struct Tracked : std::enable_shared_from_this<Tracked> {
    std::string name = "tracked";
    const std::string& get_name() const { return name; }
};

} // namespace

// Held by an owner of its own, as a component is held by its object's map: the owner says through a free
// life_token beside the type, found by argument lookup wherever the type is pushed.
namespace owned {
struct Slot {
    std::shared_ptr<int> owner = std::make_shared<int>(0);
    int value = 7;
    int get_value() const { return value; }
};
std::weak_ptr<const void> life_token(const Slot& slot) { return slot.owner; }
} // namespace owned

namespace {

void bind(glue::State& lua) {
    lua.new_usertype<owned::Slot>("Slot").prop("value", &owned::Slot::get_value);
    lua.new_usertype<Thing>("Thing").func("hit", &Thing::hit).prop("hits", &Thing::get_hits);
    lua.new_usertype<Tracked>("Tracked").func("getName", &Tracked::get_name);
}

const char* kGone = "object no longer exists";

} // namespace

TEST(GlueLifetime, AWeakHandleUsedAfterItsObjectIsGoneRaisesALuaError) {
    glue::State lua(glue::Lib::base);
    bind(lua);
    auto thing = std::make_shared<Thing>();
    lua.set("thing", thing);
    lua.set_function("hitsOf", [](const Thing& t) { return t.hits; });
    run_ok(lua, "thing:hit()");
    EXPECT_EQ(thing->hits, 1);
    EXPECT_EQ(thing.use_count(), 1); // the script does not keep it alive

    thing.reset();
    const char* uses[] = {"thing:hit()", "local n = thing.hits", "hitsOf(thing)"};
    for (const char* use : uses) {
        SCOPED_TRACE(use);
        EXPECT_NE(error_of(lua, use).find(kGone), std::string::npos) << error_of(lua, use);
    }
    // Comparing and printing a dead handle reads nothing of the object.
    run_ok(lua, "local same = thing == thing; local text = tostring(thing)");
}

TEST(GlueLifetime, ObjectsWithWeakFromThisAreTrackedWhenPushedByPointer) {
    glue::State lua(glue::Lib::base);
    bind(lua);
    auto tracked = std::make_shared<Tracked>();
    lua.set_function("current", [&] { return tracked.get(); });
    run_ok(lua, "held = current()");
    EXPECT_EQ(eval(lua, "held:getName()"), "tracked");
    tracked.reset();
    EXPECT_NE(error_of(lua, "held:getName()").find(kGone), std::string::npos);
    EXPECT_EQ(eval(lua, "current()"), "nil");

    // Not owned by any shared pointer: the engine vouches for it, so it is a plain reference.
    Tracked onStack;
    lua.set("plain", &onStack);
    EXPECT_EQ(eval(lua, "plain:getName()"), "tracked");
}

TEST(GlueLifetime, ATypesOwnLifeTokenIsFoundBesideItWhenPushedByPointer) {
    glue::State lua(glue::Lib::base);
    bind(lua);
    owned::Slot slot;
    lua.set_function("slot", [&] { return &slot; });
    run_ok(lua, "held = slot()");
    EXPECT_EQ(eval(lua, "held.value"), "7");
    slot.owner.reset();
    EXPECT_NE(error_of(lua, "local v = held.value").find(kGone), std::string::npos);
}

TEST(GlueLifetime, AHandleFollowsTheTokenItWasGiven) {
    glue::State lua(glue::Lib::base);
    bind(lua);
    Thing member; // lives inside something whose lifetime a token stands for
    auto owner = std::make_shared<int>(0);
    lua.set("thing", glue::Handle<Thing>{&member, owner});
    run_ok(lua, "thing:hit()");
    EXPECT_EQ(member.hits, 1);
    owner.reset();
    EXPECT_NE(error_of(lua, "thing:hit()").find(kGone), std::string::npos);
    EXPECT_EQ(member.hits, 1);
    // A handle whose token has expired already, and a weak_ptr that has, push nil.
    lua.set("late", glue::Handle<Thing>{&member, owner});
    lua.set("expired", std::weak_ptr<Thing>());
    EXPECT_EQ(eval(lua, "late"), "nil");
    EXPECT_EQ(eval(lua, "expired"), "nil");
}

TEST(GlueLifetime, ACppExceptionInABoundFunctionBecomesALuaError) {
    glue::State lua(glue::Lib::base);
    lua.set_function("fails", [] { throw std::runtime_error("the disk is on fire"); });
    lua.set_function("failsOddly", [] { throw 42; });
    lua.set_function("failsGlue", [] { throw glue::Error("refused by the engine"); });
    struct Case {
        const char* code;
        const char* expected;
    };
    const Case cases[] = {
        {"fails()", "fixture:1: the disk is on fire"},
        {"failsOddly()", "fixture:1: unknown C++ exception"},
        {"failsGlue()", "fixture:1: refused by the engine"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const glue::Result result = lua.run(c.code, "=fixture");
        EXPECT_EQ(result.message, c.expected);
    }
    // pcall in the script sees the same message and the script goes on.
    run_ok(lua, "ok, message = pcall(fails)");
    EXPECT_EQ(eval(lua, "ok"), "false");
    EXPECT_EQ(eval(lua, "message"), "the disk is on fire"); // called by pcall itself: no script position
}

TEST(GlueLifetime, AFunctionWhoseStateIsClosedIsSkipped) {
    std::vector<glue::Function> listeners;
    auto lua = std::make_unique<glue::State>(glue::Lib::base);
    int calls = 0;
    lua->set_function("listen", [&](glue::Function f) { listeners.push_back(std::move(f)); });
    lua->set_function("count", [&] { ++calls; });
    run_ok(*lua, "listen(function() count() end); listen(function() count() end)");
    ASSERT_EQ(listeners.size(), 2u);
    for (const glue::Function& listener : listeners) {
        EXPECT_TRUE(listener.call().ok());
    }
    EXPECT_EQ(calls, 2);

    lua.reset(); // the script's state goes while the listeners remain
    for (const glue::Function& listener : listeners) {
        EXPECT_FALSE(listener.alive());
        EXPECT_EQ(listener.call().status, glue::Status::closed);
    }
    EXPECT_EQ(calls, 2);
    glue::Function copy = listeners.front(); // copies and destruction after the close touch nothing
    listeners.clear();
    EXPECT_FALSE(copy.alive());
}

TEST(GlueLifetime, CapturedReferencesAreReleasedWhenTheStateCloses) {
    // A bound closure owning a Function of the same state is finalised during the close.
    glue::State lua(glue::Lib::base);
    run_ok(lua, "function target() return 1 end");
    glue::Function target = lua.get("target").to<glue::Function>().value();
    lua.set_function("callTarget", [target] { return target.call().ok(); });
    EXPECT_EQ(eval(lua, "callTarget()"), "true");
    lua.close();
    EXPECT_EQ(target.call().status, glue::Status::closed);
}
