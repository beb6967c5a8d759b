/*
 * Checks the Lua bindings from both sides: a test hands C++ objects to a Lua state, runs short
 * scripts, then compares the text Lua gives back with what the C++ objects hold. The fixture
 * supplies a fresh space, its object manager and a bound Lua state, and add() puts objects with a
 * Transform into that space. Scripts receive raw pointers, so the shared pointers on the C++ side
 * decide how long a handle stays usable. One test gives up that ownership on purpose and expects
 * Lua errors.
 */
#include "App/Engine.h"
#include "Core/Log.h"
#include "Core/Object.h"
#include "Core/ObjectMgr.h"
#include "Core/Space.h"
#include "Core/Transform.h"
#include "Scripting/Behavior.h"
#include "Scripting/LuaHandles.h"
#include "ScriptFixture.h"
#include "TestSupport.h"
#include "../Core/TestComponents.h"

#include <gtest/gtest.h>

#include <glm/gtc/constants.hpp>

#include <memory>
#include <string>

namespace {


class BindingTest : public testing::Test {
protected:
    // Runs before the members are destroyed, so the space shuts down while the Lua state and the
    // log capture still exist.
    void TearDown() override { m_space.shutdown(); }

    std::shared_ptr<Object> add(const std::string& name, glm::vec3 position = glm::vec3(0.0f)) {
        auto object = std::make_shared<Object>(name);
        object->add_component<Transform>(position);
        m_objects.add_object(true, object);
        return object;
    }

    // Declaration order matters: the capture exists before the space and the Lua state are built,
    // and m_objects is read out of m_space. Destruction goes the other way, Lua state first.
    LogCapture m_log;
    Space m_space{"Bound"};
    ObjectMgr& m_objects = *m_space.get_object_mgr();
    glue::State m_lua = make_bound_state();
};

} // namespace

TEST_F(BindingTest, ObjectAndItsComponentMembers) {
    const std::shared_ptr<Object> hero = add("Hero");
    hero->add_component<ProbeA>();
    hero->add_component<GroupMemberB>();
    const std::shared_ptr<Object> child = add("Child");
    child->set_parent(hero.get(), false);
    // Has no components and is never added to the space, which gives the table its negative cases:
    // no manager, no group member.
    auto loose = std::make_shared<Object>("Loose");
    m_lua.set("hero", hero.get());
    m_lua.set("loose", loose.get());

    expect_all(m_lua, {
        {"hero:getName()", "Hero"},
        {"hero:hasTransform()", "true"},
        {"hero:hasBehavior()", "false"},
        {"hero:hasTestProbeA()", "true"},
        {"hero:hasTestProbeB()", "false"},
        {"hero:hasTestGroup()", "true"},       // a group name
        {"loose:hasTestGroup()", "false"},
        {"hero:getTransform().pos.x", "0.0"},  // through "new" of the global "Transform"
        {"#hero:getChildren()", "1"},
        {"hero:getChildren()[1]:getName()", "Child"},
        {"hero:getObjMgr() == Space.game():objectMgr()", "false"},
        {"hero:getObjMgr():find('Child'):getName()", "Child"},
        {"hero:getObjMgr():find('Nobody')", "nil"},
        {"#hero:getObjMgr():all()", "2"},
        {"loose:getObjMgr()", "nil"},
        {"hero.noSuchMember", "nil"},
        {"hero.getNothing", "nil"},
        {"hero:getTransform():getParent():getName()", "Hero"},
    });
    // A component the object lacks is a Lua error; so is one whose Lua type is not bound.
    EXPECT_NE(lua_eval(m_lua, "loose:getTransform()").find("has no Transform"), std::string::npos);
    EXPECT_NE(lua_eval(m_lua, "hero:getTestProbeA()").find("no Lua type 'TestProbeA'"), std::string::npos);
    // A group lookup that finds nothing gives nil, unlike the missing Transform above, which
    // raises.
    EXPECT_EQ(lua_eval(m_lua, "loose:getTestGroup()"), "nil");
}

