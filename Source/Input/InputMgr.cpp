#include "Input/InputMgr.h"

#include "Input/GlfwInputDevice.h"

#include <GLFW/glfw3.h>

InputMgr& InputMgr::get_instance() {
    static InputMgr instance;
    return instance;
}

void InputMgr::_key_callback(GLFWwindow*, int key, int scancode, int action, int) {
    get_instance()._on_key(key, scancode, action);
}

void InputMgr::_mouse_button_callback(GLFWwindow*, int button, int action, int) {
    get_instance()._on_mouse_button(button, action);
}

void InputMgr::_cursor_pos_callback(GLFWwindow*, double x, double y) { get_instance()._on_cursor_pos(x, y); }

// Leaving only clears the flag, and m_mousePos keeps its last value. On entry the flag is set
// before the dispatch, so a listener already sees the cursor as inside.
void InputMgr::_cursor_enter_callback(GLFWwindow*, int entered) {
    InputMgr& input = get_instance();
    input.m_mouseInWindow = entered != 0;
    if (input.m_mouseInWindow) {
        input.m_cursorEntered.dispatch();
    }
}

void InputMgr::_window_focus_callback(GLFWwindow*, int focused) {
    if (focused) {
        get_instance().m_focusGained.dispatch();
    }
}

void InputMgr::_scroll_callback(GLFWwindow*, double xOffset, double yOffset) {
    get_instance().m_scroll = glm::dvec2(xOffset, yOffset);
}

void InputMgr::attach_window(GLFWwindow* window) {
    glfwSetKeyCallback(window, _key_callback);
    glfwSetCursorPosCallback(window, _cursor_pos_callback);
    glfwSetCursorEnterCallback(window, _cursor_enter_callback);
    glfwSetMouseButtonCallback(window, _mouse_button_callback);
    glfwSetScrollCallback(window, _scroll_callback);
    glfwSetWindowFocusCallback(window, _window_focus_callback);
    m_device = std::make_unique<GlfwInputDevice>(window);
}

void InputMgr::_on_key(int key, int scancode, int action) {
    if (m_hooks.m_windowEvent) {
        m_hooks.m_windowEvent(key, action, false);
    }
    // Recorded even while a text field holds the keyboard: a macro replays the lines typed into it.
    if (m_hooks.m_recordKey) {
        m_hooks.m_recordKey(key, scancode, action);
    }
    if (m_disabled) {
        return;
    }
    m_lastKey = key;
    // A release changes nothing here: the entry sees the key up at the next update.
    if (action == GLFW_PRESS) {
        m_keys.push_back({key, PRESSED});
    }
}

// Unlike keys, whose events wait for update, a button's event goes to its hook at once, for press
// and release both. Only the press enters the list.
void InputMgr::_on_mouse_button(int button, int action) {
    if (m_hooks.m_windowEvent) {
        m_hooks.m_windowEvent(button, action, true);
    }
    // The recorder hears buttons even while a text field holds the keyboard.
    if (m_hooks.m_recordMouse) {
        m_hooks.m_recordMouse(button, action);
    }
    if (m_disabled || (action != GLFW_PRESS && action != GLFW_RELEASE)) {
        return;
    }
    if (action == GLFW_PRESS) {
        m_mouseButtons.push_back({button, PRESSED});
    }
    if (m_hooks.m_mouseButtonEvent) {
        m_hooks.m_mouseButtonEvent(button, action == GLFW_PRESS ? PRESSED : RELEASED);
    }
}

void InputMgr::_on_cursor_pos(double x, double y) {
    if (m_disabled || !m_mouseInWindow) {
        return;
    }
    m_mousePos = glm::vec2(static_cast<float>(x), static_cast<float>(y));
    if (m_hooks.m_mouseMoveEvent) {
        m_hooks.m_mouseMoveEvent(x, y);
    }
}

// While disabled the entries freeze. A key held at disable and let go meanwhile still reads HELD
// inside the list, and the first update after enable turns it to RELEASED.
void InputMgr::update() {
    if (m_disabled) {
        return;
    }
    _advance_keys();
    _advance_buttons();
}

