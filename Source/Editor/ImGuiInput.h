// ImGuiInput: what the window's input callbacks told Dear ImGui since its last frame, handed over at the next
// frame's start. The editor keeps this itself instead of asking the window at the frame's start: macro playback
// never moves the system's cursor nor presses a real key, yet reaches Dear ImGui as the player's own input does.
// This Dear ImGui samples keys and buttons once a frame, so a press released before a frame saw it would be
// lost: such a release, and everything after it, waits for the next frame. Events thus reach Dear ImGui in
// their order, a frame apart where they must (Ctrl+A typed quickly, then a letter, is not Ctrl and the letter).
// Owned by ImGuiBackend, fed by its callbacks; main thread only.
#pragma once

#include <array>
#include <deque>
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

    // Once a frame, before Dear ImGui's frame start: the events of one frame's share, then the keys, modifiers,
    // buttons and cursor (known when it is in the window or the window has the focus) as they stand. The
    // callbacks only gather: they run while the window's events are polled, when another context may be current.
    void apply(ImGuiIO& io, bool windowFocused);

private:
    enum class Kind { KEY, BUTTON, CHARACTER, CURSOR, ENTER, SCROLL, FOCUS };
    struct Event {
        Kind kind;
        int code = 0;      // key, button, character; or entered / focused as 0 or 1
        bool down = false;
        double x = 0.0;    // cursor position or scroll offsets
        double y = 0.0;
    };
    using Frame = std::vector<Event>;

    void _add(const Event& event);
    void _switch(Kind kind, int code, int action, int count);
    void _play(const Event& event, ImGuiIO& io);

    std::deque<Frame> m_frames;   // what each coming frame is to see, the first one next
    std::array<bool, KEYS> m_keys{};
    std::array<bool, BUTTONS> m_buttons{};
    double m_x = 0.0;
    double m_y = 0.0;
    bool m_cursorKnown = false;
    bool m_inWindow = false;
};
