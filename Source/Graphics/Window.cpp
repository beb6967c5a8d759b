/*
 * Opens the GLFW window, makes its OpenGL context ready for drawing and moves the window between
 * windowed and fullscreen. Size changes are only requested here; GLFW reports the outcome through
 * the framebuffer callback, which stores the new size and passes it on. The windowed position and
 * size are saved before going fullscreen, so that leaving it can restore them. Without a window
 * the mode, size and cursor calls do nothing, and terminate returns the object to a state from
 * which init_window can run again.
 */
#include "Graphics/Window.h"

#include "Core/EngineState.h"
#include "Core/Log.h"
#include "Graphics/Camera.h"
#include "Graphics/Graphics.h"
#include "Platform/WindowManager.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <algorithm>
#include <cstdio>
#include <iostream>

namespace {

constexpr int START_WIDTH = 1920;
constexpr int START_HEIGHT = 1080;
constexpr float LOCKED_ASPECT = 16.0f / 9.0f;

void on_glfw_error(int, const char* description) { std::cerr << "GLFW error: " << description << "\n"; }

// GLFW takes plain functions, so the window's user pointer leads back to the object; it is null
// until init_window sets it, and such an event is ignored.
void on_framebuffer_size(GLFWwindow* handle, int width, int height) {
    if (auto* window = static_cast<Window*>(glfwGetWindowUserPointer(handle))) {
        window->_on_framebuffer_size(width, height);
    }
}

// Only asks the engine to quit; the GLFW window stays valid until terminate destroys it.
void on_close(GLFWwindow*) { EngineState::get_instance().quit(); }

} // namespace

Window& Window::get_instance() {
    static Window instance;
    return instance;
}

bool Window::init_window(const std::string& title, bool lockAspect) {
    // The size callback is installed only after the window exists, so the starting size is
    // recorded here.
    m_width = START_WIDTH;
    m_height = START_HEIGHT;
    m_lockedAspect = lockAspect ? LOCKED_ASPECT : 0.0f;
    // Installed before glfwInit so that the reason an init fails (no display) is told too.
    glfwSetErrorCallback(on_glfw_error);
    if (!m_glfwInitialized) {
        if (glfwInit() != GLFW_TRUE) {
            std::printf("GLFW init has failed\n");
            std::fflush(stdout);
            return false;
        }
        m_glfwInitialized = true;
    }
    // Hints stay set between window creations; the reset gives a repeated init the same starting
    // point.
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 4);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 5);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
    glfwWindowHint(GLFW_DOUBLEBUFFER, GLFW_TRUE);
    glfwWindowHint(GLFW_RED_BITS, 8);
    glfwWindowHint(GLFW_GREEN_BITS, 8);
    glfwWindowHint(GLFW_BLUE_BITS, 8);
    glfwWindowHint(GLFW_ALPHA_BITS, 8);
    glfwWindowHint(GLFW_RESIZABLE, GLFW_FALSE);
    // A fullscreen window that loses the focus is iconified, which only a window manager can do.
    glfwWindowHint(GLFW_AUTO_ICONIFY, window_manager_answers() ? GLFW_TRUE : GLFW_FALSE);
    m_handle = glfwCreateWindow(START_WIDTH, START_HEIGHT, title.c_str(), nullptr, nullptr);
    if (!m_handle) {
        LOG_ERROR("GLFW unable to create OpenGL context - abort program");
        // From here on every failure goes through terminate, so that no half-built window or
        // running GLFW is left for the next init.
        terminate();
        return false;
    }
    glfwMakeContextCurrent(m_handle);
    glfwSetFramebufferSizeCallback(m_handle, on_framebuffer_size);
    glfwSetWindowCloseCallback(m_handle, on_close);
    glfwSetWindowUserPointer(m_handle, this);
    glfwSetInputMode(m_handle, GLFW_CURSOR, GLFW_CURSOR_NORMAL);

    // Must be set before glewInit: it makes GLEW load entry points that the driver's extension
    // list does not announce. The context has to be current by then as well.
    glewExperimental = GL_TRUE;
    if (const GLenum error = glewInit(); error != GLEW_OK) {
        LOG_ERROR("Unable to initialize GLEW - error: ", reinterpret_cast<const char*>(glewGetErrorString(error)));
        terminate();
        return false;
    }
    // glewInit can leave a harmless error from its extension probing behind.
    while (glGetError() != GL_NO_ERROR) {
    }
    if (!GLEW_VERSION_4_5) {
        LOG_ERROR("Driver doesn't support OpenGL 4.5 - abort program");
        terminate();
        return false;
    }
    LOG_INFO("Using glew version: ", reinterpret_cast<const char*>(glewGetString(GLEW_VERSION)));
    LOG_INFO("Driver supports OpenGL 4.5");
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &m_maxSize);
    // 2D texturing needs no switch in the core profile (glEnable(GL_TEXTURE_2D) is an error there).
    glEnable(GL_BLEND);
    // Ordinary alpha blending: a source alpha of 0.25 gives a quarter of the new colour plus three
    // quarters of the old.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glfwSwapInterval(1);
    return true;
}

