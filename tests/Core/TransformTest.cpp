/*
 * Checks the geometry of Transform: how world position, rotation and scale follow from local
 * values through the chain of parents, and how the world setters work back to local ones. Most
 * tests use bare Transforms held by shared_ptr, often a ready-made chain of three generations. The
 * last two tests wrap them in Objects, because saving by name and destroying a parent involve the
 * owner. Two kinds of children appear: ordinary ones, which are saved and keep their world pose
 * when the parent dies, and run-time ones, which are neither.
 */
#include "Core/Object.h"
#include "Core/ObjectMgr.h"
#include "Core/Space.h"
#include "Core/Transform.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <glm/gtc/constants.hpp>

#include <cmath>
#include <memory>

namespace {

// Absorbs the rounding of float sines, cosines and divisions; values that must stay untouched are
// compared exactly instead.
constexpr float kTolerance = 1e-4f;
const float kQuarter = glm::half_pi<float>();

// Compares axis by axis, so a failure names the axis that is off.
void expect_near(const glm::vec3& actual, const glm::vec3& expected) {
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(actual[i], expected[i], kTolerance) << "axis " << i;
    }
}

void expect_near(const glm::vec2& actual, const glm::vec2& expected) {
    for (int i = 0; i < 2; ++i) {
        EXPECT_NEAR(actual[i], expected[i], kTolerance) << "axis " << i;
    }
}

// A division by a zero scale gives infinity or NaN, and this check rejects both.
bool finite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// A parent at (10, 0, 1) turned a quarter and scaled 2, a child at local (1, 0, 0) and a grandchild below it.
struct Family {
    // The members below are initialised before this body runs. Passing false keeps the local
    // values, so the numbers given there are local to each parent.
    Family() {
        child->set_parent(parent, false);
        grandchild->set_parent(child, false);
    }
    std::shared_ptr<Transform> parent =
        std::make_shared<Transform>(glm::vec3(10.0f, 0.0f, 1.0f), glm::vec2(2.0f), kQuarter);
    std::shared_ptr<Transform> child =
        std::make_shared<Transform>(glm::vec3(1.0f, 0.0f, 0.0f), glm::vec2(0.5f, 1.0f), 0.3f);
    std::shared_ptr<Transform> grandchild = std::make_shared<Transform>(glm::vec3(0.0f, 1.0f, 2.0f));
};

} // namespace

TEST(Transform, WorldQueries) {
    const Family f;
    struct QueryCase {
        const char* name;
        // A reference into the family, which therefore has to outlive the table.
        const Transform& transform;
        glm::vec3 position;
        float rotation;
        glm::vec2 scale;
    };
    const float turned = kQuarter + 0.3f;
    // The child's local (1, 0) is scaled by 2 to (2, 0), turned a quarter to (0, 2) and moved by
    // (10, 0) to (10, 2). Its scale is (0.5 * 2, 1 * 2) = (1, 2), which stretches the grandchild's
    // (0, 1) to (0, 2) before turning it. Depths just add: 1 + 0 + 2 = 3.
    const QueryCase cases[] = {
        {"root: world is local", *f.parent, {10.0f, 0.0f, 1.0f}, kQuarter, {2.0f, 2.0f}},
        {"child of a turned, scaled parent", *f.child, {10.0f, 2.0f, 1.0f}, turned, {1.0f, 2.0f}},
        {"grandchild: depth adds up",
         *f.grandchild,
         {10.0f - 2.0f * std::sin(turned), 2.0f + 2.0f * std::cos(turned), 3.0f},
         turned,
         {1.0f, 2.0f}},
    };
    for (const QueryCase& c : cases) {
        SCOPED_TRACE(c.name);
        expect_near(c.transform.get_world_position(), c.position);
        EXPECT_NEAR(c.transform.get_world_rotation(), c.rotation, kTolerance);
        expect_near(c.transform.get_world_scale(), c.scale);
        // Column 3 of the matrix holds the translation, so the matrix and the separate position
        // query must agree.
        expect_near(glm::vec3(c.transform.get_matrix()[3]), c.position);
    }
}

