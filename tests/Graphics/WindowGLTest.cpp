// The window under Xvfb: fullscreen switching, refused sizes, the aspect lock and the resize listeners.
// Ends fullscreen at 1920x1080 again, as the other drawing tests expect.
#include "GLTestContext.h"

#include "Core/Log.h"
#include "Graphics/Graphics.h"

#include <GLFW/glfw3.h>

#include <chrono>

namespace {

// Handles window events until `done` holds or two seconds passed.
template <class Condition>
bool pump_until(Condition done) {
    // The steady clock is not affected by changes to the system time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    // The condition is tested before any waiting, so one that already holds returns true without
    // handling events.
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        // Waits at most 10 ms and runs the window callbacks from inside this call, which is how a
        // size awaited by `done` gets to change.
        glfwWaitEventsTimeout(0.01);
    }
    return true;
}

class WindowGLTest : public gl_test::GLTest {
protected:
    // Runs after skipped and failed tests too, so the next test starts from the same mode. The new
    // size arrives with later events, hence the wait before the base class finishes.
    void TearDown() override {
        m_window.set_fullscreen(true, false);
        pump_until([this] { return m_window.get_width() == 1920 && m_window.get_height() == 1080; });
        GLTest::TearDown();
    }
    Window& m_window = Window::get_instance();
};

TEST_F(WindowGLTest, SwitchingModesKeepsAndRestoresTheWindowedRectangle) {
    if (!m_window.is_fullscreen()) {
        GTEST_SKIP() << "no monitor to be fullscreen on";
    }
    const glm::ivec2 saved = m_window.get_windowed_size();
    // Asking for the mode already in use must not overwrite the remembered windowed size with that
    // of the screen.
    m_window.set_fullscreen(true, false);
    EXPECT_TRUE(m_window.is_fullscreen());
    EXPECT_EQ(m_window.get_windowed_size(), saved);

    m_window.set_fullscreen(false, true);
    EXPECT_FALSE(m_window.is_fullscreen());
    // The mode flag changes at once, but the size follows only when events are handled.
    EXPECT_TRUE(pump_until([&] { return glm::ivec2(m_window.get_width(), m_window.get_height()) == saved; }));
    m_window.set_fullscreen(false, true);
    EXPECT_EQ(m_window.get_windowed_size(), saved);
}

TEST_F(WindowGLTest, WindowedResizeIsHeldToSixteenByNine) {
    m_window.set_fullscreen(false, true);
    std::vector<glm::ivec2> reported;
    const int listener = m_window.get_resize_event().add([&](glm::ivec2 size) { reported.push_back(size); });
    m_window.set_size({1000, 1000});
    // 1000 * 9 / 16 is 562.5, cut to 562.
    const bool corrected = pump_until([&] { return m_window.get_height() == 562; });
    // The listener holds a reference to the local `reported`, so it is removed before an ASSERT
    // can leave the test.
    m_window.get_resize_event().remove(listener);
    ASSERT_TRUE(corrected) << m_window.get_width() << "x" << m_window.get_height();
    EXPECT_EQ(m_window.get_width(), 1000);
    ASSERT_FALSE(reported.empty());
    // Only the last report counts, since the uncorrected size may be reported before it.
    EXPECT_EQ(reported.back(), glm::ivec2(1000, 562));
    EXPECT_EQ(Graphics::get_instance().get_main_framebuffer().get_texture()->get_height(), 562);
}

TEST_F(WindowGLTest, SizesWithoutAreaAreRefused) {
    const glm::ivec2 before(m_window.get_width(), m_window.get_height());
    m_window.set_size({0, 0});
    // A size of (0, 0) is ignored silently; the three below warn once each.
    EXPECT_EQ(log().count(LOG_LEVEL_WARNING), 0u);
    for (const glm::ivec2 size : {glm::ivec2(-5, 100), glm::ivec2(100, 0), glm::ivec2(-1, -1)}) {
        m_window.set_size(size);
    }
    EXPECT_EQ(log().count(LOG_LEVEL_WARNING), 3u);
    // Lets a size that was wrongly passed on take effect before the comparison.
    glfwPollEvents();
    EXPECT_EQ(glm::ivec2(m_window.get_width(), m_window.get_height()), before);
}

TEST_F(WindowGLTest, MinimisedSizeReachesListenersAndTheRenderer) {
    std::vector<glm::ivec2> reported;
    const int listener = m_window.get_resize_event().add([&](glm::ivec2 size) { reported.push_back(size); });
    // Calls the handler directly, so the test needs no window manager that can minimise. The
    // second call puts the real size back for later tests.
    m_window._on_framebuffer_size(0, 0);
    EXPECT_EQ(Graphics::get_instance().get_main_framebuffer().get_texture()->get_width(), 0);
    m_window._on_framebuffer_size(1920, 1080);
    m_window.get_resize_event().remove(listener);
    EXPECT_EQ(reported, (std::vector<glm::ivec2>{{0, 0}, {1920, 1080}}));
    EXPECT_EQ(Graphics::get_instance().get_main_framebuffer().get_texture()->get_width(), 1920);
}

} // namespace
