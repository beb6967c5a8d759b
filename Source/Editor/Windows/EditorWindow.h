// EditorWindow: base of the editor's Dear ImGui panels, kept in the LevelEditor's window map under their names.
// The editor owns every window; a window's title is its name in that map. The editor places a window before
// its first draw and whenever the layout is reset, then draws its body between its own begin and end.
#pragma once

#include <glm/vec2.hpp>

#include <string>

class EditorWindow {
public:
    using TogglePredicate = bool (*)();

    EditorWindow(glm::vec2 position, glm::vec2 size, std::string shortcut, TogglePredicate isToggleKeyPressed,
                 bool centred, bool listed);
    virtual ~EditorWindow() = default;

    virtual void display_window() = 0;
    virtual void on_open() {}
    virtual void on_close() {}

    // Places the next Dear ImGui window: centred on the display or at the position, with the size, always.
    void apply_placement() const;
    bool is_placement_pending() const { return m_placementPending; }
    void set_placement_pending(bool pending) { m_placementPending = pending; }

    // Whether the window's own key fired this frame; false for a window without one.
    bool is_toggle_key_pressed() const { return m_isToggleKeyPressed && m_isToggleKeyPressed(); }
    // Opening and closing by key or menu, with the window's hooks; the close button only clears the flag.
    void open();
    void close();
    bool is_open() const { return m_open; }
    void set_open(bool open) { m_open = open; }
    bool* get_open_flag() { return &m_open; }
    const std::string& get_shortcut() const { return m_shortcut; }
    bool is_listed() const { return m_listed; }

    // Inside a window's body: moves (and if need be shrinks) the window so that all of it lies on the display.
    static void keep_inside_display();
    // Inside a window's body: why a request was refused, in red; with `fit` the window grows to show the whole
    // text (a panel inside a window of its own size passes false).
    static void draw_refusal(const std::string& text, bool fit = true);
    // Inside a window's body: its height fits what it holds this frame (a question or a refusal below the
    // controls), its width stays.
    static void fit_height();

protected:
    TogglePredicate m_isToggleKeyPressed = nullptr;
    std::string m_shortcut;
    bool m_placementPending = true;
    bool m_open = false;
    glm::vec2 m_position{0.0f};
    glm::vec2 m_size{0.0f};   // pixels
    bool m_centred = false;
    bool m_listed = true;     // has an entry in the Window menu
};

// The toggle keys: false while the input manager is disabled (a text field holds the keyboard), otherwise
// whether the key was pressed this frame.
bool is_f1_pressed();
bool is_f2_pressed();
bool is_f3_pressed();
bool is_grave_accent_pressed();