TEST(Transform, WorldSettersRoundTripAndClampScale) {
    Family f;
    f.grandchild->set_world_position({-3.0f, 4.0f, 5.0f});
    expect_near(f.grandchild->get_world_position(), {-3.0f, 4.0f, 5.0f});
    f.child->set_world_rotation(1.0f);
    // The parent already contributes a quarter turn, so the local rotation is the remainder.
    EXPECT_NEAR(f.child->get_rotation(), 1.0f - kQuarter, kTolerance);
    // The step is taken along the world axes: the child goes from (10, 2) to (11, 3) despite its
    // turned parent.
    f.child->move({1.0f, 1.0f, 0.0f});
    expect_near(f.child->get_world_position(), {11.0f, 3.0f, 1.0f});

    struct ScaleCase {
        const char* name;
        std::shared_ptr<Transform> transform;
        glm::vec2 world;
        glm::vec2 expected;
    };
    // A negative scale is clamped to 0 per axis. For the positive child case the local scale
    // becomes 3 / 2 = 1.5 and 4 / 2 = 2.
    const ScaleCase cases[] = {
        {"root, negative x", f.parent, {-1.0f, 2.0f}, {0.0f, 2.0f}},
        {"child, negative x", f.child, {-1.0f, 2.0f}, {0.0f, 2.0f}},
        {"child, positive", f.child, {3.0f, 4.0f}, {3.0f, 4.0f}},
    };
    for (const ScaleCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The first case leaves the parent with x scale 0, under which the child cases could not
        // reach their expected values.
        f.parent->set_scale({2.0f, 2.0f});
        c.transform->set_world_scale(c.world);
        expect_near(c.transform->get_world_scale(), c.expected);
        EXPECT_GE(c.transform->get_scale().x, 0.0f);
    }
}

// A parent with zero scale on one axis cannot be inverted there; the setters must leave that axis
// alone instead of dividing by zero.
TEST(Transform, DegenerateParentNeverStoresNonFiniteValues) {
    auto parent = std::make_shared<Transform>(glm::vec3(1.0f, 1.0f, 0.0f), glm::vec2(-3.0f, 2.0f));
    parent->set_scale({-3.0f, 2.0f});
    // The rest of the test depends on this zero, hence the assert.
    ASSERT_EQ(parent->get_scale().x, 0.0f);
    auto child = std::make_shared<Transform>(glm::vec3(7.0f, 0.0f, 0.0f), glm::vec2(5.0f, 1.0f));
    child->set_parent(parent, false);

    // On y the local value is (5 - 1) / 2 = 2. On x no local value can reach 3, so the 7 stays,
    // and the world x is the parent's 1 + 0 * 7 = 1.
    child->set_world_position({3.0f, 5.0f, 2.0f});
    EXPECT_TRUE(finite(child->get_position()));
    EXPECT_EQ(child->get_position().x, 7.0f) << "the squashed axis keeps its local value";
    expect_near(child->get_world_position(), {1.0f, 5.0f, 2.0f});
    child->set_world_scale({4.0f, 4.0f});
    // The same rule for scale: x keeps its 5, y becomes 4 / 2 = 2.
    expect_near(child->get_scale(), {5.0f, 2.0f});

    // Re-parenting under the squashed parent with the world pose kept.
    auto other = std::make_shared<Transform>(glm::vec3(2.0f, 2.0f, 0.0f));
    other->set_parent(parent, true);
    EXPECT_TRUE(finite(other->get_position()));
    EXPECT_TRUE(finite(glm::vec3(other->get_matrix()[3])));
}

TEST(Transform, ReparentingKeepsWorldOrLocal) {
    Family f;
    auto loose = std::make_shared<Transform>(glm::vec3(3.0f, 4.0f, 5.0f), glm::vec2(1.0f, 3.0f), 0.2f);
    // Keeping the world pose means new local values: under the child's world scale (1, 2) a world
    // scale of (1, 3) needs a local (1, 1.5).
    loose->set_parent(f.child, true);
    expect_near(loose->get_world_position(), {3.0f, 4.0f, 5.0f});
    expect_near(loose->get_world_scale(), {1.0f, 3.0f});
    EXPECT_NEAR(loose->get_world_rotation(), 0.2f, kTolerance);

    const glm::vec3 local = loose->get_position();
    // With false it is the other way round: the local position stays exactly the same and the
    // world pose may change.
    loose->set_parent(f.parent, false);
    EXPECT_EQ(loose->get_position(), local);
    EXPECT_EQ(f.parent->get_children().size(), 2u);
    // The old parent must have dropped the moved child, leaving just the grandchild.
    EXPECT_TRUE(f.child->get_children() == std::vector<Transform*>{f.grandchild.get()});
}

TEST(Transform, HierarchyStaysATree) {
    LogCapture log;
    Family f;
    // The grandchild is a descendant of this transform, so accepting it as parent would close a
    // loop and leave the chain without a root. The line after it tries the shortest loop, a
    // transform under itself.
    f.parent->set_parent(f.grandchild, true);
    f.child->set_parent(f.child, true);
    EXPECT_EQ(f.parent->get_parent(), nullptr);
    EXPECT_EQ(f.child->get_parent(), f.parent.get());
    EXPECT_TRUE(log.contains("Cannot parent object"));
}

