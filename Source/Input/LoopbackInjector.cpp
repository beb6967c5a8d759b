#include "Input/LoopbackInjector.h"

#include "Graphics/Window.h"
#include "Input/InputMgr.h"

#include <GLFW/glfw3.h>

#include <cstring>

namespace {

// What the window library calls for an event now: the callbacks last installed on the window (the editor's
// Dear ImGui back end, passing each event on to the input manager's), or the input manager's own when there is
// no window. GLFW tells a callback only by replacing it, so each is put straight back.
struct WindowCallbacks {
    GLFWkeyfun key = InputMgr::_key_callback;
    GLFWcharfun character = nullptr;
    GLFWmousebuttonfun button = InputMgr::_mouse_button_callback;
    GLFWcursorposfun cursorPos = InputMgr::_cursor_pos_callback;
    GLFWcursorenterfun cursorEnter = InputMgr::_cursor_enter_callback;
};

template <class Callback, class Set>
Callback current(GLFWwindow* window, Set set) {
    const Callback callback = set(window, nullptr);
    set(window, callback);
    return callback;
}

WindowCallbacks window_callbacks(GLFWwindow* window) {
    WindowCallbacks callbacks;
    if (window) {
        callbacks.key = current<GLFWkeyfun>(window, glfwSetKeyCallback);
        callbacks.character = current<GLFWcharfun>(window, glfwSetCharCallback);
        callbacks.button = current<GLFWmousebuttonfun>(window, glfwSetMouseButtonCallback);
        callbacks.cursorPos = current<GLFWcursorposfun>(window, glfwSetCursorPosCallback);
        callbacks.cursorEnter = current<GLFWcursorenterfun>(window, glfwSetCursorEnterCallback);
    }
    return callbacks;
}

// The character a US keyboard types with `key`, or 0 for a key that types none.
unsigned int typed_character(int key, bool shift) {
    if (key >= GLFW_KEY_A && key <= GLFW_KEY_Z) {
        return static_cast<unsigned int>(key - GLFW_KEY_A + (shift ? 'A' : 'a'));
    }
    if (key >= GLFW_KEY_0 && key <= GLFW_KEY_9) {
        return static_cast<unsigned int>(shift ? ")!@#$%^&*("[key - GLFW_KEY_0] : key);
    }
    if (key >= GLFW_KEY_KP_0 && key <= GLFW_KEY_KP_9) {
        return static_cast<unsigned int>('0' + key - GLFW_KEY_KP_0);
    }
    static const char plain[] = " ',-./;=[\\]`";
    static const char shifted[] = " \"<_>?:+{|}~";
    const char* at = key > 0 && key < 128 ? std::strchr(plain, key) : nullptr;
    if (at && *at) {
        return static_cast<unsigned char>(shift ? shifted[at - plain] : *at);
    }
    switch (key) {
    case GLFW_KEY_KP_DECIMAL: return '.';
    case GLFW_KEY_KP_DIVIDE: return '/';
    case GLFW_KEY_KP_MULTIPLY: return '*';
    case GLFW_KEY_KP_SUBTRACT: return '-';
    case GLFW_KEY_KP_ADD: return '+';
    case GLFW_KEY_KP_EQUAL: return '=';
    default: return 0;
    }
}

} // namespace

bool LoopbackInjector::inject_key(int key, int action) {
    if (key < GLFW_KEY_SPACE || key > GLFW_KEY_LAST || action < GLFW_RELEASE || action > GLFW_REPEAT) {
        return false;
    }
    m_queue.push_back({false, key, action});
    return true;
}

bool LoopbackInjector::inject_mouse(int button, int action, float x, float y) {
    if (action != GLFW_PRESS && action != GLFW_RELEASE) {
        return false;
    }
    const int delivered = button == GLFW_MOUSE_BUTTON_LEFT ? GLFW_MOUSE_BUTTON_LEFT : GLFW_MOUSE_BUTTON_RIGHT;
    m_queue.push_back({true, delivered, action, x, y});
    return true;
}

void LoopbackInjector::deliver() {
    // The callbacks cannot inject (playback runs later in the frame), but a swap keeps the walk safe anyway.
    std::vector<Injected> queue;
    queue.swap(m_queue);
    m_delivering = true;
    for (const Injected& event : queue) {
        if (event.isMouse) {
            _deliver_click(event);
        } else {
            _deliver_key(event);
        }
    }
    m_delivering = false;
}

