// Camera maths in a 1920x1080 window without a display: fitting, matrices and the pixel/world conversions.
#include "App/Engine.h"
#include "Graphics/Camera.h"
#include "Graphics/Window.h"

#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

namespace {

// The tolerance applies to x, y and z separately, not to the distance between the points, and a
// failure prints both vectors in full.
void expect_near(const glm::vec3& actual, const glm::vec3& expected, float tolerance) {
    EXPECT_TRUE(glm::all(glm::epsilonEqual(actual, expected, tolerance)))
        << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") instead of (" << expected.x << ", "
        << expected.y << ", " << expected.z << ")";
}

// Window and Camera keep their state outside the fixture, in a singleton and in static members, so
// whatever one test changes is still there for the next unless SetUp or TearDown puts it back.
class CameraTest : public testing::Test {
protected:
    void SetUp() override {
        // The size comes first because the expected values below rest on its 16:9 shape: a view 90
        // units high is 90 * 16 / 9 = 160 across, which makes 12 pixels a unit.
        Window::get_instance()._on_framebuffer_size(1920, 1080);
        // 0.2617994 radians is 15 degrees, so z is about 7.596, the distance at which a 15 degree
        // angle spans two units.
        Engine::create_cameras();
        // Back to the start values whatever an earlier test did.
        game().set_pos({0.0f, 0.0f, 1.0f / std::tan(0.2617994f / 2.0f)});
        game().set_size(glm::vec3(90.0f));
        ui().set_pos(glm::vec3(0.0f));
        ui().set_size(glm::vec3(90.0f));
        Camera::set_all_dirty();
        Camera::set_current(0);
    }
    // A size of zero is what the tests here treat as a minimised window; leaving 1920x1080 behind
    // would carry over into later tests in the same process.
    void TearDown() override { Window::get_instance()._on_framebuffer_size(0, 0); }

    static Camera& game() { return *Camera::get_cameras().at(0); }
    static Camera& ui() { return *Camera::get_cameras().at(1); }
};

TEST_F(CameraTest, BothCamerasShowNinetyUnitsHighAndOneSixtyAcrossAtDepthZero) {
    expect_near(ui().get_view_size(), {160.0f, 90.0f, 90.0f}, 1e-4f);
    struct Case {
        glm::vec3 world;
        glm::vec3 pixel;
    };
    // World y points up and pixel y down from the top left corner: (40, -22.5) lands at 960 + 12 *
    // 40 = 1440 and 540 + 12 * 22.5 = 810. The pixels' z is filler, as only x and y are compared.
    const Case cases[] = {
        {{80.0f, 45.0f, 0.0f}, {1920.0f, 0.0f, 0.0f}},
        {{0.0f, 0.0f, 0.0f}, {960.0f, 540.0f, 0.0f}},
        {{-80.0f, -45.0f, 0.0f}, {0.0f, 1080.0f, 0.0f}},
        {{40.0f, -22.5f, 0.0f}, {1440.0f, 810.0f, 0.0f}},
    };
    for (Camera* camera : {&game(), &ui()}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(camera->get_index());
            const glm::vec3 pixel = camera->world_to_screen(c.world);
            EXPECT_NEAR(pixel.x, c.pixel.x, 0.05f);
            EXPECT_NEAR(pixel.y, c.pixel.y, 0.05f);
        }
    }
}

TEST_F(CameraTest, ScreenToWorldUndoesWorldToScreenOnThePointsDepth) {
    // The last two points lie off depth zero, so a conversion that ignored the depth it is given
    // would not bring them back.
    const glm::vec3 points[] = {{0.0f, 0.0f, 0.0f}, {12.5f, -30.0f, 0.0f}, {70.0f, 40.0f, 2.0f}, {-5.0f, 8.0f, -20.0f}};
    for (Camera* camera : {&game(), &ui()}) {
        for (const glm::vec3& p : points) {
            SCOPED_TRACE(testing::Message() << "camera " << camera->get_index() << " at " << p.x << ", " << p.y);
            const glm::vec3 pixel = camera->world_to_screen(p);
            expect_near(camera->screen_to_world(pixel.x, pixel.y, p.z), p, 1e-3f);
            // The normalised depth world_to_screen gives leads back to the same point.
            expect_near(camera->screen_to_world_depth(pixel.x, pixel.y, pixel.z), p, 2e-2f);
        }
    }
}

TEST_F(CameraTest, SizesConvertBothWays) {
    for (Camera* camera : {&game(), &ui()}) {
        SCOPED_TRACE(camera->get_index());
        const glm::vec3 pixels = camera->world_to_screen_size(16.0f, 9.0f, 0.0f);
        EXPECT_NEAR(pixels.x, 192.0f, 0.05f);
        EXPECT_NEAR(pixels.y, 108.0f, 0.05f);
        const glm::vec3 extent = camera->screen_to_world_offset(192.0f, 108.0f, 0.0f);
        EXPECT_NEAR(extent.x, 16.0f, 1e-3f);
        EXPECT_NEAR(extent.y, 9.0f, 1e-3f);
    }
}

