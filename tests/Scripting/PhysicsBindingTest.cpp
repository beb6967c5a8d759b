// The physics classes as scripts see them: colliders and the casts to them, contact records as copies whose
// other side may die, rigid bodies with the ForceMode table and grounding, and trampolines.
#include "Core/Log.h"
#include "Physics/Trampoline.h"
#include "Scripting/LuaHandles.h"
#include "ScriptFixture.h"
#include "TestSupport.h"
#include "../Physics/PhysicsScene.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {


// lua_eval turns a raised error into text, which is searched here for the handle's message. A use
// that merely returns nil fails this check, which keeps dead handles apart from getters that read
// nil.
void expect_dead(glue::State& lua, std::initializer_list<const char*> uses) {
    for (const char* use : uses) {
        SCOPED_TRACE(use);
        EXPECT_NE(lua_eval(lua, use).find("object no longer exists"), std::string::npos);
    }
}

// Gives each test a new scene and a fully bound Lua state. Objects enter Lua as plain pointers, so
// the shared pointers held by a test and the object manager decide how long they live, not the
// script's variables.
class PhysicsBindingTest : public testing::Test {
protected:
    // Destroyed objects are freed at once, so handles and records see them gone.
    void destroy(std::shared_ptr<Object>& object) {
        // Three steps are needed: destroy marks the object, release_destroyed lets the manager
        // drop it, and the reset gives up the test's own reference. The pointer comes in by
        // reference so that the caller's copy is the one cleared.
        object->destroy();
        m_scene.m_space.get_object_mgr()->release_destroyed();
        object.reset();
    }

    LogCapture m_log;
    PhysicsScene m_scene;
    // Declared last and so destroyed first: the Lua state is closed while the scene its handles
    // refer to still exists.
    glue::State m_lua = make_bound_state();
};

}   // namespace

TEST_F(PhysicsBindingTest, ColliderMembersAndTheCastsToIt) {
    auto crate = m_scene.box("Crate", {100, 0, 0}, {2, 1}, 0);
    // The calculated size is the collider's scale times the transform's: 2 * 10 = 20 wide and 1 *
    // 10 = 10 high, while getScale still reads 2.
    crate->get_component<Transform>()->set_scale({10, 10});
    BoxCollider* box = crate->get_component<BoxCollider>();
    box->set_offset({0.5f, 0});
    auto ball = m_scene.circle("Ball", {0, 50, 0}, 3, 1);
    m_lua.set("crate", crate.get());
    m_lua.set("ball", ball.get());
    m_lua.set("raw", box);   // a BoxCollider box reaches Collider's and Component's members
    ASSERT_TRUE(m_lua.run("c = crate:getCollider()").ok());

    // Converting from a component that is no collider gives nil instead of an error, so a script
    // can test the result. isProcessed reads false because no physics step has run yet.
    expect_all(m_lua, {
        {"c:getScale().x", "2.0"},
        {"c:getOffset().x", "0.5"},
        {"c:getCalculatedSize().x", "20.0"},
        {"c:getCalculatedSize().y", "10.0"},
        {"c:isOneWay()", "false"},
        {"c:isProcessed()", "false"},
        {"c:getParent():getName()", "Crate"},
        {"raw:getScale().y", "1.0"},
        {"raw.enabled", "true"},
        {"crate:getBoxCollider():getScale().x", "2.0"},
        {"ball:getCircleCollider():getCalculatedSize().x", "3.0"},
        {"BoxCollider.new(ball:getCircleCollider()) ~= nil", "true"},   // any collider, as a Collider
        {"CircleCollider.new(c) ~= nil", "true"},
        {"BoxCollider.new(crate:getTransform())", "nil"},
        {"CircleCollider.new(crate:getTransform())", "nil"},
        {"c:isColliding()", "false"},
        {"#c:getCollidingWith()", "0"},
    });
    ASSERT_TRUE(m_lua.run("c:setScale(vec2.new(3, 4)) c:setOffset(vec2.new(-1, 2))").ok());
    // Read back on the C++ side to show that the script changed the component itself and not a
    // copy of it.
    EXPECT_EQ(box->get_scale(), glm::vec2(3, 4));
    EXPECT_EQ(box->get_offset(), glm::vec2(-1, 2));
    // Set from C++ because scripts have no setter for it, as the nil rows below show.
    box->set_one_way(true);
    m_scene.step();
    expect_all(m_lua, {{"c:isOneWay()", "true"}, {"c:isProcessed()", "true"}});
    // Scripts cannot change what the level file decides.
    expect_all(m_lua, {{"c.setOneWay", "nil"}, {"c.setGhost", "nil"}, {"c.setCollisionLayer", "nil"}});
}

