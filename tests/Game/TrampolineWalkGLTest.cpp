// The game's trampoline set into flat ground, on a fixed clock: a body running at the player's speed walks
// onto it from either side instead of being stopped at its edge, and is thrown up there, as is a body that
// falls onto it.
#include "Graphics/GLTestContext.h"

#include "Core/LevelMgr.h"
#include "Core/Log.h"
#include "Core/Object.h"
#include "Core/ObjectMgr.h"
#include "Core/Space.h"
#include "Core/Transform.h"
#include "Physics/RigidBody.h"

#include <glm/glm.hpp>

#include <algorithm>
#include <memory>

namespace {

constexpr float DT = 1.0f / 60.0f;
constexpr double RUN_SPEED = 40.0;   // the player's, units a second

class TrampolineWalkGLTest : public gl_test::GLTest {
protected:
    void SetUp() override {
        gl_test::GLTest::SetUp();
        LevelMgr::set_data_folder("tests/fixtures/Data");
    }
    void TearDown() override {
        m_space.shutdown();
        LevelMgr::set_data_folder("Data");
        gl_test::GLTest::TearDown();
    }

    Space m_space{"Game"};
};

TEST_F(TrampolineWalkGLTest, WalkedOntoFromEitherSideAndThrowingUpAFallingBody) {
    struct WalkCase {
        const char* name;
        glm::vec2 start;
        double direction;   // -1 left, 1 right, 0 standing still
    };
    // The trampoline's 12 units span x -6 to 6, its top a quarter unit above the ground at y -20 (less than a
    // frame's run, so the step is taken); the walker's feet start on the ground (its centre 4 units up) or 46
    // units above it.
    const WalkCase cases[] = {
        {"from the left", {-30.0f, -16.0f}, 1.0},
        {"from the right", {30.0f, -16.0f}, -1.0},
        {"falling onto it", {0.0f, 30.0f}, 0.0},
    };
    for (const WalkCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_space.load_level("TrampolineWalk");
        m_space.update(DT);
        const std::shared_ptr<Object> walker = m_space.get_object_mgr()->find_by_name("Walker");
        ASSERT_TRUE(walker);
        Transform& transform = *walker->get_component<Transform>();
        RigidBody& body = *walker->get_component<RigidBody>();
        transform.set_position(glm::vec3(c.start, 0.0f));
        bool crossed = c.direction == 0.0;
        double fastestUp = 0.0;
        for (int frame = 0; frame < 150; ++frame) {
            // As the player's movement script runs: the run speed set anew every update.
            if (c.direction != 0.0) {
                body.set_velocity({c.direction * RUN_SPEED, body.get_velocity().y});
            }
            m_space.update(DT);
            crossed = crossed || c.direction * transform.get_position().x > 6.0;
            fastestUp = std::max(fastestUp, body.get_velocity().y);
        }
        EXPECT_TRUE(crossed) << "stopped at x " << transform.get_position().x;
        EXPECT_GT(fastestUp, 150.0) << "never thrown up";
        EXPECT_TRUE(log().lines(LOG_LEVEL_ERROR).empty());
    }
}

} // namespace
