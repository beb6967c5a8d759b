// Colliders: shape placement from scale, offset and the Transform, the JSON form, copies, and joining and
// leaving the collision world.
#include "PhysicsScene.h"
#include "TestSupport.h"

#include "Core/ComponentRegistry.h"
#include "Core/Log.h"
#include "Physics/Trampoline.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>

namespace {

// Parse copies strings out of the text instead of pointing into it, so the text passed in need not
// outlive the returned document.
rapidjson::Document parse(const char* json) {
    rapidjson::Document document;
    document.Parse(json);
    return document;
}

// Gives the compact text of what save writes, which the tests below compare as a string. Because
// it is text, a changed key order fails as much as a changed value.
std::string to_json(Component& component) {
    // The root has to be an object before save runs, since members can't be added to a null value.
    // A component that writes nothing therefore comes out as {} and not as null.
    rapidjson::Document document(rapidjson::kObjectType);
    // The values are allocated from the document's own allocator, so they stay valid until Accept
    // has written them out.
    component.save(document, document.GetAllocator());
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    document.Accept(writer);
    return buffer.GetString();
}

}   // namespace

TEST(Collider, BoxAndCircleAreSizedAndPlacedThroughTheTransform) {
    auto object = PhysicsScene::make<BoxCollider>("Box", {100, 0, 0}, {2, 1}, 0);
    object->get_component<Transform>()->set_scale({10, 10});
    auto& box = *object->get_component<BoxCollider>();
    // The offset is in the collider's own units and is multiplied by the Transform's scale: 0.5
    // times 10 moves the centre 5 to the right, from 100 to 105.
    box.set_offset({0.5f, 0});
    // 20 by 10 around (105, 0).
    const Aabb bounds = box.get_bounds();
    // Half of 20 by 10 is (10, 5), so the corners are 105 - 10 = 95 and 105 + 10 = 115 on x. These
    // are whole numbers that a float holds exactly, so == is enough.
    EXPECT_EQ(bounds.m_min, glm::vec2(95, -5));
    EXPECT_EQ(bounds.m_max, glm::vec2(115, 5));
    EXPECT_EQ(box.get_centre(), glm::vec2(105, 0));

    // A circle's radius is its scale x; its centre takes the scaled offset like a box's, everywhere.
    auto circleObject = PhysicsScene::make<CircleCollider>("Circle", {0, 0, 0}, {3, 7}, 0);
    circleObject->get_component<Transform>()->set_scale({2, 2});
    auto& circle = *circleObject->get_component<CircleCollider>();
    circle.set_offset({1, 0});
    // Scale x 3 times the Transform's 2. The 7 in scale y must not count; it would give 14.
    EXPECT_FLOAT_EQ(circle.get_radius(), 6.0f);
    EXPECT_EQ(circle.get_circle().m_centre, glm::vec3(2, 0, 0));
    // The centre is at offset 1 times 2, and the radius is 6: 2 - 6 = -4 and 2 + 6 = 8.
    EXPECT_EQ(circle.get_bounds().m_min, glm::vec2(-4, -6));
    EXPECT_EQ(circle.get_bounds().m_max, glm::vec2(8, 6));
}

TEST(Collider, LoadsWarnsOnlyForMissingFlags) {
    LogCapture log;
    auto object = PhysicsScene::make<BoxCollider>("Crate", {0, 0, 0}, {1, 1}, 0);
    auto& box = *object->get_component<BoxCollider>();
    box.load(parse(R"({"Scale": [3, 4], "OneWay": true})"));
    EXPECT_EQ(box.get_scale(), glm::vec2(3, 4));
    // Offset and CollisionLayer are absent from the JSON as well, but they keep their values
    // without a warning. Of the three missing keys, just the Ghost flag is reported.
    EXPECT_EQ(box.get_collision_layer(), 0);
    EXPECT_TRUE(box.is_one_way());
    EXPECT_FALSE(box.is_ghost());
    const auto warnings = log.lines(LOG_LEVEL_WARNING);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("Invalid/No value for 'Ghost' on object: 'Crate'"), std::string::npos);
    EXPECT_NE(warnings[0].find("Collider::load"), std::string::npos);

    // Malformed values keep what was there.
    box.load(parse(R"({"Scale": "big", "Offset": [1], "CollisionLayer": 1.5, "Ghost": 1, "OneWay": false})"));
    // Here the types are wrong: a string for a vector, an array one element short, a fraction for
    // an integer and a number for a flag. OneWay is valid and still takes effect, so one bad key
    // doesn't stop the others from loading.
    EXPECT_EQ(box.get_scale(), glm::vec2(3, 4));
    EXPECT_EQ(box.get_offset(), glm::vec2(0, 0));
    EXPECT_EQ(box.get_collision_layer(), 0);
    EXPECT_FALSE(box.is_ghost());
    EXPECT_FALSE(box.is_one_way());
}

