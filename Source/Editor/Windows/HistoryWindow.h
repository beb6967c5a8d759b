// HistoryWindow ("History", F3): the linear undo history, applied commands above the undone ones in grey.
// A click on an applied command undoes everything after it; a click on an undone one redoes up to it.
#pragma once

#include "Editor/Windows/EditorWindow.h"

class HistoryWindow : public EditorWindow {
public:
    HistoryWindow(glm::vec2 position, glm::vec2 size);
    void display_window() override;
    // The next draw scrolls to the newest entry (every push asks for it).
    void scroll_to_bottom() { m_scrollToBottom = true; }

private:
    bool m_scrollToBottom = false;
};
