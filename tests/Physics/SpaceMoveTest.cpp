// An object moved to another space keeps its components enabled; its colliders must still leave the old
// space's collision world and join the new one's, whether the move is asked from outside or from the object's
// own update.
#include "PhysicsScene.h"
#include "../Core/TestComponents.h"

#include "Core/CameraSeam.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>

namespace {

long entries(CollisionWorld& world, const Collider& collider) {
    const auto& listed = world.get_colliders();
    return std::count(listed.begin(), listed.end(), &collider);
}

bool lists(CollisionWorld& world, const Collider& collider) {
    return entries(world, collider) > 0;
}

// No camera seam: the pose stays as it is, so the overlap below holds in both spaces.
class SpaceMove : public testing::Test {
protected:
    void SetUp() override { m_savedCarry = std::exchange(get_camera_seam().m_carryPose, nullptr); }
    void TearDown() override { get_camera_seam().m_carryPose = std::move(m_savedCarry); }

    std::function<void(const Space&, const Space&, glm::vec3&, glm::vec2&)> m_savedCarry;
};

}   // namespace

TEST_F(SpaceMove, CollidersFollowTheirObjectIntoTheTargetWorld) {
    struct Case {
        const char* name;
        bool fromOwnUpdate;
    };
    for (const Case& c : {Case{"asked from outside", false}, Case{"asked in its own update", true}}) {
        SCOPED_TRACE(c.name);
        PhysicsScene from, to;
        auto mover = from.box("Mover", {0, 0, 0}, {2, 2}, 0);
        const auto sleeper = mover->add_component<CircleCollider>();
        sleeper->set_enabled(false);
        auto resident = to.box("Resident", {1, 0, 0}, {2, 2}, 1);
        Collider& moved = *mover->get_component<BoxCollider>();

        if (c.fromOwnUpdate) {
            mover->add_component<ProbeA>()->m_onUpdate = [&to](ProbeA& probe) {
                probe.get_owner()->move_to_space(&to.m_space);
            };
            from.step();
        } else {
            mover->move_to_space(&to.m_space);
        }
        ASSERT_EQ(mover->get_space(), &to.m_space);
        EXPECT_FALSE(lists(from.world(), moved));
        EXPECT_TRUE(lists(to.world(), moved));
        // The move enables every component; one that was off joins through its on_enable, listed once.
        EXPECT_TRUE(sleeper->is_enabled());
        EXPECT_EQ(entries(to.world(), *sleeper), 1);

        to.step();
        EXPECT_TRUE(moved.is_colliding_with("Resident"));
        EXPECT_TRUE(PhysicsScene::collider(*resident).is_colliding_with("Mover"));

        // And back again: the space it leaves stops seeing it.
        mover->move_to_space(&from.m_space);
        EXPECT_TRUE(lists(from.world(), moved));
        EXPECT_FALSE(lists(to.world(), moved));
        to.step();
        EXPECT_FALSE(PhysicsScene::collider(*resident).is_colliding());
    }
}
