// Rigid bodies stepped by hand: integration, gravity with its terminal velocity, friction, forces, the JSON
// form and the mass guard, the collision response, grounding, and one-way platforms.
#include "PhysicsScene.h"
#include "TestSupport.h"

#include "Core/Log.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cmath>
#include <limits>

namespace {

// Gravity changes the velocity by 20 in one such step (400 * 0.05), which is where the round
// numbers in the expectations come from.
constexpr float STEP = 0.05f;

// A unit box body in mid-air, far from anything.
struct Airborne {
    // Members are initialised in the order declared: the object is made by the scene and the body
    // is added to the object, so this order must stay.
    PhysicsScene scene;
    std::shared_ptr<Object> object = scene.box("Body", {0, 100, 0}, {1, 1}, 0);
    RigidBody& body = PhysicsScene::body(*object);
};

// A wide static floor whose top is at y = 1, and a unit box body standing on it.
// The probes see the tree of the last pass, so the body is grounded from its second update on.
struct OnFloor {
    // Declaration order matters here too, as the floor and body are built through the scene. The
    // two boxes are on different layers, 1 and 0.
    PhysicsScene scene;
    std::shared_ptr<Object> floor = scene.box("Floor", {0, 0, 0}, {100, 2}, 1);
    std::shared_ptr<Object> object = scene.box("Body", {0, 1.5f, 0}, {1, 1}, 0);
    RigidBody& body = PhysicsScene::body(*object);
};

// Warnings received, repeats included (the console folds a repeated line into its first copy).
size_t warnings_received(const LogCapture& log) {
    size_t total = 0;
    for (const ConsoleMessage& message : log.console()->get_messages()) {
        // The repeat count covers only the extra copies, so a warning with a count of 3 was
        // received 4 times.
        total += message.m_level == LOG_LEVEL_WARNING ? 1 + static_cast<size_t>(message.m_repeatCount) : 0;
    }
    return total;
}

rapidjson::Document parse(const char* json) {
    rapidjson::Document document;
    // Parse reports malformed text through the document's error state, not an exception, and
    // nothing here checks it, so the literals passed in must be valid JSON.
    document.Parse(json);
    return document;
}

}   // namespace

TEST(RigidBody, OneStepInTheAir) {
    Airborne air;
    air.scene.step(1, STEP);
    // The fall uses the mean of the old and new velocity: (0 - 20) / 2 * 0.05 = -0.5. Moving by
    // the new velocity alone would give -1.
    EXPECT_NEAR(PhysicsScene::position(*air.object).y, 100.0f - 0.5f, 1e-4f);
    EXPECT_NEAR(air.body.get_velocity().y, -20.0, 1e-5);
    EXPECT_DOUBLE_EQ(air.body.get_old_velocity().y, 0.0);
    EXPECT_FALSE(air.body.is_grounded());
}

