/*
 * Stores what a derived panel passes for its placement, shortcut and listing; a new window starts
 * closed with its placement pending.
 */
#include "Editor/EditorWindow.h"

#include <utility>

EditorWindow::EditorWindow(glm::vec2 position, glm::vec2 size, std::string shortcut,
                           TogglePredicate isToggleKeyPressed, bool centred, bool listed)
    : m_isToggleKeyPressed(isToggleKeyPressed), m_shortcut(std::move(shortcut)), m_position(position),
      m_size(size), m_centred(centred), m_listed(listed) {}
