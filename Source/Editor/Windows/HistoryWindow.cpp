/*
 * Draws the command history as two lists of buttons and turns a click into undo_to or redo_to on
 * the shared CommandHistory. The undo list is drawn and acted on first; the redo list is fetched
 * after that.
 */
#include "Editor/Windows/HistoryWindow.h"

#include "Editor/Commands/CommandHistory.h"

#include <imgui.h>

namespace {

// One button per command under a running ID; answers the clicked command, or null.
const ICommand* list_commands(const CommandHistory::CommandList& commands, int& id) {
    // The click is only noted here and acted on by the caller, so the list is not changed while it
    // is being walked.
    const ICommand* clicked = nullptr;
    for (const CommandPtr& command : commands) {
        ImGui::PushID(id++);
        if (ImGui::Button(command->m_name.c_str())) {
            clicked = command.get();
        }
        ImGui::PopID();
    }
    return clicked;
}

} // namespace

HistoryWindow::HistoryWindow(glm::vec2 position, glm::vec2 size)
    : EditorWindow(position, size, "F3", is_f3_pressed, false, true) {}

void HistoryWindow::display_window() {
    CommandHistory& history = CommandHistory::get_instance();
    // Runs on through both lists: with three applied commands, IDs 0 to 2 are theirs and the first
    // undone one gets 3, so commands of the same name stay distinct.
    int id = 0;
    if (const ICommand* applied = list_commands(history.get_undo_list(), id)) {
        history.undo_to(applied);
    }
    ImGui::PushStyleColor(ImGuiCol_Button, ImVec4(75.0f / 255.0f, 75.0f / 255.0f, 75.0f / 255.0f, 1.0f));
    if (const ICommand* undone = list_commands(history.get_redo_list(), id)) {
        history.redo_to(undone);
    }
    ImGui::PopStyleColor();
    // Cleared at once, so one request scrolls one time and the user can scroll freely afterwards.
    if (m_scrollToBottom) {
        m_scrollToBottom = false;
        ImGui::SetScrollY(ImGui::GetScrollMaxY());
    }
}
