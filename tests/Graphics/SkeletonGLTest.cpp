// The fixture skeleton drawn for real: posed at a fixed time of "idle", its body region shows the page's four
// quadrants where they belong, and flipX mirrors them about the root. The game's sprout shows none of them.
#include "GLTestContext.h"

#include "Core/Object.h"
#include "Core/Transform.h"
#include "Graphics/Skeleton.h"
#include "Graphics/SkeletonData.h"

#include <algorithm>

namespace {

using gl_test::read_pixel;

constexpr glm::ivec3 RED(255, 0, 0), GREEN(0, 255, 0), BLUE(0, 0, 255), WHITE(255, 255, 255);

void expect_colour(glm::ivec2 pixel, glm::ivec3 expected, const char* what) {
    const glm::ivec3 difference = glm::abs(read_pixel(pixel.x, pixel.y) - expected);
    EXPECT_LE(std::max({difference.r, difference.g, difference.b}), 2) << what << " at " << pixel.x << ", " << pixel.y;
}

class SkeletonGLTest : public gl_test::TargetGLTest {
protected:
    void SetUp() override {
        TargetGLTest::SetUp();
        SkeletonData::set_asset_folder("tests/fixtures/skeleton/");
    }
    void TearDown() override {
        SkeletonData::set_asset_folder("Assets/");
        TargetGLTest::TearDown();
    }
};

} // namespace

// At scale 20 the 100-unit body (fitted at 0.05, drawn at a tenth) is 10 units, 120 pixels, wide; at 0.5 s
// "idle" has moved the root 5 units right, 6 pixels on screen. Quadrant centres lie 30 pixels off its centre.
TEST_F(SkeletonGLTest, ThePosedFixtureShowsItsPagePixelsMirroredByFlipX) {
    auto object = std::make_shared<Object>("Sprout");
    object->add_component<Transform>(glm::vec3(0.0f), glm::vec2(20.0f), 0.0f);
    const std::shared_ptr<Skeleton> skeleton = object->add_component<Skeleton>();
    skeleton->set_skeleton_data_name("Sprout");
    ASSERT_NE(skeleton->get_state(), nullptr);
    Rig::spAnimationState_setAnimationByName(skeleton->get_state(), 0, "idle", 1);
    Rig::spAnimationState_update(skeleton->get_state(), 0.5f);
    skeleton->update();   // no space: a step of 0 that poses and marks the meshes for rebuilding
    skeleton->draw();
    // Body and leaf share the page: one call.
    ASSERT_EQ(skeleton->get_geometry().m_runs.size(), 1u);
    EXPECT_EQ(skeleton->get_geometry().m_runs[0].m_count, 12);

    const int centre = 960 + 6;
    expect_colour({centre - 30, 510}, RED, "top-left");
    expect_colour({centre + 30, 510}, GREEN, "top-right");
    expect_colour({centre - 30, 570}, BLUE, "bottom-left");
    expect_colour({centre + 30, 570}, WHITE, "bottom-right");

    glClear(GL_COLOR_BUFFER_BIT);
    skeleton->flip_x(true);
    skeleton->update();
    skeleton->draw();
    const int mirrored = 960 - 6;
    expect_colour({mirrored - 30, 510}, GREEN, "mirrored top-left");
    expect_colour({mirrored + 30, 510}, RED, "mirrored top-right");
    expect_colour({mirrored - 30, 570}, WHITE, "mirrored bottom-left");
    expect_colour({mirrored + 30, 570}, BLUE, "mirrored bottom-right");
}

// The game's own sprout, drawn as the fixture is: a plant, so none of its pixels has one of the fixture page's
// four colours, yet it covers a good part of its body's square.
TEST_F(SkeletonGLTest, TheGamesSproutIsDrawnWithoutTheFixturesColours) {
    SkeletonData::set_asset_folder("Assets/");
    auto object = std::make_shared<Object>("Sprout");
    object->add_component<Transform>(glm::vec3(0.0f), glm::vec2(20.0f), 0.0f);
    const std::shared_ptr<Skeleton> skeleton = object->add_component<Skeleton>();
    skeleton->set_skeleton_data_name("Sprout");
    ASSERT_NE(skeleton->get_state(), nullptr);
    skeleton->update();
    skeleton->draw();

    int drawn = 0;
    int fixtureColoured = 0;
    int samples = 0;
    for (int y = 480; y < 600; y += 3) {
        for (int x = 900; x < 1020; x += 3) {
            const glm::ivec3 pixel = read_pixel(x, y);
            ++samples;
            drawn += pixel != glm::ivec3(0) ? 1 : 0;
            for (const glm::ivec3& colour : {RED, GREEN, BLUE, WHITE}) {
                const glm::ivec3 difference = glm::abs(pixel - colour);
                fixtureColoured += std::max({difference.r, difference.g, difference.b}) <= 8 ? 1 : 0;
            }
        }
    }
    EXPECT_EQ(fixtureColoured, 0);
    EXPECT_GT(drawn, samples / 5);
}
