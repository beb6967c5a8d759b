// EditorWindow: base of the editor's Dear ImGui panels, kept in the LevelEditor's window map under their names.
// The editor owns every window; a window's title is its name in that map.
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

    bool is_open() const { return m_open; }
    void set_open(bool open) { m_open = open; }
    const std::string& get_shortcut() const { return m_shortcut; }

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
