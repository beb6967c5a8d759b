#include "Input/LoopbackInjector.h"

#include "Graphics/Window.h"
#include "Input/InputMgr.h"

#include <GLFW/glfw3.h>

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
    InputMgr::_key_callback(nullptr, event.code, _scancode(event.code), action, 0);
}

// GLFW answers only while it runs (there is a window); without one, -1 as for a key without a scan code.
int LoopbackInjector::_scancode(int key) {
    return Window::get_instance().get_handle() ? glfwGetKeyScancode(key) : -1;
}

void LoopbackInjector::_deliver_click(const Injected& event) {
    if (event.action == GLFW_RELEASE) {
        m_heldButtons.erase(event.code);
    } else {
        m_heldButtons.insert(event.code);
    }
    // A real pointer enters the window before it can click in it.
    if (!InputMgr::get_instance().is_mouse_in_window()) {
        InputMgr::_cursor_enter_callback(nullptr, GLFW_TRUE);
    }
    InputMgr::_cursor_pos_callback(nullptr, event.x, event.y);
    InputMgr::_mouse_button_callback(nullptr, event.code, event.action, 0);
}

void LoopbackInjector::on_window_event(int code, int action, bool isMouse) {
    if (m_delivering || action != GLFW_RELEASE) {
        return;
    }
    (isMouse ? m_heldButtons : m_heldKeys).erase(code);
}

void LoopbackInjector::reset() {
    m_queue.clear();
    m_heldKeys.clear();
    m_heldButtons.clear();
}