TEST(RigidBody, GravityStopsAtTerminalVelocityOnlyWhenFalling) {
    struct Case { const char* name; double before, after; };
    // Gravity is skipped at -600 or below, but the velocity isn't clamped: -650 stays -650. Above
    // that a step takes off 20, so -500 becomes -520 and 700 becomes 680.
    const Case cases[] = {
        {"falling at terminal velocity", -600, -600},
        {"falling faster than it", -650, -650},
        {"falling slower", -500, -520},
        {"rising faster than it still slows", 700, 680},
        {"rising slowly", 100, 80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Airborne air;
        air.body.set_velocity({0, c.before});
        air.scene.step(1, STEP);
        EXPECT_NEAR(air.body.get_velocity().y, c.after, 1e-5);
    }
}

TEST(RigidBody, GroundedBodiesGetFrictionAndGravityOnlyWhenRising) {
    OnFloor ground;
    ground.scene.step(1, STEP);
    EXPECT_FALSE(ground.body.is_grounded());
    ground.scene.step(1, STEP);
    EXPECT_TRUE(ground.body.is_grounded());
    EXPECT_TRUE(ground.body.became_grounded());
    // The first step still treats the body as airborne, so gravity pulls it into the floor. The
    // collision response has to bring it back to exactly 1.5.
    EXPECT_FLOAT_EQ(PhysicsScene::position(*ground.object).y, 1.5f);
    EXPECT_EQ(ground.body.get_ground_collider().get(), &PhysicsScene::collider(*ground.floor));

    ground.body.set_velocity({10, 0});
    ground.scene.step(1, STEP);
    // became_grounded marks only the update in which the state changed. The body still stands on
    // the floor, yet the flag is off again.
    EXPECT_FALSE(ground.body.became_grounded());
    // The deceleration is ten times the friction value: 1.75 gives 17.5, so one step takes 10 down
    // to 9.125.
    EXPECT_NEAR(ground.body.get_velocity().x, 10.0 - 17.5 * STEP, 1e-6);   // global friction 1.75
    EXPECT_DOUBLE_EQ(ground.body.get_velocity().y, 0.0);

    ground.body.set_using_global_friction(false);
    ground.body.set_friction(4.0f);
    ground.body.set_velocity({10, 30});   // a jump: gravity comes back
    ground.scene.step(1, STEP);
    // The body's own friction of 4 decelerates by 40, so x drops from 10 to 8. Friction still acts
    // in the step that starts the jump, while gravity takes y from 30 to 10.
    EXPECT_NEAR(ground.body.get_velocity().x, 10.0 - 40.0 * STEP, 1e-6);
    EXPECT_NEAR(ground.body.get_velocity().y, 30.0 - 400.0 * STEP, 1e-4);
}

TEST(RigidBody, ForcesTakeEffectAtTheNextUpdate) {
    struct Case { const char* name; void (*apply)(RigidBody&); glm::dvec2 velocity; };
    // Each case starts at velocity (8, 0) with mass 2. The force of 100 adds 100 / 2 * 0.05 = 2.5,
    // the acceleration 100 * 0.05 = 5 and the impulse 100 / 2 = 50. The set calls drop the
    // existing motion on their axis, so x goes from 8 to 5, not 13.
    const Case cases[] = {
        {"impulse over mass 2", [](RigidBody& b) { b.add_force({0, 100}, RigidBody::IMPULSE); }, {8, 50}},
        {"velocity change ignores mass", [](RigidBody& b) { b.add_force({0, 100}, RigidBody::VELOCITY_CHANGE); },
         {8, 100}},
        {"force over mass 2 for one step", [](RigidBody& b) { b.add_force({0, 100}, RigidBody::FORCE); },
         {8, 50.0 * STEP}},
        {"acceleration for one step", [](RigidBody& b) { b.add_force({0, 100}, RigidBody::ACCELERATION); },
         {8, 100.0 * STEP}},
        {"set x replaces the motion on x", [](RigidBody& b) { b.set_x_force(5, RigidBody::VELOCITY_CHANGE); },
         {5, 0}},
        {"set y replaces the motion on y", [](RigidBody& b) { b.set_y_force(-3, RigidBody::VELOCITY_CHANGE); },
         {8, -3}},
        {"an unknown mode does nothing", [](RigidBody& b) { b.add_force({50, 50}, RigidBody::ForceMode(7)); },
         {8, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Airborne air;
        // Without this, gravity would add -20 to y and blur what the force did.
        air.body.set_using_gravity(false);
        air.body.set_mass(2.0f);
        air.body.set_velocity({8, 0});
        c.apply(air.body);
        air.scene.step(1, STEP);
        EXPECT_NEAR(air.body.get_velocity().x, c.velocity.x, 1e-5);
        EXPECT_NEAR(air.body.get_velocity().y, c.velocity.y, 1e-5);
    }
}

TEST(RigidBody, LoadsSavesAndGuardsTheMass) {
    LogCapture log;
    const size_t before = warnings_received(log);
    Airborne air;
    air.body.load(parse(R"({"Use Gravity": false, "Use Air Density": true, "Mass": 2.0,
                            "Use Global Friction": false, "Friction": 0.5})"));
    EXPECT_EQ(warnings_received(log), before);
    EXPECT_FALSE(air.body.is_using_gravity());
    EXPECT_TRUE(air.body.is_using_air_density());
    EXPECT_FALSE(air.body.is_using_global_friction());
    EXPECT_FLOAT_EQ(air.body.get_mass(), 2.0f);
    EXPECT_FLOAT_EQ(air.body.get_friction(), 0.5f);

    rapidjson::Document saved(rapidjson::kObjectType);
    air.body.save(saved, saved.GetAllocator());
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    saved.Accept(writer);
    // The whole text is compared, so the order of the keys and the way numbers are written are
    // part of what is checked. Mass must stay 2.0, since load refuses an integer.
    EXPECT_STREQ(buffer.GetString(), R"({"Use Gravity":false,"Mass":2.0,"Use Air Density":true,)"
                                     R"("Use Global Friction":false,"Friction":0.5})");

    // Every key missing, or the mass given as an integer, zero, negative or out of range: warned, kept.
    struct Case { const char* json; size_t warnings; };
    // The empty object warns once for each of the five keys. The others supply four good keys, so
    // their single warning can only come from the mass; 1e300 is a valid double but too large for
    // a float.
    const Case cases[] = {
        {"{}", 5},
        {R"({"Use Gravity": true, "Use Air Density": true, "Use Global Friction": true, "Friction": 1.0,
             "Mass": 3})", 1},
        {R"({"Use Gravity": true, "Use Air Density": true, "Use Global Friction": true, "Friction": 1.0,
             "Mass": 0.0})", 1},
        {R"({"Use Gravity": true, "Use Air Density": true, "Use Global Friction": true, "Friction": 1.0,
             "Mass": -1.5})", 1},
        {R"({"Use Gravity": true, "Use Air Density": true, "Use Global Friction": true, "Friction": 1.0,
             "Mass": 1e300})", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const size_t start = warnings_received(log);
        air.body.load(parse(c.json));
        EXPECT_EQ(warnings_received(log) - start, c.warnings);
        // The same body is used throughout, so 2.0 is still the mass from the first load, and a
        // case that changed it would also upset those after it.
        EXPECT_FLOAT_EQ(air.body.get_mass(), 2.0f);
    }
    EXPECT_TRUE(log.contains("Invalid/No value for 'Mass' on object: 'Body'"));

    // Infinity passes a plain "greater than zero" check, and NaN compares false with everything,
    // so the guard has to reject both as well as zero and negative values.
    for (const float bad : {0.0f, -1.0f, std::numeric_limits<float>::infinity(), std::nanf("")}) {
        air.body.set_mass(bad);
        EXPECT_FLOAT_EQ(air.body.get_mass(), 2.0f);
    }
    air.body.set_mass(0.25f);
    EXPECT_FLOAT_EQ(air.body.get_mass(), 0.25f);

    // A copy carries the settings and motion, but listens to nothing until it is on an object.
    air.body.set_velocity({3, 4});
    const std::shared_ptr<Component> copy = air.body.clone_shared();
    EXPECT_EQ(static_cast<RigidBody&>(*copy).get_velocity(), glm::dvec2(3, 4));
    EXPECT_FLOAT_EQ(static_cast<RigidBody&>(*copy).get_mass(), 0.25f);
}

