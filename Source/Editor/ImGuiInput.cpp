#include "Editor/ImGuiInput.h"

#include <imgui.h>
#include <GLFW/glfw3.h>

#include <cfloat>

void ImGuiInput::_press(Switch& state) {
    state.down = true;
    state.unseen = true;
    state.releaseLater = false;
}

void ImGuiInput::_release(Switch& state) {
    if (state.unseen) {
        state.releaseLater = true;
    } else {
        state.down = false;
    }
}

bool ImGuiInput::_take(Switch& state) {
    const bool seen = state.down;
    state.unseen = false;
    if (state.releaseLater) {
        state.down = false;
        state.releaseLater = false;
    }
    return seen;
}

void ImGuiInput::on_key(int key, int action) {
    if (key < 0 || key >= KEYS) {
        return;
    }
    if (action == GLFW_PRESS) {
        _press(m_keys[static_cast<size_t>(key)]);
    } else if (action == GLFW_RELEASE) {
        _release(m_keys[static_cast<size_t>(key)]);
    }
}

void ImGuiInput::on_char(unsigned int codepoint) { m_typed.push_back(static_cast<char32_t>(codepoint)); }

void ImGuiInput::on_mouse_button(int button, int action) {
    if (button < 0 || button >= BUTTONS) {
        return;
    }
    if (action == GLFW_PRESS) {
        _press(m_buttons[static_cast<size_t>(button)]);
    } else if (action == GLFW_RELEASE) {
        _release(m_buttons[static_cast<size_t>(button)]);
    }
}

void ImGuiInput::on_cursor_pos(double x, double y) {
    m_x = x;
    m_y = y;
    m_cursorKnown = true;
}

void ImGuiInput::on_cursor_enter(bool entered) { m_inWindow = entered; }

void ImGuiInput::on_scroll(double x, double y) {
    m_scrollX += x;
    m_scrollY += y;
}

void ImGuiInput::on_focus(bool focused) { m_focusChanges.push_back(focused); }

void ImGuiInput::apply(ImGuiIO& io, bool windowFocused) {
    for (const bool focused : m_focusChanges) {
        io.AddFocusEvent(focused);
    }
    m_focusChanges.clear();
    for (size_t key = 0; key < m_keys.size(); ++key) {
        io.KeysDown[key] = _take(m_keys[key]);
    }
    const auto down = [&io](int left, int right) { return io.KeysDown[left] || io.KeysDown[right]; };
    io.KeyCtrl = down(GLFW_KEY_LEFT_CONTROL, GLFW_KEY_RIGHT_CONTROL);
    io.KeyShift = down(GLFW_KEY_LEFT_SHIFT, GLFW_KEY_RIGHT_SHIFT);
    io.KeyAlt = down(GLFW_KEY_LEFT_ALT, GLFW_KEY_RIGHT_ALT);
    io.KeySuper = down(GLFW_KEY_LEFT_SUPER, GLFW_KEY_RIGHT_SUPER);
    for (size_t button = 0; button < m_buttons.size(); ++button) {
        io.MouseDown[button] = _take(m_buttons[button]);
    }
    const bool cursorHere = m_cursorKnown && (m_inWindow || windowFocused);
    io.MousePos = cursorHere ? ImVec2(static_cast<float>(m_x), static_cast<float>(m_y)) : ImVec2(-FLT_MAX, -FLT_MAX);
    io.MouseWheelH += static_cast<float>(m_scrollX);
    io.MouseWheel += static_cast<float>(m_scrollY);
    m_scrollX = m_scrollY = 0.0;
    for (const char32_t codepoint : m_typed) {
        io.AddInputCharacter(static_cast<unsigned int>(codepoint));
    }
    m_typed.clear();
}