// The key state changes as the event is delivered, as an operating system's does when it processes its queue;
// and as the window library does, a press of a key already down arrives as a repeat, a release of a key that
// is up not at all.
void LoopbackInjector::_deliver_key(const Injected& event) {
    const bool held = is_key_held(event.code);
    if (event.action == GLFW_RELEASE && !held) {
        return;
    }
    const int action = event.action == GLFW_PRESS && held ? GLFW_REPEAT : event.action;
    if (action == GLFW_RELEASE) {
        m_heldKeys.erase(event.code);
    } else {
        m_heldKeys.insert(event.code);
    }
    GLFWwindow* window = Window::get_instance().get_handle();
    const WindowCallbacks callbacks = window_callbacks(window);
    callbacks.key(window, event.code, _scancode(event.code), action, _mods());
    // As on the desktop, a key that types a character types it after its key event, unless Control or Alt is down.
    const bool plain = !(_mods() & (GLFW_MOD_CONTROL | GLFW_MOD_ALT));
    const unsigned int character = typed_character(event.code, (_mods() & GLFW_MOD_SHIFT) != 0);
    if (action != GLFW_RELEASE && plain && character && callbacks.character) {
        callbacks.character(window, character);
    }
}

// The modifier keys playback holds down.
int LoopbackInjector::_mods() const {
    const auto held = [this](int left, int right) { return is_key_held(left) || is_key_held(right); };
    return (held(GLFW_KEY_LEFT_SHIFT, GLFW_KEY_RIGHT_SHIFT) ? GLFW_MOD_SHIFT : 0) |
           (held(GLFW_KEY_LEFT_CONTROL, GLFW_KEY_RIGHT_CONTROL) ? GLFW_MOD_CONTROL : 0) |
           (held(GLFW_KEY_LEFT_ALT, GLFW_KEY_RIGHT_ALT) ? GLFW_MOD_ALT : 0) |
           (held(GLFW_KEY_LEFT_SUPER, GLFW_KEY_RIGHT_SUPER) ? GLFW_MOD_SUPER : 0);
}

// GLFW answers only while it runs (there is a window); without one, -1 as for a key without a scan code.
int LoopbackInjector::_scancode(int key) {
    return Window::get_instance().get_handle() ? glfwGetKeyScancode(key) : -1;
}

void LoopbackInjector::_deliver_click(const Injected& event) {
    m_lastClickX = event.x;
    m_lastClickY = event.y;
    if (event.action == GLFW_RELEASE) {
        m_heldButtons.erase(event.code);
    } else {
        m_heldButtons.insert(event.code);
    }
    GLFWwindow* window = Window::get_instance().get_handle();
    const WindowCallbacks callbacks = window_callbacks(window);
    // A real pointer enters the window before it can click in it.
    if (!InputMgr::get_instance().is_mouse_in_window()) {
        callbacks.cursorEnter(window, GLFW_TRUE);
    }
    callbacks.cursorPos(window, event.x, event.y);
    callbacks.button(window, event.code, event.action, _mods());
}

void LoopbackInjector::on_window_event(int code, int action, bool isMouse) {
    if (m_delivering || action != GLFW_RELEASE) {
        return;
    }
    (isMouse ? m_heldButtons : m_heldKeys).erase(code);
}

void LoopbackInjector::release_all() {
    // What is down once the queue is delivered; a release goes where the last click was.
    std::set<int> keys = m_heldKeys;
    std::set<int> buttons = m_heldButtons;
    float x = m_lastClickX;
    float y = m_lastClickY;
    for (const Injected& event : m_queue) {
        std::set<int>& down = event.isMouse ? buttons : keys;
        if (event.action == GLFW_RELEASE) {
            down.erase(event.code);
        } else {
            down.insert(event.code);
        }
        if (event.isMouse) {
            x = event.x;
            y = event.y;
        }
    }
    for (const int key : keys) {
        m_queue.push_back({false, key, GLFW_RELEASE});
    }
    for (const int button : buttons) {
        m_queue.push_back({true, button, GLFW_RELEASE, x, y});
    }
}

void LoopbackInjector::reset() {
    m_queue.clear();
    m_heldKeys.clear();
    m_heldButtons.clear();
}