TEST_F(CameraTest, FitModesTable) {
    struct Case {
        const char* name;
        int fit;
        glm::vec3 size;
        glm::vec2 expected;
    };
    // With a 16:9 window, expand only grows a side: 90 x 90 becomes 160 wide, while 200 x 90 is
    // already too wide and becomes 200 * 9 / 16 = 112.5 high. Shrink only cuts one: 90 x 90 drops
    // to 50.625 high. The two "from" modes ignore the side they derive, hence the odd 10.
    const Case cases[] = {
        {"expand widens", EXPAND, {90, 90, 90}, {160.0f, 90.0f}},
        {"expand heightens", EXPAND, {200, 90, 90}, {200.0f, 112.5f}},
        {"shrink lowers", SHRINK, {90, 90, 90}, {90.0f, 50.625f}},
        {"shrink narrows", SHRINK, {200, 90, 90}, {160.0f, 90.0f}},
        {"width from height", WIDTH_FROM_HEIGHT, {10, 90, 90}, {160.0f, 90.0f}},
        {"height from width", HEIGHT_FROM_WIDTH, {160, 10, 90}, {160.0f, 90.0f}},
        {"unknown fit acts as height from width", 7, {160, 10, 90}, {160.0f, 90.0f}},
        {"none keeps the size", NONE, {30, 20, 90}, {30.0f, 20.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Camera camera(glm::vec3(0.0f), c.size, {0, 0, 1, 1}, c.fit, false, 0, 0, 0);
        const glm::vec3 view = camera.get_view_size();
        EXPECT_NEAR(view.x, c.expected.x, 1e-3f);
        EXPECT_NEAR(view.y, c.expected.y, 1e-3f);
    }
}

TEST_F(CameraTest, SetSizeRecomputesOnlyTheView) {
    // Both matrices are copied before the change, and reading them also clears the out-of-date
    // marks SetUp left; without that the projection would still count as dirty below.
    const glm::mat4 view = game().get_view_matrix();
    const glm::mat4 projection = game().get_projection_matrix();
    game().set_size({45.0f, 45.0f, 45.0f});
    // The flags are checked before the matrices are read again, since reading recomputes them.
    EXPECT_TRUE(game().is_view_dirty());
    EXPECT_FALSE(game().is_projection_dirty());
    EXPECT_NE(game().get_view_matrix(), view);
    EXPECT_EQ(game().get_projection_matrix(), projection);
}

TEST_F(CameraTest, MinimisedWindowGivesIdentityProjectionUntilItHasASize) {
    Window::get_instance()._on_framebuffer_size(0, 0);
    EXPECT_EQ(game().get_projection_matrix(), glm::mat4(1.0f));
    // The identity is a stopgap and is not kept as the result: the projection stays dirty, so the
    // first read after the window has a size computes the real one.
    EXPECT_TRUE(game().is_projection_dirty());
    Window::get_instance()._on_framebuffer_size(1920, 1080);
    EXPECT_NE(game().get_projection_matrix(), glm::mat4(1.0f));
    EXPECT_FALSE(game().is_projection_dirty());
}

TEST_F(CameraTest, CurrentIndexOutsideTheListSendsNull) {
    std::vector<Camera*> received;
    const int listener = Camera::get_changed_event().add([&](Camera* camera) { received.push_back(camera); });
    Camera::set_current(5);
    EXPECT_EQ(Camera::get_current(), nullptr);
    Camera::set_current(1);
    // Choosing the camera that is already current still notifies, which is why the second camera
    // is expected twice.
    Camera::set_current(1);
    // The listener holds a reference to the local vector, so it has to go before the test returns;
    // removing it here also keeps the final reset to camera 0 out of the list.
    Camera::get_changed_event().remove(listener);
    EXPECT_EQ(received, (std::vector<Camera*>{nullptr, &ui(), &ui()}));
    Camera::set_current(0);
}

TEST_F(CameraTest, ResizeMarksEveryCameraOutOfDate) {
    // These reads clear the marks from SetUp, so the ones found below can only come from the
    // resize. The second camera's projection is not read and therefore not checked.
    game().get_view_matrix();
    game().get_projection_matrix();
    ui().get_view_matrix();
    // 1280x720 has the same 16:9 shape as before, so a change of size alone must be enough to mark
    // the cameras.
    Window::get_instance()._on_framebuffer_size(1280, 720);
    EXPECT_TRUE(game().is_view_dirty() && game().is_projection_dirty() && ui().is_view_dirty());
}

} // namespace
