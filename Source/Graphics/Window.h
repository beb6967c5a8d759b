// Window: the program's one GLFW window and its OpenGL 4.5 core context. Switches between windowed and
// fullscreen, resizes on request, keeps the framebuffer size every drawing part reads, and tells the rest of
// the system when it changes. Singleton, created on first use; terminate ends GLFW (Engine::shutdown, after
// every GL object is released).
#pragma once

#include "Core/Delegate.h"

#include <glm/glm.hpp>

#include <string>

struct GLFWwindow;

class Window {
public:
    static Window& get_instance();

    // Creates window and context; false (with the reason logged) when GLFW, the window, GLEW or the
    // OpenGL 4.5 check fails.
    bool init_window(const std::string& title, bool lockAspect);
    // Destroys the window and terminates GLFW; a later init_window starts again.
    void terminate();

    // A size with a component of 0 or less is refused; larger than the GPU's texture limit is clamped.
    void set_size(glm::ivec2 size);
    void set_fullscreen(bool on, bool useWindowSize);
    void _go_fullscreen(int width, int height);
    bool is_fullscreen() const;
    // The cursor captured (hidden, unbounded motion) or shown again; nothing without a window.
    void hide_mouse();
    void show_mouse();

    int get_width() const { return m_width; }
    int get_height() const { return m_height; }
    GLFWwindow* get_handle() const { return m_handle; }
    Delegate<glm::ivec2>& get_resize_event() { return m_resizeEvent; }
    float get_locked_aspect() const { return m_lockedAspect; }
    glm::ivec2 get_windowed_pos() const { return m_windowedPos; }
    glm::ivec2 get_windowed_size() const { return m_windowedSize; }

    // The framebuffer-size callback's work: store, keep the aspect, tell listeners, cameras and renderer.
    void _on_framebuffer_size(int width, int height);

private:
    Window() = default;
    void _save_windowed_rect();

    GLFWwindow* m_handle = nullptr;
    int m_width = 0;             // framebuffer pixels; 0 while minimised
    int m_height = 0;
    float m_lockedAspect = 0.0f; // width / height held by windowed resizes; 0: not locked
    glm::ivec2 m_windowedPos{0};
    glm::ivec2 m_windowedSize{0};
    Delegate<glm::ivec2> m_resizeEvent;
    int m_maxSize = 0;           // largest texture side the GPU takes; 0 before a context exists
    bool m_glfwInitialized = false;
};