// The context dies with the window, which goes before GLFW itself. Each part is tested first, so
// the call also suits a partly finished init and may be repeated.
void Window::terminate() {
    if (m_handle) {
        glfwDestroyWindow(m_handle);
        m_handle = nullptr;
    }
    if (m_glfwInitialized) {
        glfwTerminate();
        m_glfwInitialized = false;
    }
    m_maxSize = 0;
}

// GLFW gives a monitor only for a fullscreen window, so the mode is asked for each time and no
// flag can fall out of step.
bool Window::is_fullscreen() const { return m_handle && glfwGetWindowMonitor(m_handle) != nullptr; }

void Window::set_size(glm::ivec2 size) {
    // A size of 0x0 is ignored silently, while 0x600 or a negative side is refused with a warning.
    if (size == glm::ivec2(0)) {
        return;
    }
    if (size.x <= 0 || size.y <= 0) {
        LOG_WARNING("Refused window size ", size.x, "x", size.y, ": both sides must be above 0");
        return;
    }
    if (!m_handle) {
        return;
    }
    if (m_maxSize > 0) {
        // Each side is clamped on its own, so the shape can change: with a limit of 16384,
        // 20000x5000 becomes 16384x5000.
        size = glm::min(size, glm::ivec2(m_maxSize));
    }
    if (is_fullscreen()) {
        _go_fullscreen(size.x, size.y);
        return;
    }
    int x = 0;
    int y = 0;
    glfwGetWindowPos(m_handle, &x, &y);
    // A null monitor means windowed; passing the current position back keeps the window where it
    // is, and the refresh rate is ignored in this mode.
    glfwSetWindowMonitor(m_handle, nullptr, x, y, size.x, size.y, 0);
}

void Window::set_fullscreen(bool on, bool useWindowSize) {
    if (!m_handle || is_fullscreen() == on) {
        return;
    }
    if (!on) {
        glfwSetWindowMonitor(m_handle, nullptr, m_windowedPos.x, m_windowedPos.y, m_windowedSize.x,
                             m_windowedSize.y, 0);
        return;
    }
    _save_windowed_rect();
    // Either the window's present size is kept as the fullscreen resolution, or, further down, the
    // monitor's current video mode is taken over unchanged.
    if (useWindowSize) {
        _go_fullscreen(m_width, m_height);
        return;
    }
    GLFWmonitor* monitor = glfwGetPrimaryMonitor();
    const GLFWvidmode* mode = monitor ? glfwGetVideoMode(monitor) : nullptr;
    if (!mode) {
        LOG_WARNING("No monitor to go fullscreen on: the window stays windowed");
        return;
    }
    glfwSetWindowMonitor(m_handle, monitor, 0, 0, mode->width, mode->height, mode->refreshRate);
}

void Window::_go_fullscreen(int width, int height) {
    if (!m_handle) {
        return;
    }
    // When already fullscreen, saving again would overwrite the windowed rectangle with the
    // fullscreen one, and leaving fullscreen could no longer restore it.
    if (!is_fullscreen()) {
        _save_windowed_rect();
    }
    GLFWmonitor* monitor = glfwGetPrimaryMonitor();
    const GLFWvidmode* mode = monitor ? glfwGetVideoMode(monitor) : nullptr;
    if (!mode) {
        LOG_WARNING("No monitor to go fullscreen on: the window stays windowed");
        return;
    }
    glfwSetWindowMonitor(m_handle, monitor, 0, 0, width, height, mode->refreshRate);
}

void Window::_save_windowed_rect() {
    glfwGetWindowPos(m_handle, &m_windowedPos.x, &m_windowedPos.y);
    m_windowedSize = {m_width, m_height};
}

void Window::_on_framebuffer_size(int width, int height) {
    // Stored before the dispatch, so listeners that call get_width or get_height see the new size.
    m_width = width;
    m_height = height;
    if (m_handle && !is_fullscreen() && m_lockedAspect != 0.0f && width > 0 && height > 0 &&
        static_cast<float>(width) / static_cast<float>(height) != m_lockedAspect) {
        // Width leads and height follows, rounded down: at 16:9, 1000x700 asks for 1000x562. That
        // size still misses the exact ratio, but yields 562 again, so the correction ends there.
        const int lockedHeight = static_cast<int>(static_cast<float>(width) / m_lockedAspect);
        // The window reports the corrected size through a later callback; an unchanged size is not asked again.
        if (lockedHeight != height) {
            set_size({width, lockedHeight});
        }
    }
    m_resizeEvent.dispatch({m_width, m_height});
    Camera::set_all_dirty();
    Graphics::get_instance().create_framebuffers();
}

void Window::hide_mouse() {
    if (m_handle) {
        glfwSetInputMode(m_handle, GLFW_CURSOR, GLFW_CURSOR_DISABLED);
    }
}

void Window::show_mouse() {
    if (m_handle) {
        glfwSetInputMode(m_handle, GLFW_CURSOR, GLFW_CURSOR_NORMAL);
    }
}