TEST_F(PhysicsBindingTest, ContactsReachScriptsAsClassifiedRecords) {
    // Box b reaches over a's right side by 1; "Top" stands on the wide "Base", sunk 0.1 into it.
    auto a = m_scene.box("A", {1, 1, 0}, {2, 2}, 0);
    auto b = m_scene.box("B", {2, 1, 0}, {2, 1}, 1);
    auto base = m_scene.box("Base", {50, 1, 0}, {10, 2}, 2);
    auto top = m_scene.box("Top", {50, 2.4f, 0}, {1, 1}, 3);
    m_scene.step();
    m_lua.set("a", a.get());
    m_lua.set("b", b.get());
    m_lua.set("base", base.get());
    m_lua.set("top", top.get());
    // sides builds method names such as collidedLeft and calls them with the record as self. Its
    // answer follows the order of the list, so the expected texts have to name Vert or Horz before
    // the side.
    ASSERT_TRUE(m_lua.run(R"(
        ra = a:getCollider():getCollidingWith()[1]
        rb = b:getCollider():getCollidingWith()[1]
        rBase = base:getCollider():getCollidingWith()[1]
        rTop = top:getCollider():getCollidingWith()[1]
        function sides(r)
            local names = {}
            for _, side in ipairs({"Vert", "Horz", "Bot", "Top", "Right", "Left"}) do
                if r["collided" .. side](r) then names[#names + 1] = side end
            end
            return table.concat(names, " ")
        end
    )").ok());

    // A spans x 0 to 2 and B spans 1 to 3, so they overlap by 1 and A's vector has x = -1, which
    // reads as Left. The y component is compared with 0 inside Lua because a negative zero would
    // print as "-0.0".
    expect_all(m_lua, {
        {"#a:getCollider():getCollidingWith()", "1"},
        {"ra:collided()", "true"},
        {"ra:getPenVector().x", "-1.0"},
        {"ra:getPenVector().y == 0", "true"},
        {"ra:getOther():getParent():getName()", "B"},
        {"sides(ra)", "Horz Left"},
        {"sides(rb)", "Horz Right"},
        {"sides(rTop)", "Vert Bot"},
        {"sides(rBase)", "Vert Top"},
        {"a:getCollider():isColliding()", "true"},
        {"a:getCollider():isCollidingWith('B')", "true"},
        {"a:getCollider():isCollidingWith('b')", "false"},   // the whole name, case and all
        {"a:getCollider():isCollidingWith('B ')", "false"},
        {"a:getCollider():isCollidingWith('Base')", "false"},
    });
}

TEST_F(PhysicsBindingTest, RecordsAreCopiesThatOutliveTheirPassAndTheirPartner) {
    // The player spans x -1 to 1 and the coin 0 to 2, which gives the overlap of 1 read from the
    // record further down.
    auto player = m_scene.box("Player", {0, 0, 0}, {2, 2}, 0);
    auto coin = m_scene.box("Coin", {1, 0, 0}, {2, 2}, 1);
    m_scene.step();
    m_lua.set("player", player.get());
    ASSERT_TRUE(m_lua.run(R"(
        kept = player:getCollider():getCollidingWith()[1]
        coinCollider = kept:getOther()
        coinBody = coinCollider:getParent()
    )").ok());
    // Proves that the handles work while the coin lives; otherwise the errors expected after its
    // destruction would say little.
    EXPECT_EQ(lua_eval(m_lua, "coinCollider:getParent():getName()"), "Coin");

    // A coin that removes itself: the record stays readable, its other side reads nil, handles raise.
    destroy(coin);
    expect_all(m_lua, {
        {"kept:getOther()", "nil"},
        {"kept:collided()", "true"},
        {"kept:getPenVector().x", "-1.0"},
        {"player:getCollider():getCollidingWith()[1]:getOther()", "nil"},
        {"player:getCollider():isCollidingWith('Coin')", "false"},
    });
    // Unlike the record, which answers nil for its lost partner, handles a script took earlier
    // raise on use.
    expect_dead(m_lua, {"coinCollider:getScale()", "coinCollider:isColliding()", "coinBody:getName()"});

    // The next pass empties the collider's own list; the script's copy is untouched.
    m_scene.step();
    expect_all(m_lua, {
        {"#player:getCollider():getCollidingWith()", "0"},
        {"kept:collided()", "true"},
        {"kept:collidedLeft()", "true"},
    });
}

TEST_F(PhysicsBindingTest, ForcesThroughTheForceModeTable) {
    auto object = m_scene.box("Body", {0, 100, 0}, {1, 1}, 0);
    RigidBody& body = PhysicsScene::body(*object);
    m_lua.set("body", object->get_component<RigidBody>());
    // A mass other than 1 makes the modes tell apart: those that take mass into account halve the
    // value, the others pass it on whole.
    ASSERT_TRUE(m_lua.run("body:setMass(2)").ok());

    // A script call with the two places its effect can land: a velocity change waiting for the
    // next update, or an acceleration.
    struct ForceCase {
        const char* call;
        glm::dvec2 pending;
        glm::dvec2 acceleration;
    };
    // With mass 2, a FORCE of 100 becomes an acceleration of 50 and an IMPULSE of 100 a velocity
    // change of 50. ACCELERATION and VELOCITY_CHANGE keep the 100. In the same way setYForce turns
    // an impulse of 6 into 3.
    const ForceCase cases[] = {
        {"body:addForce(vec2.new(0, 100), ForceMode.FORCE)", {0, 0}, {0, 50}},
        {"body:addForce(vec2.new(0, 100), ForceMode.IMPULSE)", {0, 50}, {0, 0}},
        {"body:addForce(vec2.new(0, 100), ForceMode.ACCELERATION)", {0, 0}, {0, 100}},
        {"body:addForce(vec2.new(0, 100), ForceMode.VELOCITY_CHANGE)", {0, 100}, {0, 0}},
        {"body:setXForce(5, ForceMode.VELOCITY_CHANGE)", {5, 0}, {0, 0}},
        {"body:setYForce(6, ForceMode.IMPULSE)", {0, 3}, {0, 0}},
        // No such mode: nothing is added.
        {"body:addForce(vec2.new(0, 100), 7)", {0, 0}, {0, 0}},
        {"body:addForce(vec2.new(0, 100), -1)", {0, 0}, {0, 0}},
        {"body:setYForce(6, 4)", {0, 0}, {0, 0}},
    };
    for (const ForceCase& c : cases) {
        SCOPED_TRACE(c.call);
        body.set_velocity({8, 8});
        // Clears velocity and acceleration left by the row before. The pending change is not
        // covered by this and needs the step below, so both must come before the call under test.
        ASSERT_TRUE(m_lua.run("body:resetMotion()").ok());
        m_scene.step(1, 0.0f);   // clears any pending change; no time passes, so nothing moves
        ASSERT_TRUE(m_lua.run(c.call).ok());
        EXPECT_EQ(body.get_pending_velocity(), c.pending);
        EXPECT_EQ(body.get_acceleration(), c.acceleration);
    }
    // setXForce clears the motion along x first: a body moving at 8 goes at 5 from the next update on.
    body.set_velocity({8, 0});
    ASSERT_TRUE(m_lua.run("body:setXForce(5, ForceMode.VELOCITY_CHANGE)").ok());
    m_scene.step();
    // Without the clearing, the old 8 and the added 5 would make 13.
    EXPECT_DOUBLE_EQ(body.get_velocity().x, 5.0);
    EXPECT_DOUBLE_EQ(body.get_old_velocity().x, 5.0);
    EXPECT_EQ(lua_eval(m_lua, "body:getOldVelocity().x"), "5.0");
    // With a mode that is none, the axis is still cleared.
    body.set_velocity({8, 8});
    ASSERT_TRUE(m_lua.run("body:setXForce(5, 9)").ok());
    EXPECT_EQ(body.get_velocity(), glm::dvec2(0, 8));
    EXPECT_EQ(body.get_pending_velocity(), glm::dvec2(0));

    // The mode has no default: leaving it out raises an error about the expected integer.
    EXPECT_NE(lua_eval(m_lua, "body:addForce(vec2.new(1, 1))").find("integer"), std::string::npos);
    expect_all(m_lua, {{"ForceMode.FORCE", "0"}, {"ForceMode.VELOCITY_CHANGE", "3"}});
}

TEST_F(PhysicsBindingTest, BodySettingsAndTheMassGuard) {
    auto object = m_scene.box("Body", {0, 100, 0}, {1, 1}, 0);
    RigidBody& body = PhysicsScene::body(*object);
    m_lua.set("body", object->get_component<RigidBody>());
    ASSERT_TRUE(m_lua.run("body:setMass(2.5) body:setUsingGravity(false)").ok());
    EXPECT_FLOAT_EQ(body.get_mass(), 2.5f);
    EXPECT_FALSE(body.is_using_gravity());
    // Compared with an earlier count instead of zero, since the setup may have logged warnings of
    // its own.
    const size_t warnings = m_log.count(LOG_LEVEL_WARNING);
    // A mass of 0 could not serve as a divisor for forces. The call is refused with a warning, not
    // a script error, so run still succeeds and the mass stays 2.5.
    ASSERT_TRUE(m_lua.run("body:setMass(0)").ok());
    EXPECT_GT(m_log.count(LOG_LEVEL_WARNING), warnings);
    expect_all(m_lua, {
        {"body:getMass()", "2.5"},
        {"body:isUsingGravity()", "false"},
        {"RigidBody.new(body:getParent():getTransform())", "nil"},
        {"RigidBody.new(body) ~= nil", "true"},
    });

    body.set_velocity({3, 4});
    body.add_force({1, 1}, RigidBody::ACCELERATION);
    // Clears the x part of both velocity and acceleration, so (3, 4) becomes (0, 4) and (1, 1)
    // becomes (0, 1).
    ASSERT_TRUE(m_lua.run("body:resetXMotion()").ok());
    EXPECT_EQ(body.get_velocity(), glm::dvec2(0, 4));
    EXPECT_EQ(body.get_acceleration(), glm::dvec2(0, 1));
    ASSERT_TRUE(m_lua.run("body:resetMotion()").ok());
    EXPECT_EQ(body.get_velocity(), glm::dvec2(0));
    EXPECT_EQ(body.get_acceleration(), glm::dvec2(0));
}

TEST_F(PhysicsBindingTest, GroundingAndAGroundThatGoes) {
    // A wide floor with its top at y = 1 and a unit box resting on it; the probes see the last pass's tree.
    auto floor = m_scene.box("Floor", {0, 0, 0}, {100, 2}, 1);
    // The box is 1 high and centred at 1.5, so its underside lies at y = 1, exactly on the floor's
    // top.
    auto object = m_scene.box("Body", {0, 1.5f, 0}, {1, 1}, 0);
    PhysicsScene::body(*object);
    m_lua.set("body", object->get_component<RigidBody>());

    // The probe of this first step runs before a pass has built a tree, so the floor is not found
    // until the second step.
    m_scene.step();
    expect_all(m_lua, {{"body:isGrounded()", "false"}, {"body:getGroundObj()", "nil"}});
    m_scene.step();
    expect_all(m_lua, {
        {"body:isGrounded()", "true"},
        {"body:becameGrounded()", "true"},
        {"body:getGroundObj():getParent():getName()", "Floor"},
    });
    // The floor is still there, so neither change flag is set: becameGrounded held for one update.
    m_scene.step();
    expect_all(m_lua, {{"body:becameGrounded()", "false"}, {"body:becameUngrounded()", "false"}});

    // A crumbling platform: the ground reads nil at once, and the body is airborne at its next update.
    ASSERT_TRUE(m_lua.run("ground = body:getGroundObj()").ok());
    destroy(floor);
    EXPECT_EQ(lua_eval(m_lua, "body:getGroundObj()"), "nil");
    expect_dead(m_lua, {"ground:getScale()"});
    // isGrounded is worked out during the update, so it takes this step to turn false and set
    // becameUngrounded.
    m_scene.step();
    expect_all(m_lua, {{"body:isGrounded()", "false"}, {"body:becameUngrounded()", "true"}});
}

TEST_F(PhysicsBindingTest, ATrampolinesPowerReadFromLua) {
    auto pad = m_scene.box("Pad", {0, 0, 0}, {4, 1}, 1);
    const std::shared_ptr<Trampoline> trampoline = pad->add_component<Trampoline>();
    ASSERT_NE(trampoline, nullptr);
    auto jumper = m_scene.box("Jumper", {0, 5, 0}, {1, 1}, 0);
    RigidBody& body = PhysicsScene::body(*jumper);
    m_lua.set("pad", pad.get());
    m_lua.set("jumper", jumper.get());

    // The power is stored as a float, and 0.9 has no exact float value, so it is compared within a
    // tolerance. 100 and 400 are exact and can be compared as text.
    expect_all(m_lua, {
        {"math.abs(pad:getTrampoline().power - 0.9) < 1e-6", "true"},
        {"pad:getTrampoline().minPower", "100.0"},
        {"pad:getTrampoline().maxPower", "400.0"},
        {"Trampoline.new(pad:getTransform())", "nil"},
        {"Trampoline.new(pad:getTrampoline()) ~= nil", "true"},
    });
    // How the game's scripts bounce a body: the pad's numbers turned into a velocity change.
    ASSERT_TRUE(m_lua.run(R"(
        local t = pad:getTrampoline()
        t.power = 0.5
        t.maxPower = 300
        jumper:getRigidBody():setYForce(t.maxPower * t.power, ForceMode.VELOCITY_CHANGE)
    )").ok());
    EXPECT_FLOAT_EQ(trampoline->get_power(), 0.5f);
    EXPECT_FLOAT_EQ(trampoline->get_max_power(), 300.0f);
    // 300 * 0.5 = 150, unchanged by mass in this mode. It is still pending because no step has run
    // since the call.
    EXPECT_DOUBLE_EQ(body.get_pending_velocity().y, 150.0);
    EXPECT_FLOAT_EQ(trampoline->get_min_power(), 100.0f);
}

TEST_F(PhysicsBindingTest, HandlesToADestroyedObjectsComponentsRaise) {
    auto doomed = m_scene.box("Doomed", {0, 0, 0}, {1, 1}, 0);
    PhysicsScene::body(*doomed);
    doomed->add_component<Trampoline>();
    m_lua.set("doomed", doomed.get());
    // The handles are taken while the object lives; what is tested is their use afterwards.
    ASSERT_TRUE(m_lua.run(R"(
        collider = doomed:getCollider()
        body = doomed:getRigidBody()
        pad = doomed:getTrampoline()
    )").ok());
    destroy(doomed);
    // The components go with their owner. Method calls and the plain field read on the pad must
    // both raise.
    expect_dead(m_lua, {"collider:getScale()", "collider:getCollidingWith()", "body:getMass()",
                        "body:addForce(vec2.new(1, 1), ForceMode.FORCE)", "pad.power"});
    // An assignment is a statement and cannot be wrapped in tostring as lua_eval does, so the
    // write is run directly and its message is read from the result.
    const glue::Result write = m_lua.run("pad.power = 2");
    EXPECT_NE(write.message.find("object no longer exists"), std::string::npos);
}
