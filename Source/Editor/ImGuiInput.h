// ImGuiInput: what the window's input callbacks told Dear ImGui since its last frame, handed over at the next
// frame's start. The editor keeps this itself instead of asking the window at the frame's start: macro playback
// never moves the system's cursor nor presses a real key, yet reaches Dear ImGui as the player's own input does;
// and this Dear ImGui samples keys and buttons once a frame, so a press and release between two frames would be
// lost: such a release is held back to the frame after the one that saw the press.
// Owned by ImGuiBackend, fed by its callbacks; main thread only.
#pragma once

#include <array>
#include <string>
#include <vector>

struct ImGuiIO;

class ImGuiInput {
public:
    static constexpr int KEYS = 512;   // Dear ImGui's key table: GLFW key codes index it
    static constexpr int BUTTONS = 5;

    void on_key(int key, int action);
    void on_char(unsigned int codepoint);
    void on_mouse_button(int button, int action);
    void on_cursor_pos(double x, double y);
    void on_cursor_enter(bool entered);
    void on_scroll(double x, double y);
    void on_focus(bool focused);

    // Once a frame, before Dear ImGui's frame start: keys, modifiers, buttons, the cursor (known when it is in
    // the window or the window has the focus), scrolling, typed characters and a change of focus. The callbacks
    // only gather: they run while the window's events are polled, when another context may be current.
    void apply(ImGuiIO& io, bool windowFocused);

private:
    // A key or button as the next frame sees it.
    struct Switch {
        bool down = false;
        bool unseen = false;        // went down since the last frame
        bool releaseLater = false;  // came up before a frame saw it down
    };

    static void _press(Switch& state);
    static void _release(Switch& state);
    static bool _take(Switch& state);   // what a frame sees; a held-back release happens after it

    std::array<Switch, KEYS> m_keys{};
    std::array<Switch, BUTTONS> m_buttons{};
    double m_x = 0.0;
    double m_y = 0.0;
    bool m_cursorKnown = false;
    bool m_inWindow = false;
    double m_scrollX = 0.0;
    double m_scrollY = 0.0;
    std::u32string m_typed;
    std::vector<bool> m_focusChanges;
};
