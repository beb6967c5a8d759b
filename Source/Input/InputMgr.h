// InputMgr: the keyboard, mouse-button, cursor and scroll state of the frame. The window's callbacks feed it
// during event polling; update, the last step of a frame, advances every key and button (pressed, held,
// released) and sends the frame's key events. A function-local singleton built on first use; main thread only.
#pragma once

#include "Core/Delegate.h"
#include "Input/IInputDevice.h"
#include "Input/InputHooks.h"

#include <glm/vec2.hpp>

#include <memory>
#include <string>
#include <utility>
#include <vector>

struct GLFWwindow;
namespace glue {
class State;
}

enum KeyState : int {
    RELEASED = 0,   // came up; the entry goes at the next update
    PRESSED = 1,    // went down since the last update
    HELD = 2,       // was still down at an update
};

struct TrackedInput {
    int code = 0;   // GLFW key code or mouse-button number
    KeyState state = PRESSED;
};

class InputMgr {
public:
    static InputMgr& get_instance();

    // Window callbacks with GLFW's signatures; the window argument is ignored.
    static void _key_callback(GLFWwindow* window, int key, int scancode, int action, int mods);
    static void _mouse_button_callback(GLFWwindow* window, int button, int action, int mods);
    static void _cursor_pos_callback(GLFWwindow* window, double x, double y);
    static void _cursor_enter_callback(GLFWwindow* window, int entered);
    static void _scroll_callback(GLFWwindow* window, double xOffset, double yOffset);
    static void _window_focus_callback(GLFWwindow* window, int focused);

    // Installs the six callbacks on `window` (key, cursor position, cursor enter, mouse button, scroll, focus) and
    // lets the window answer whether a key or button is down. The window is not owned.
    void attach_window(GLFWwindow* window);

    // Advances every key and button by one frame and sends the key events; nothing while disabled.
    void update();

    // First tracked entry of the code decides; false while disabled or when the code is not tracked.
    bool key_pressed(int key) const;
    bool key_down(int key) const;       // held
    bool key_released(int key) const;
    bool mouse_pressed(int button) const;
    bool mouse_down(int button) const;  // held
    bool mouse_released(int button) const;

    // A text field holding the keyboard mutes the game's input while it is active.
    void disable() { m_disabled = true; }
    void enable() { m_disabled = false; }
    bool is_disabled() const { return m_disabled; }

    // The engine clears the scroll just before it polls the window, so it holds only this frame's scrolling.
    void clear_scroll() { m_scroll = glm::dvec2(0.0); }

    const glm::vec2& get_mouse_pos() const { return m_mousePos; }   // window pixels, origin top-left
    const glm::dvec2& get_scroll() const { return m_scroll; }
    bool is_mouse_in_window() const { return m_mouseInWindow; }
    int get_last_key() const { return m_lastKey; }
    const std::vector<TrackedInput>& get_keys() const { return m_keys; }   // in order of arrival
    Delegate<>& get_cursor_entered() { return m_cursorEntered; }           // dispatched on every entry
    // Dispatched each time the window gains the keyboard focus: a window that fills the screen is never
    // entered by the cursor, but it is focused again when the user comes back to it.
    Delegate<>& get_focus_gained() { return m_focusGained; }

    InputHooks& get_hooks() { return m_hooks; }
    void set_device(std::unique_ptr<IInputDevice> device) { m_device = std::move(device); }

    // Forgets every tracked key and button, the cursor, scroll and last key, and enables input again; the
    // cursor-entered listeners, the hooks and the device stay. Tests start from here.
    void reset();

    // The "Key" names scripts use and their GLFW key codes, in the order scripts receive them.
    static const std::vector<std::pair<std::string, int>>& get_key_constants();
    // Binds the Lua usertype "Input" and the table "Key" (its binder is in the Lua binder list).
    static void register_types(glue::State& lua);

private:
    InputMgr() = default;

    void _on_key(int key, int scancode, int action);
    void _on_mouse_button(int button, int action);
    void _on_cursor_pos(double x, double y);
    void _advance_keys();
    void _advance_buttons();
    bool _is_key_down(int key) const;
    bool _is_button_down(int button) const;
    bool _query(const std::vector<TrackedInput>& list, int code, KeyState state) const;

    std::vector<TrackedInput> m_keys;           // a code may appear more than once
    std::vector<TrackedInput> m_mouseButtons;
    glm::dvec2 m_scroll{0.0};
    glm::vec2 m_mousePos{0.0f};
    bool m_mouseInWindow = false;
    Delegate<> m_cursorEntered;
    Delegate<> m_focusGained;
    bool m_disabled = false;
    int m_lastKey = 0;                          // key of the last key event received while enabled

    InputHooks m_hooks;
    std::unique_ptr<IInputDevice> m_device;     // none: nothing is down
};
