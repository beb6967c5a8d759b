// The real engine under Xvfb: a fixture level drawn through the loading screen and read back pixel by pixel,
// the minimised frame and the cursor image.
#include "GLTestContext.h"

#include "Core/LevelMgr.h"
#include "Core/Log.h"
#include "Graphics/Graphics.h"
#include "Graphics/TextureMgr.h"

#include <GLFW/glfw3.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

namespace {

using gl_test::read_pixel;

constexpr glm::ivec3 BACKGROUND(238, 177, 120);

// Passes while the largest of the three channel differences is at most 2, which leaves room for
// rounding to 8 bits: for an expected 153, 151 to 155 pass and 156 fails. A mismatch does not end
// the test, so one run reports every wrong pixel.
void expect_colour(glm::ivec2 pixel, glm::ivec3 expected, const char* what) {
    const glm::ivec3 actual = read_pixel(pixel.x, pixel.y);
    const glm::ivec3 difference = glm::abs(actual - expected);
    EXPECT_LE(std::max({difference.r, difference.g, difference.b}), 2)
        << what << " at (" << pixel.x << ", " << pixel.y << "): (" << actual.r << ", " << actual.g << ", " << actual.b
        << ") instead of (" << expected.r << ", " << expected.g << ", " << expected.b << ")";
}

class EngineGLTest : public gl_test::GLTest {};

// The fixture puts 10-unit sprites on y = 0 at x = -60, -30, 0, 30 and 60: 12 pixels a unit at depth 0, so
// their quadrants' centres lie 30 pixels off each sprite's centre.
TEST_F(EngineGLTest, FixtureLevelShowsItsSpritesAfterTheLoadingScreen) {
    Engine& engine = Engine::get_instance();
    // The pixel coordinates below hold for this size alone, with the world's origin at (960, 540),
    // so any other size ends the test here.
    ASSERT_EQ(Window::get_instance().get_width(), 1920);
    ASSERT_EQ(Window::get_instance().get_height(), 1080);
    // Static state that outlives this test, hence the reset to "Data" once the level has loaded.
    LevelMgr::set_data_folder("tests/Graphics/fixtures");
    engine.m_gameSpace.get_level_mgr()->load(true, "SpriteFixture");
    gl_test::run_until_loaded(engine);
    LevelMgr::set_data_folder("Data");

    EXPECT_FALSE(TextureMgr::get_instance().is_preloading());
    EXPECT_FALSE(engine.m_gameSpace.is_paused());
    EXPECT_TRUE(engine.m_gameSpace.is_rendering_enabled());
    EXPECT_EQ(engine.m_gameSpace.get_level_mgr()->get_current_level(), "SpriteFixture");

    // Reads whichever framebuffer is bound for reading, so the caller's binding decides which
    // picture is checked.
    const auto check_frame = [&] {
        expect_colour({960, 100}, BACKGROUND, "background");
        expect_colour({100, 540}, BACKGROUND, "background");
        expect_colour({240, 540}, {51, 153, 102}, "colour-only sprite");
        // Centres are 960 + 12 * x: x = -30 gives 600 and x = 60 gives 1680. Colours are listed as
        // they appear on screen, so the flip in x swaps the first sprite's left and right columns
        // and the flip in y its rows.
        const struct {
            int centre;
            glm::ivec3 topLeft, topRight, bottomLeft, bottomRight;
            const char* what;
        } sprites[] = {
            {600, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}, "textured sprite"},
            {960, {255, 0, 0}, {0, 128, 0}, {0, 0, 64}, {255, 128, 64}, "tinted sprite"},
            {1320, {0, 255, 0}, {255, 0, 0}, {255, 255, 255}, {0, 0, 255}, "sprite flipped in x"},
            {1680, {0, 0, 255}, {255, 255, 255}, {255, 0, 0}, {0, 255, 0}, "sprite flipped in y"},
        };
        for (const auto& s : sprites) {
            expect_colour({s.centre - 30, 510}, s.topLeft, s.what);
            expect_colour({s.centre + 30, 510}, s.topRight, s.what);
            expect_colour({s.centre - 30, 570}, s.bottomLeft, s.what);
            expect_colour({s.centre + 30, 570}, s.bottomRight, s.what);
        }
    };
    {
        SCOPED_TRACE("main framebuffer");
        glBindFramebuffer(GL_READ_FRAMEBUFFER, Graphics::get_instance().get_main_framebuffer().get_id());
        check_frame();
    }
    {
        // The final copy as the frame's last step makes it, read back before a swap makes it undefined.
        SCOPED_TRACE("window");
        // Bound for drawing as well as reading, because the copy has to land in the window.
        // glReadBuffer acts on the framebuffer bound for reading, so it must come after this.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        Graphics::get_instance().draw_fullscreen_texture(Graphics::get_instance().get_main_framebuffer().get_texture());
        glReadBuffer(GL_BACK);
        check_frame();
    }
}

TEST_F(EngineGLTest, MinimisedWindowOnlyPollsEvents) {
    Engine& engine = Engine::get_instance();
    Window& window = Window::get_instance();
    // Two different values show how far an update got: 0.25 survives a frame that stops after
    // polling, while a full frame replaces it with the engine's 0.01.
    engine.m_fireflySpace.m_dt = 0.25f;
    engine.m_dt = 0.01f;
    window._on_framebuffer_size(0, 0);
    engine.update();
    EXPECT_EQ(engine.m_fireflySpace.m_dt, 0.25f);
    window._on_framebuffer_size(1920, 1080);
    engine.update();
    EXPECT_EQ(engine.m_fireflySpace.m_dt, 0.01f);   // never paused, even behind the loading screen
    EXPECT_TRUE(log().contains("Framebuffer not complete!"));   // the 0x0 targets, rebuilt since
}

TEST_F(EngineGLTest, CursorImageThatCannotBeUsedKeepsTheStandardCursor) {
    Engine& engine = Engine::get_instance();
    TempFolder folder;
    // This file exists but cannot be decoded, a different failure from the missing one. Each adds
    // one warning, which makes the 2 expected below.
    write_file(folder.path() / "broken.png", "not an image");
    EXPECT_FALSE(engine.set_cursor(folder.str() + "missing.png"));
    EXPECT_FALSE(engine.set_cursor(folder.str() + "broken.png"));
    EXPECT_EQ(log().count(LOG_LEVEL_WARNING), 2u);
    EXPECT_TRUE(engine.set_cursor("Assets/Textures/UI_Concepts_GreenCursor_32by32.png"));
    EXPECT_EQ(log().count(LOG_LEVEL_WARNING), 2u);
}

} // namespace