// Walks from the last entry to the first, so removing the current entry leaves the rest of the walk intact.
// Script handlers cannot reach the list: only the callbacks, during polling, add to it.
void InputMgr::_advance_keys() {
    // The event carries the state from before the step. For a key let go after one update, the
    // first update sends PRESSED and stores HELD, the second sends HELD and stores RELEASED, the
    // third sends RELEASED and erases. A tap that is over before the first update skips HELD.
    for (size_t i = m_keys.size(); i-- > 0;) {
        const TrackedInput entry = m_keys[i];
        if (m_hooks.m_keyEvent) {
            m_hooks.m_keyEvent(entry.code, entry.state);
        }
        if (entry.state == RELEASED) {
            m_keys.erase(m_keys.begin() + static_cast<std::ptrdiff_t>(i));
        } else if (!_is_key_down(entry.code)) {
            m_keys[i].state = RELEASED;
        } else {
            m_keys[i].state = HELD;
        }
    }
}

void InputMgr::_advance_buttons() {
    for (size_t i = m_mouseButtons.size(); i-- > 0;) {
        TrackedInput& entry = m_mouseButtons[i];
        if (entry.state == RELEASED) {
            m_mouseButtons.erase(m_mouseButtons.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            entry.state = _is_button_down(entry.code) ? HELD : RELEASED;
        }
    }
}

// A playing macro holds a key or button as surely as a hand does.
bool InputMgr::_is_key_down(int key) const {
    return (m_device && m_device->is_key_down(key)) ||
           (m_hooks.m_keyHeldByPlayback && m_hooks.m_keyHeldByPlayback(key));
}

bool InputMgr::_is_button_down(int button) const {
    return (m_device && m_device->is_button_down(button)) ||
           (m_hooks.m_heldByPlayback && m_hooks.m_heldByPlayback(button));
}

// States are compared exactly: key_down is false in the frame of the press, while the entry is
// PRESSED, and turns true after the next update if the key is still down.
bool InputMgr::_query(const std::vector<TrackedInput>& list, int code, KeyState state) const {
    if (m_disabled) {
        return false;
    }
    for (const TrackedInput& entry : list) {
        if (entry.code == code) {
            return entry.state == state;
        }
    }
    return false;
}

bool InputMgr::key_pressed(int key) const { return _query(m_keys, key, PRESSED); }
bool InputMgr::key_down(int key) const { return _query(m_keys, key, HELD); }
bool InputMgr::key_released(int key) const { return _query(m_keys, key, RELEASED); }
bool InputMgr::mouse_pressed(int button) const { return _query(m_mouseButtons, button, PRESSED); }
bool InputMgr::mouse_down(int button) const { return _query(m_mouseButtons, button, HELD); }
bool InputMgr::mouse_released(int button) const { return _query(m_mouseButtons, button, RELEASED); }

void InputMgr::reset() {
    m_keys.clear();
    m_mouseButtons.clear();
    m_scroll = glm::dvec2(0.0);
    m_mousePos = glm::vec2(0.0f);
    // Cursor moves are dropped from here until the next enter event sets the flag again.
    m_mouseInWindow = false;
    m_disabled = false;
    m_lastKey = 0;
}

const std::vector<std::pair<std::string, int>>& InputMgr::get_key_constants() {
    static const std::vector<std::pair<std::string, int>> constants = [] {
        std::vector<std::pair<std::string, int>> list;
        // GLFW's codes for letters and digits equal their ASCII codes, so the character gives both
        // name and code: "A" is 65 and "0" is 48.
        for (char c = 'A'; c <= 'Z'; ++c) {
            list.emplace_back(std::string(1, c), c);
        }
        for (char c = '0'; c <= '9'; ++c) {
            list.emplace_back(std::string(1, c), c);
        }
        list.insert(list.end(), {{" ", GLFW_KEY_SPACE},
                                 {"up", GLFW_KEY_UP},
                                 {"down", GLFW_KEY_DOWN},
                                 {"left", GLFW_KEY_LEFT},
                                 {"right", GLFW_KEY_RIGHT},
                                 {"shift", GLFW_KEY_LEFT_SHIFT},
                                 {"rshift", GLFW_KEY_RIGHT_SHIFT}});
        return list;
    }();
    return constants;
}