TEST(RigidBody, TwoBodiesShareAHorizontalPushByMass) {
    PhysicsScene scene;
    auto light = scene.box("Light", {0, 0, 0}, {10, 10}, 0);
    auto heavy = scene.box("Heavy", {6, 0, 0}, {10, 10}, 1);
    for (auto& [object, mass] : {std::pair{light, 1.0f}, std::pair{heavy, 3.0f}}) {
        RigidBody& body = PhysicsScene::body(*object);
        body.set_using_gravity(false);
        body.set_mass(mass);
    }
    scene.step();
    // The boxes overlap by 4 on x and 10 on y, so the push is horizontal. This step closes 2 of
    // the 4, shared inversely to mass: the light body moves 2 * 3/4 = 1.5 and the heavy one 2 *
    // 1/4 = 0.5.
    EXPECT_FLOAT_EQ(PhysicsScene::position(*light).x, -1.5f);
    EXPECT_FLOAT_EQ(PhysicsScene::position(*heavy).x, 6.5f);
}

TEST(RigidBody, DroppedShapesComeToRestOnTheFloorWithinASecond) {
    for (const bool round : {false, true}) {
        SCOPED_TRACE(round ? "circle" : "box");
        PhysicsScene scene;
        scene.box("Floor", {0, 0, 0}, {100, 2}, 1);
        auto object = round ? scene.circle("Body", {0, 5, 0}, 0.5f, 0) : scene.box("Body", {0, 5, 0}, {1, 1}, 0);
        RigidBody& body = PhysicsScene::body(*object);
        bool landed = false;
        // Sixty frames of 1/60 s make the second allowed. Falling 3.5 units under gravity of 400
        // takes about 0.13 s, so there is ample room.
        for (int frame = 0; frame < 60 && !landed; ++frame) {
            scene.step();
            landed = body.is_grounded();
        }
        ASSERT_TRUE(landed);
        // Half a second more shows that the body stays down instead of bouncing, sinking or losing
        // its ground. Both shapes reach 0.5 below their centre, so both rest at 1.5.
        scene.step(30);
        EXPECT_TRUE(body.is_grounded());
        EXPECT_NEAR(PhysicsScene::position(*object).y, 1.5f, 0.02f);
        EXPECT_DOUBLE_EQ(body.get_velocity().y, 0.0);
    }
}

