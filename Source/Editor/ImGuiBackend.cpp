/*
 * Starts Dear ImGui's two back ends once and chains the window's input callbacks: each one first
 * runs the callback it displaced, then records the event in s_input. new_frame hands that record
 * to Dear ImGui after both back ends have begun their frame, and render draws the finished data.
 * Until init has been given a window, new_frame and render do nothing.
 */
#include "Editor/ImGuiBackend.h"

#include <imgui.h>
#include <backends/imgui_impl_glfw.h>
#include <backends/imgui_impl_opengl3.h>
#include <GLFW/glfw3.h>

namespace {

// The callbacks installed before ours, called first, as the window library would have.
struct Previous {
    GLFWkeyfun key = nullptr;
    GLFWcharfun character = nullptr;
    GLFWmousebuttonfun button = nullptr;
    GLFWcursorposfun cursorPos = nullptr;
    GLFWcursorenterfun cursorEnter = nullptr;
    GLFWscrollfun scroll = nullptr;
    GLFWwindowfocusfun focus = nullptr;
};
// Global because GLFW takes plain function pointers, so the lambdas below cannot capture what they
// replaced.
Previous g_previous;

template <class Callback, class... Args>
void pass_on(Callback previous, GLFWwindow* window, Args... args) {
    // GLFW returns null when no callback was installed before, so an empty slot is normal.
    if (previous) {
        previous(window, args...);
    }
}

} // namespace

void ImGuiBackend::init(GLFWwindow* window) {
    // A second start would store our own callbacks as the previous ones, and each event would then
    // call itself without end.
    if (s_running || !window) {
        return;
    }
    // The false keeps this back end from installing its own callbacks, which would deliver events
    // a second time.
    ImGui_ImplGlfw_InitForOpenGL(window, false);
    ImGui_ImplOpenGL3_Init("#version 130");
    s_window = window;
    _install_callbacks(window);
    double x = 0.0;
    double y = 0.0;
    // GLFW reports the cursor only when it moves, so the starting position is asked for once.
    glfwGetCursorPos(window, &x, &y);
    s_input.on_cursor_pos(x, y);
    s_running = true;
}

void ImGuiBackend::_install_callbacks(GLFWwindow* window) {
    g_previous.key = glfwSetKeyCallback(window, [](GLFWwindow* w, int key, int scancode, int action, int mods) {
        pass_on(g_previous.key, w, key, scancode, action, mods);
        s_input.on_key(key, action);
    });
    g_previous.character = glfwSetCharCallback(window, [](GLFWwindow* w, unsigned int codepoint) {
        pass_on(g_previous.character, w, codepoint);
        s_input.on_char(codepoint);
    });
    g_previous.button = glfwSetMouseButtonCallback(window, [](GLFWwindow* w, int button, int action, int mods) {
        pass_on(g_previous.button, w, button, action, mods);
        s_input.on_mouse_button(button, action);
    });
    g_previous.cursorPos = glfwSetCursorPosCallback(window, [](GLFWwindow* w, double x, double y) {
        pass_on(g_previous.cursorPos, w, x, y);
        s_input.on_cursor_pos(x, y);
    });
    g_previous.cursorEnter = glfwSetCursorEnterCallback(window, [](GLFWwindow* w, int entered) {
        pass_on(g_previous.cursorEnter, w, entered);
        s_input.on_cursor_enter(entered != 0);
    });
    g_previous.scroll = glfwSetScrollCallback(window, [](GLFWwindow* w, double x, double y) {
        pass_on(g_previous.scroll, w, x, y);
        s_input.on_scroll(x, y);
    });
    g_previous.focus = glfwSetWindowFocusCallback(window, [](GLFWwindow* w, int focused) {
        pass_on(g_previous.focus, w, focused);
        s_input.on_focus(focused != 0);
    });
}

void ImGuiBackend::new_frame() {
    if (!s_running) {
        return;
    }
    ImGui_ImplOpenGL3_NewFrame();
    // Display size, time and the cursor's shape; what it reads of the mouse is replaced by what the callbacks said.
    ImGui_ImplGlfw_NewFrame();
    // Has to follow the GLFW back end's frame start, or that would overwrite the mouse state
    // written here.
    s_input.apply(ImGui::GetIO(), glfwGetWindowAttrib(s_window, GLFW_FOCUSED) != 0);
}

void ImGuiBackend::render(ImDrawData* data) {
    if (s_running && data) {
        ImGui_ImplOpenGL3_RenderDrawData(data);
    }
}
