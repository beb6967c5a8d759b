/*
 * Queues window events in shares, one per coming frame, and plays one share into ImGuiIO at each
 * apply. Callbacks append to the last share, and _switch opens a new one when a release would land
 * beside its own press. Keys, buttons and the cursor are kept in members that apply writes out
 * whole each time, while characters, scrolling and focus go straight to the io.
 */
#include "Editor/ImGuiInput.h"

#include <imgui.h>
#include <GLFW/glfw3.h>

#include <algorithm>
#include <cfloat>

void ImGuiInput::_add(const Event& event) {
    if (m_frames.empty()) {
        m_frames.emplace_back();
    }
    m_frames.back().push_back(event);
}

// A release of a key or button pressed in the same frame's share starts the next frame's.
void ImGuiInput::_switch(Kind kind, int code, int action, int count) {
    // Drops key repeats and codes outside the table, such as GLFW's -1 for an unknown key; _play
    // indexes its arrays without a further check.
    if (code < 0 || code >= count || (action != GLFW_PRESS && action != GLFW_RELEASE)) {
        return;
    }
    const bool down = action == GLFW_PRESS;
    // A press, A release and B press between two frames become two shares: A down, then A up with
    // B down. Searching the last share is enough, since new events go nowhere else.
    if (!down && !m_frames.empty()) {
        const Frame& last = m_frames.back();
        const bool pressedThere = std::any_of(last.begin(), last.end(), [kind, code](const Event& event) {
            return event.kind == kind && event.code == code && event.down;
        });
        if (pressedThere) {
            m_frames.emplace_back();
        }
    }
    _add({kind, code, down});
}

void ImGuiInput::on_key(int key, int action) { _switch(Kind::KEY, key, action, KEYS); }

void ImGuiInput::on_char(unsigned int codepoint) { _add({Kind::CHARACTER, static_cast<int>(codepoint)}); }

void ImGuiInput::on_mouse_button(int button, int action) { _switch(Kind::BUTTON, button, action, BUTTONS); }

void ImGuiInput::on_cursor_pos(double x, double y) { _add({Kind::CURSOR, 0, false, x, y}); }

void ImGuiInput::on_cursor_enter(bool entered) { _add({Kind::ENTER, entered ? 1 : 0}); }

void ImGuiInput::on_scroll(double x, double y) { _add({Kind::SCROLL, 0, false, x, y}); }

void ImGuiInput::on_focus(bool focused) { _add({Kind::FOCUS, focused ? 1 : 0}); }

void ImGuiInput::_play(const Event& event, ImGuiIO& io) {
    switch (event.kind) {
    case Kind::KEY:
        m_keys[static_cast<size_t>(event.code)] = event.down;
        break;
    case Kind::BUTTON:
        m_buttons[static_cast<size_t>(event.code)] = event.down;
        break;
    case Kind::CHARACTER:
        io.AddInputCharacter(static_cast<unsigned int>(event.code));
        break;
    case Kind::CURSOR:
        m_x = event.x;
        m_y = event.y;
        m_cursorKnown = true;
        break;
    case Kind::ENTER:
        m_inWindow = event.code != 0;
        break;
    case Kind::SCROLL:
        // Added up, so several scroll events of one share count together: 1 and 2 give 3.
        io.MouseWheelH += static_cast<float>(event.x);
        io.MouseWheel += static_cast<float>(event.y);
        break;
    case Kind::FOCUS:
        io.AddFocusEvent(event.code != 0);
        break;
    }
}

// Takes one share a call, so three waiting shares need three frames. With none waiting the kept
// state is still written, and a held key stays down.
void ImGuiInput::apply(ImGuiIO& io, bool windowFocused) {
    if (!m_frames.empty()) {
        for (const Event& event : m_frames.front()) {
            _play(event, io);
        }
        m_frames.pop_front();
    }
    for (size_t key = 0; key < m_keys.size(); ++key) {
        io.KeysDown[key] = m_keys[key];
    }
    // Reads the key table filled just above, so it must come after that loop.
    const auto down = [&io](int left, int right) { return io.KeysDown[left] || io.KeysDown[right]; };
    io.KeyCtrl = down(GLFW_KEY_LEFT_CONTROL, GLFW_KEY_RIGHT_CONTROL);
    io.KeyShift = down(GLFW_KEY_LEFT_SHIFT, GLFW_KEY_RIGHT_SHIFT);
    io.KeyAlt = down(GLFW_KEY_LEFT_ALT, GLFW_KEY_RIGHT_ALT);
    io.KeySuper = down(GLFW_KEY_LEFT_SUPER, GLFW_KEY_RIGHT_SUPER);
    for (size_t button = 0; button < m_buttons.size(); ++button) {
        io.MouseDown[button] = m_buttons[button];
    }
    const bool cursorHere = m_cursorKnown && (m_inWindow || windowFocused);
    // Dear ImGui takes -FLT_MAX as no mouse. With the focus kept, a drag that leaves the window
    // still has its position.
    io.MousePos = cursorHere ? ImVec2(static_cast<float>(m_x), static_cast<float>(m_y)) : ImVec2(-FLT_MAX, -FLT_MAX);
}
