// The editor in the real engine under Xvfb: its windows drawn at their places over the game, the light scheme
// while a level runs and the console's inverted colours, read back from the main framebuffer.
#include "Editor/Console/ConsoleWindow.h"
#include "Editor/Windows/EditorWindow.h"
#include "Editor/LevelEditor.h"
#include "Graphics/GLTestContext.h"
#include "Graphics/Window.h"
#include "Input/InputMgr.h"

#include <GLFW/glfw3.h>

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using gl_test::read_pixel;
using gl_test::run_frames;

glm::ivec3 style_colour(ImGuiCol colour) {
    const ImVec4 c = ImGui::GetStyle().Colors[colour];
    return glm::ivec3(glm::round(glm::vec3(c.x, c.y, c.z) * 255.0f));
}

bool near(glm::ivec3 a, glm::ivec3 b) {
    const glm::ivec3 d = glm::abs(a - b);
    return std::max({d.r, d.g, d.b}) <= 2;
}

// Whether a title bar of the current scheme (focused or not) covers the pixel.
void expect_title_bar(glm::ivec2 pixel, const char* what) {
    const glm::ivec3 actual = read_pixel(pixel.x, pixel.y);
    EXPECT_TRUE(near(actual, style_colour(ImGuiCol_TitleBg)) || near(actual, style_colour(ImGuiCol_TitleBgActive)))
        << what << " at (" << pixel.x << ", " << pixel.y << "): (" << actual.r << ", " << actual.g << ", "
        << actual.b << ")";
}

// Whether any pixel of the rectangle (window pixels, origin top-left) passes the test.
bool any_pixel(glm::ivec2 from, glm::ivec2 to, const std::function<bool(glm::ivec3)>& test) {
    const glm::ivec2 size = to - from;
    std::vector<unsigned char> rgb(static_cast<size_t>(size.x * size.y * 3));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(from.x, Window::get_instance().get_height() - to.y, size.x, size.y, GL_RGB, GL_UNSIGNED_BYTE,
                 rgb.data());
    for (size_t i = 0; i < rgb.size(); i += 3) {
        if (test({rgb[i], rgb[i + 1], rgb[i + 2]})) {
            return true;
        }
    }
    return false;
}

class EditorGLTest : public gl_test::GLTest {
protected:
    void TearDown() override {
        LevelEditor& editor = LevelEditor::get_instance();
        editor.stop_level();
        editor.set_active(false);
        editor.get_window("Console")->close();
        gl_test::GLTest::TearDown();
    }
};

TEST_F(EditorGLTest, WindowsOverTheGameAndTheLightSchemeWhileRunning) {
    Engine& engine = Engine::get_instance();
    LevelEditor& editor = LevelEditor::get_instance();
    ASSERT_TRUE(g_editorInitialized);
    const int w = Window::get_instance().get_width();
    editor.set_active(true);
    editor.get_window("Console")->open();
    run_frames(engine, 3);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, Graphics::get_instance().get_main_framebuffer().get_id());
    {
        SCOPED_TRACE("editing: the dark scheme");
        EXPECT_EQ(style_colour(ImGuiCol_WindowBg), glm::ivec3(15, 15, 15));
        // The console (0, 0) lies under the Properties window (0, 20), drawn after it.
        expect_title_bar({150, 5}, "Console");
        expect_title_bar({150, 28}, "Properties");
        expect_title_bar({w - 100, 28}, "Hierarchy");
        expect_title_bar({w - 100, 428}, "History");
    }

    editor.run_level();
    const std::shared_ptr<ConsoleWindow> console = editor.get_console_window().lock();
    // Long enough to reach out from under the Properties window.
    console->add_line(0, "{FF0000}" + std::string(90, 'X'));
    run_frames(engine, 3);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, Graphics::get_instance().get_main_framebuffer().get_id());
    {
        SCOPED_TRACE("running: the light scheme, the console inverted");
        EXPECT_EQ(style_colour(ImGuiCol_WindowBg), glm::ivec3(240, 240, 240));
        expect_title_bar({w - 100, 28}, "Hierarchy");
        // The message region: 680 x 318 pixels from y 54, its left part under the Properties window.
        const auto cyan = [](glm::ivec3 c) { return c.r < 80 && c.g > 180 && c.b > 180; };
        EXPECT_TRUE(any_pixel({310, 54}, {680, 372}, cyan)) << "no cyan text in the console";
        const auto red = [](glm::ivec3 c) { return c.r > 180 && c.g < 80 && c.b < 80; };
        EXPECT_FALSE(any_pixel({310, 54}, {680, 372}, red));
    }
}

// The hidden editor's console shows the pointer while it is open and gives back the mode it found (a menu's
// pointer, or the game's captured one) when it closes.
TEST_F(EditorGLTest, ClosingTheConsoleGivesBackTheCursorItFound) {
    Engine& engine = Engine::get_instance();
    GLFWwindow* handle = Window::get_instance().get_handle();
    const std::shared_ptr<EditorWindow> console = LevelEditor::get_instance().get_window("Console");
    const auto press_grave = [&engine] {
        ImGui::ClearActiveID(); // as a click outside the console's field does
        run_frames(engine, 2);
        InputMgr::_key_callback(nullptr, GLFW_KEY_GRAVE_ACCENT, 0, GLFW_PRESS, 0);
        run_frames(engine, 1);
        InputMgr::_key_callback(nullptr, GLFW_KEY_GRAVE_ACCENT, 0, GLFW_RELEASE, 0);
        run_frames(engine, 1);
    };
    for (const int mode : {GLFW_CURSOR_NORMAL, GLFW_CURSOR_DISABLED}) {
        SCOPED_TRACE(mode);
        glfwSetInputMode(handle, GLFW_CURSOR, mode);
        press_grave();
        ASSERT_TRUE(console->is_open());
        EXPECT_EQ(glfwGetInputMode(handle, GLFW_CURSOR), GLFW_CURSOR_NORMAL);
        press_grave();
        ASSERT_FALSE(console->is_open());
        EXPECT_EQ(glfwGetInputMode(handle, GLFW_CURSOR), mode);
    }
    glfwSetInputMode(handle, GLFW_CURSOR, GLFW_CURSOR_NORMAL);
}

} // namespace