TEST(RigidBody, ACircleNeverStandsOnItself) {
    PhysicsScene scene;
    auto ball = scene.add<CircleCollider>("Ball", {0, 50, 0}, {1, 1}, 0);
    RigidBody& body = PhysicsScene::body(*ball);
    scene.step(10);
    // Nothing else is in the scene, so any ground found would have to be the ball's own collider.
    // Ten frames of free fall cover over 5 units, well past the 49 checked next.
    EXPECT_FALSE(body.is_grounded());
    EXPECT_LT(PhysicsScene::position(*ball).y, 49.0f);
}

TEST(RigidBody, OneWayPlatformsArePassedFromBelowAndStoodOnFromAbove) {
    PhysicsScene scene;
    auto platform = scene.box("Platform", {0, 0, 0}, {10, 1}, 1);
    PhysicsScene::collider(*platform).set_one_way(true);
    auto jumper = scene.box("Jumper", {0, -3, 0}, {1, 1}, 0);
    RigidBody& body = PhysicsScene::body(*jumper);
    body.set_velocity({0, 80});
    bool passedThrough = false;
    // Gravity ends the loop: 80 / 400 = 0.2 s, about 12 frames. The jumper climbs some 8 units
    // from -3, clear of the platform.
    while (body.get_velocity().y > 0.0) {
        scene.step();
        EXPECT_FALSE(PhysicsScene::collider(*jumper).is_colliding()) << "touched while rising";
        // Both boxes are 1 high, so centres less than 1 apart mean they overlap. That band is 2
        // units deep and a frame moves at most 80 / 60 = 1.33, so the jumper can't skip over it
        // unseen.
        passedThrough = passedThrough || std::abs(PhysicsScene::position(*jumper).y) < 1.0f;
    }
    EXPECT_TRUE(passedThrough);
    scene.step(90);
    EXPECT_TRUE(body.is_grounded());
    EXPECT_NEAR(PhysicsScene::position(*jumper).y, 1.0f, 0.02f);
    EXPECT_EQ(body.get_ground_collider().get(), &PhysicsScene::collider(*platform));
}

TEST(RigidBody, TheGroundMayGoAwayUnderneath) {
    OnFloor ground;
    ground.scene.step(2);
    // The collider is compared and not kept, as holding on to the returned pointer could keep it
    // alive past the destruction below.
    ASSERT_NE(ground.body.get_ground_collider(), nullptr);
    ground.floor->destroy();
    ground.scene.m_space.get_object_mgr()->release_destroyed();
    // The fixture's own pointer also keeps the floor alive, so it has to go before the next check.
    ground.floor.reset();
    // This is checked before any further step, so the body must not own its ground or need an
    // update to notice that it is gone.
    EXPECT_EQ(ground.body.get_ground_collider(), nullptr);
    ground.scene.step();
    EXPECT_FALSE(ground.body.is_grounded());
    EXPECT_TRUE(ground.body.became_ungrounded());
    EXPECT_LT(PhysicsScene::position(*ground.object).y, 1.5f);
}