TEST(Collider, SaveLoadAndCopiesKeepTheSettings) {
    auto object = PhysicsScene::make<CircleCollider>("Ball", {0, 0, 0}, {2.5f, 1}, 3);
    auto& circle = *object->get_component<CircleCollider>();
    circle.set_offset({0.25f, -1});
    circle.set_ghost(true);
    circle.set_one_way(true);
    const std::string json = to_json(circle);
    // The numbers are sums of powers of two, so they print short and exact, and the text can be
    // compared whole.
    EXPECT_EQ(json, R"({"Scale":[2.5,1.0],"Offset":[0.25,-1.0],"CollisionLayer":3,"Ghost":true,"OneWay":true})");

    // This collider belongs to no object, and its settings start at their defaults. All five keys
    // are in the text, so a matching second dump shows that load restored them.
    CircleCollider loaded;
    loaded.load(parse(json.c_str()));
    EXPECT_EQ(to_json(loaded), json);

    circle.m_onCollision.add([](const CollisionData&) {});
    const std::shared_ptr<Component> copy = circle.clone_shared();
    EXPECT_EQ(to_json(*copy), json);
    // Listeners belong to the collider they were added to. A copy that kept them would call back
    // into code that registered with the original.
    EXPECT_TRUE(static_cast<Collider&>(*copy).m_onCollision.empty());
    EXPECT_EQ(copy->get_owner(), nullptr);
}

TEST(Collider, JoinsItsSpaceOnceAndLeavesCleanly) {
    PhysicsScene scene;
    auto a = scene.box("A", {0, 0, 0}, {1, 1}, 0);
    // The box is already listed at this point, because the scene enabled its collider on arrival.
    // The on_enable call below is therefore the repeated one.
    Collider& collider = PhysicsScene::collider(*a);
    EXPECT_TRUE(scene.world().contains(collider));
    collider.on_enable();   // a second enable must not list it twice
    EXPECT_EQ(std::count(scene.world().get_colliders().begin(), scene.world().get_colliders().end(), &collider), 1);

    collider.set_enabled(false);
    EXPECT_FALSE(scene.world().contains(collider));
    EXPECT_TRUE(scene.world().get_colliders().empty());
    collider.on_disable();   // not listed: nothing happens
    EXPECT_TRUE(scene.world().get_colliders().empty());

    // Out of any space, enabling joins nothing.
    auto loose = PhysicsScene::make<BoxCollider>("Loose", {0, 0, 0}, {1, 1}, 0);
    EXPECT_EQ(PhysicsScene::collider(*loose).get_world(), nullptr);
}

TEST(Collider, RegisteredUnderTheirNamesAndTheGroup) {
    for (const char* name : {"BoxCollider", "CircleCollider", "RigidBody", "Trampoline"}) {
        SCOPED_TRACE(name);
        EXPECT_NE(create_component(name), nullptr);
    }
    EXPECT_EQ(get_group_names().at(Collider::static_group_id()), "Collider");
}

TEST(Trampoline, NeedsAColliderAndStartsFromTheDefaults) {
    auto bare = std::make_shared<Object>("Bare");
    bare->add_component<Transform>();
    // The object has a Transform but no collider, so the dependency is unmet and the component is
    // refused with a null result.
    EXPECT_EQ(bare->add_component<Trampoline>(), nullptr);
    std::vector<std::string> names;
    Trampoline().get_dependency_names(names);
    // The dependency is the name of the group and not of a concrete class, which is why the
    // BoxCollider on the pad below satisfies it.
    EXPECT_EQ(names, std::vector<std::string>{"Collider"});

    auto pad = PhysicsScene::make<BoxCollider>("Pad", {0, 0, 0}, {4, 1}, 0);
    // The pad has had its collider since make, so the Trampoline entry finds its dependency met.
    // Its empty object leaves the values at their defaults.
    pad->load(parse(R"({"Name": "Pad", "Transform": {}, "BoxCollider": {}, "Trampoline": {}})"));
    Trampoline* trampoline = pad->get_component<Trampoline>();
    ASSERT_NE(trampoline, nullptr);
    EXPECT_FLOAT_EQ(trampoline->get_power(), 0.9f);
    EXPECT_FLOAT_EQ(trampoline->get_min_power(), 100.0f);
    EXPECT_FLOAT_EQ(trampoline->get_max_power(), 400.0f);
    // A trampoline with untouched values writes no keys at all.
    EXPECT_EQ(to_json(*trampoline), "{}");
}
