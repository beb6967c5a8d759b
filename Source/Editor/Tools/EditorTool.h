// EditorTool: base of the editor's mouse tools over the game view. The editor keeps them by name and calls
// each active one once per frame while it is shown, with this frame's and the last frame's mouse positions.
#pragma once

#include <glm/vec2.hpp>

class EditorTool {
public:
    virtual ~EditorTool() = default;

    // Window pixels, origin top-left.
    virtual void update(glm::vec2 mouse, glm::vec2 previousMouse) = 0;

    bool is_active() const { return m_active; }
    void set_active(bool active) { m_active = active; }

protected:
    bool m_active = false;
};