TEST_F(BindingTest, TransformAndComponentMembers) {
    const std::shared_ptr<Object> parent = add("Parent", {10.0f, 0.0f, 1.0f});
    parent->get_component<Transform>()->set_scale({2.0f, 2.0f});
    const std::shared_ptr<Object> child = add("Child", {1.0f, 0.0f, 0.0f});
    // With false the child's position counts as local to the parent: world x is 10 + 2 * 1 = 12,
    // and the parent's scale of 2 shows in the child's world scale.
    child->set_parent(parent.get(), false);
    Transform& transform = *child->get_component<Transform>();
    m_lua.set("t", &transform);

    // World values through the properties.
    expect_all(m_lua, {{"t.pos.x", "12.0"}, {"t.scale.y", "2.0"}, {"t.rotation", "0.0"}});
    ASSERT_TRUE(m_lua.run(R"(
        t.pos = vec3.new(20, 4, 1)
        t:move(vec3.new(1, 1, 0))
        t.scale = vec2.new(4, 6)
        t:multScale(vec2.new(0.5, 2))
        t:addRot(0.5)
        t:xShear(0.25, 1)
    )").ok());
    // The script's values are world values: (20, 4, 1) plus the move (1, 1, 0). Had x = 20 been
    // taken as local, the parent would have turned it into 10 + 2 * 20 = 50 before the move.
    EXPECT_EQ(transform.get_world_position(), glm::vec3(21.0f, 5.0f, 1.0f));
    // Scaling multiplies per axis: 4 * 0.5 and 6 * 2.
    EXPECT_EQ(transform.get_world_scale(), glm::vec2(2.0f, 12.0f));
    EXPECT_FLOAT_EQ(transform.get_rotation(), 0.5f);
    EXPECT_FLOAT_EQ(transform.get_shear_offset(), 0.25f);
    EXPECT_FLOAT_EQ(transform.get_shear_factor(), 1.0f);

    // "new" casts a Component; "enabled" switches the component's life cycle.
    child->add_component<Behavior>();
    // The cast hands Lua the base type, so the table can test which casts down from it succeed.
    m_lua.set("any", static_cast<Component*>(child->get_component<Behavior>()));
    expect_all(m_lua, {
        {"Transform.new(any)", "nil"},
        {"Behavior.new(any) ~= nil", "true"},
        {"Behavior.new(t)", "nil"},
        {"t.enabled", "true"},
        {"any:getParent():getName()", "Child"},
    });
    ASSERT_TRUE(m_lua.run("t.enabled = false").ok());
    EXPECT_FALSE(transform.is_enabled());
}

TEST_F(BindingTest, HandlesToDestroyedObjectsAndComponentsRaise) {
    auto ghost = std::make_shared<Object>("Ghost");
    ghost->add_component<Transform>();
    m_lua.set("ghost", ghost.get());
    m_lua.set("ghostTransform", ghost->get_component<Transform>());
    ASSERT_TRUE(m_lua.run("kept = ghost:getTransform()").ok());
    expect_all(m_lua, {{"ghost:getName()", "Ghost"}, {"kept.pos.z", "0.0"}});

    // Only the component goes here; the object still lives. The handle set from C++ and the one
    // Lua fetched itself must both notice, for a property, a method and "enabled".
    ASSERT_TRUE(ghost->remove_component(Transform::static_type_id()));
    for (const char* use : {"ghostTransform.pos", "kept:move(vec3.new(1, 0, 0))", "kept.enabled"}) {
        SCOPED_TRACE(use);
        EXPECT_NE(lua_eval(m_lua, use).find("object no longer exists"), std::string::npos);
    }
    ghost.reset();
    EXPECT_NE(lua_eval(m_lua, "ghost:getName()").find("object no longer exists"), std::string::npos);
}

TEST_F(BindingTest, SpaceAndEngineTables) {
    Engine& engine = Engine::get_instance();
    m_lua.set("space", &m_space);
    // Rows must run in order: the first toggleRendering turns rendering off and returns the new
    // state, the identical second one turns it on again.
    expect_all(m_lua, {
        {"Space.game() == Engine.gameSpace()", "true"},
        {"Space.hud() == Engine.hudSpace()", "true"},
        {"Space.pause() == Engine.pauseSpace()", "true"},
        {"Space.firefly() == Engine.fireflySpace()", "true"},
        {"Space.game() == Space.hud()", "false"},
        {"space:toggleRendering()", "false"},
        {"space:toggleRendering()", "true"},
        {"space:objectMgr() == space:objectMgr()", "true"},
    });
    ASSERT_TRUE(m_lua.run("space:disableRendering() space:setPaused(true)").ok());
    EXPECT_FALSE(m_space.is_rendering_enabled());
    EXPECT_TRUE(m_space.is_paused());
    ASSERT_TRUE(m_lua.run("space:enableRendering() space:setPaused(false)").ok());
    EXPECT_TRUE(m_space.is_rendering_enabled());
    EXPECT_FALSE(m_space.is_paused());

    // Loading progress: a Lua error until a progress function is set.
    EXPECT_NE(lua_eval(m_lua, "space:loadProgress()").find("no loading progress"), std::string::npos);
    m_space.set_load_progress([] { return 0.5f; });
    EXPECT_EQ(lua_eval(m_lua, "space:loadProgress()"), "0.5");

    // Level requests go through the space's level manager; unloading empties the space at once.
    add("Doomed");
    // loadLevel only records a request, still pending here as no update runs. The later
    // unloadLevel drops that request too, so the requested name ends up empty.
    ASSERT_TRUE(m_lua.run("space:loadLevel('Menu')").ok());
    EXPECT_TRUE(m_space.get_level_mgr()->is_pending());
    EXPECT_EQ(m_space.get_level_mgr()->get_requested_level(), "Menu");
    ASSERT_TRUE(m_lua.run("space:unloadLevel()").ok());
    EXPECT_TRUE(m_objects.get_objects().empty());
    EXPECT_EQ(m_space.get_level_mgr()->get_requested_level(), "");

    // The engine is a singleton that outlives this test, so both values are kept and put back at
    // the end.
    const float brightness = engine.m_brightness;
    const float frameRate = engine.m_maxFrameRate;
    ASSERT_TRUE(m_lua.run("Engine.setBrightness(0.5) Engine.setMaxFrameRate(30)").ok());
    EXPECT_EQ(lua_eval(m_lua, "Engine.getBrightness()"), "0.5");
    EXPECT_FLOAT_EQ(engine.m_maxFrameRate, 30.0f);
    engine.m_brightness = brightness;
    engine.m_maxFrameRate = frameRate;
}