TEST(Transform, ShearAndDirtySubtree) {
    auto root = std::make_shared<Transform>();
    root->set_shear(0.5f, 1.0f);
    const glm::vec4 sheared = root->get_matrix() * glm::vec4(0.0f, 1.0f, 0.0f, 1.0f);
    // Shear changes x alone: 0.5 for the shift, plus 1 for the one unit of y, gives 1.5.
    EXPECT_NEAR(sheared.x, 1.5f, kTolerance);
    EXPECT_NEAR(sheared.y, 1.0f, kTolerance);

    Family f;
    // Read before the change, so that a cached matrix exists which the parent's shear must
    // invalidate two levels down.
    const glm::mat4 before = f.grandchild->get_matrix();
    f.parent->set_shear(0.5f, 1.0f);
    // The child's local (1, 0) is sheared to (1.5, 0), then scaled by 2 and turned a quarter.
    expect_near(f.child->get_world_position(), {10.0f, 3.0f, 1.0f});
    EXPECT_NE(f.grandchild->get_matrix(), before) << "a cached matrix below a changed parent went stale";
}

TEST(Transform, CopyIsARootAtTheWorldPose) {
    auto parent = std::make_shared<Transform>(glm::vec3(5.0f, 0.0f, 0.0f));
    auto child = std::make_shared<Transform>(glm::vec3(1.0f, 2.0f, 3.0f));
    child->set_parent(parent, false);
    child->set_shear(1.0f, 1.0f);
    // clone_shared returns the base type, so the result is cast back to Transform.
    const auto copy = std::static_pointer_cast<Transform>(child->clone_shared());
    EXPECT_EQ(copy->get_parent(), nullptr);
    // The copy has no parent, so the world position 5 + 1 = 6 becomes its local one. The shear is
    // not taken along.
    EXPECT_EQ(copy->get_position(), glm::vec3(6.0f, 2.0f, 3.0f));
    EXPECT_EQ(copy->get_shear_factor(), 0.0f);
    EXPECT_TRUE(copy->get_children().empty());
}

TEST(Transform, SavesOnlySavedChildren) {
    Space space("Game");
    auto parent = std::make_shared<Object>("parent");
    parent->add_component<Transform>();
    auto runtime = std::make_shared<Transform>();
    // get_component gives a raw pointer, but a parent is passed as a shared_ptr, so it is taken
    // from the component map, which has a single entry here.
    runtime->set_parent_runtime(std::static_pointer_cast<Transform>(parent->get_components().begin()->second),
                                false);
    rapidjson::Document out(rapidjson::kObjectType);
    parent->get_component<Transform>()->save(out, out.GetAllocator());
    // With nothing but a run-time child, the member is left out altogether instead of being
    // written as an empty array.
    EXPECT_FALSE(out.HasMember("Children"));

    auto child = std::make_shared<Object>("child");
    child->add_component<Transform>();
    child->set_parent(parent.get(), false);
    rapidjson::Document withChild(rapidjson::kObjectType);
    parent->get_component<Transform>()->save(withChild, withChild.GetAllocator());
    ASSERT_TRUE(withChild.HasMember("Children"));
    // The run-time child is still attached, so a size of 1 shows that it was skipped.
    ASSERT_EQ(withChild["Children"].Size(), 1u);
    EXPECT_STREQ(withChild["Children"][0]["Name"].GetString(), "child");
}

TEST(Transform, ChildrenOutliveTheirParent) {
    Space space("Game");
    ObjectMgr& objects = *space.get_object_mgr();
    auto parent = std::make_shared<Object>("parent");
    parent->add_component<Transform>(glm::vec3(4.0f, 0.0f, 0.0f), glm::vec2(2.0f));
    auto saved = std::make_shared<Object>("saved");
    saved->add_component<Transform>(glm::vec3(1.0f, 0.0f, 0.0f));
    objects.add_object(true, parent);
    objects.add_object(true, saved);
    saved->set_parent(parent.get(), false);
    std::shared_ptr<Transform> runtime = std::make_shared<Transform>(glm::vec3(1.0f, 0.0f, 0.0f));
    runtime->set_parent_runtime(
        std::static_pointer_cast<Transform>(parent->get_components().at(Transform::static_type_id())), false);

    // The destroy call only queues the parent; release_destroyed then takes its components down,
    // which is when the children have to be let go.
    parent->destroy();
    objects.release_destroyed();
    parent.reset();
    EXPECT_EQ(saved->get_parent(), nullptr);
    // The saved child keeps its world pose as a new root: 4 + 2 * 1 = 6, with the parent's scale
    // of 2 now its own.
    expect_near(saved->get_component<Transform>()->get_world_position(), {6.0f, 0.0f, 0.0f});
    expect_near(saved->get_component<Transform>()->get_world_scale(), {2.0f, 2.0f});
    EXPECT_EQ(runtime->get_parent(), nullptr);
    // The run-time child falls back to its local values, so it ends at 1 instead of 6.
    expect_near(runtime->get_world_position(), {1.0f, 0.0f, 0.0f});

    // A run-time child that dies first unhooks itself from its living parent.
    auto holder = std::make_shared<Transform>();
    auto doomed = std::make_shared<Transform>();
    doomed->set_parent_runtime(holder, false);
    doomed.reset();
    EXPECT_TRUE(holder->get_runtime_children().empty());
    // Run with the child already dead: a pointer left behind in the holder's list could be
    // followed here.
    holder->_set_dirty();
}
