// The real engine under Xvfb: a fixture level drawn through the loading screen and read back pixel by pixel,
// the minimised frame, and the program's exit code after its window is closed.
#include "GLTestContext.h"

#include "Core/LevelMgr.h"
#include "Core/Log.h"
#include "Graphics/Graphics.h"
#include "Graphics/TextureMgr.h"

#include <GLFW/glfw3.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace {

using gl_test::read_pixel;

constexpr glm::ivec3 BACKGROUND(238, 177, 120);

// Runs the real loop for `frames` updates with a clock that moves 1/30 s per reading.
void run_frames(Engine& engine, int frames) {
    double now = 0.0;
    int readings = 0;
    engine.set_clock([&] {
        if (++readings > frames) {
            engine.quit();
        }
        return now += 1.0 / 30.0;
    });
    engine.m_running = true;
    engine.run();
    engine.set_clock(nullptr);
    engine.m_running = true;
}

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
    ASSERT_EQ(Window::get_instance().get_width(), 1920);
    ASSERT_EQ(Window::get_instance().get_height(), 1080);
    LevelMgr::set_data_folder("tests/Graphics/fixtures");
    engine.m_gameSpace.get_level_mgr()->load(true, "SpriteFixture");
    run_frames(engine, 12);
    LevelMgr::set_data_folder("Data");

    EXPECT_FALSE(TextureMgr::get_instance().is_preloading());
    EXPECT_FALSE(engine.m_gameSpace.is_paused());
    EXPECT_TRUE(engine.m_gameSpace.is_rendering_enabled());
    EXPECT_EQ(engine.m_gameSpace.get_level_mgr()->get_current_level(), "SpriteFixture");

    const auto check_frame = [&] {
        expect_colour({960, 100}, BACKGROUND, "background");
        expect_colour({100, 540}, BACKGROUND, "background");
        expect_colour({240, 540}, {51, 153, 102}, "colour-only sprite");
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
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        Graphics::get_instance().draw_fullscreen_texture(Graphics::get_instance().get_main_framebuffer().get_texture());
        glReadBuffer(GL_BACK);
        check_frame();
    }
}

TEST_F(EngineGLTest, MinimisedWindowOnlyPollsEvents) {
    Engine& engine = Engine::get_instance();
    Window& window = Window::get_instance();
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
    write_file(folder.path() / "broken.png", "not an image");
    EXPECT_FALSE(engine.set_cursor(folder.str() + "missing.png"));
    EXPECT_FALSE(engine.set_cursor(folder.str() + "broken.png"));
    EXPECT_EQ(log().count(LOG_LEVEL_WARNING), 2u);
    EXPECT_TRUE(engine.set_cursor("Assets/Textures/UI_Concepts_GreenCursor_32by32.png"));
    EXPECT_EQ(log().count(LOG_LEVEL_WARNING), 2u);
}

TEST_F(EngineGLTest, ProgramExitsWithZeroWhenItsWindowIsClosed) {
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "Quillmoor";
    if (!std::filesystem::exists(program) || std::system("python3 -c 'import ctypes' 2>/dev/null") != 0) {
        GTEST_SKIP() << "needs the built program and python3";
    }
    TempFolder home;
    const std::string homeVariable = "HOME=" + home.str();
    const std::string documentsVariable = "XDG_DOCUMENTS_DIR=" + home.str() + "Documents";
    std::vector<std::string> variables = {homeVariable, documentsVariable};
    for (char** entry = environ; *entry; ++entry) {
        const std::string variable = *entry;
        if (variable.rfind("HOME=", 0) != 0 && variable.rfind("XDG_DOCUMENTS_DIR=", 0) != 0) {
            variables.push_back(variable);
        }
    }
    std::vector<char*> environment;
    for (std::string& variable : variables) {
        environment.push_back(variable.data());
    }
    environment.push_back(nullptr);
    std::string path = program.string();
    char* arguments[] = {path.data(), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, path.c_str(), nullptr, nullptr, arguments, environment.data()), 0);

    // Closed once the logo level shows, behind the loading screen.
    const std::filesystem::path logFile = home.path() / "Documents/My Games/Quillmoor/Console.log";
    const auto shown = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (read_file(logFile).find("Level \"VellicorLogo\" was loaded") == std::string::npos &&
           std::chrono::steady_clock::now() < shown) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    const std::string close = "python3 tests/Graphics/close_window.py " + std::to_string(pid) + " 30";
    EXPECT_EQ(std::system(close.c_str()), 0) << "the program's window never showed";
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            FAIL() << "the program did not end after its window was closed";
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const std::string log = read_file(logFile);
    EXPECT_NE(log.find("Level \"VellicorLogo\" was loaded"), std::string::npos) << log;
    EXPECT_NE(log.find("Shutting down Engine"), std::string::npos) << log;
}

} // namespace
