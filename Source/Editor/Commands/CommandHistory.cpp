/*
 * Applied commands sit in m_undoList with the newest at the back, undone ones in m_redoList with
 * the next to redo at the front, so undo and redo each move one entry between those two ends. The
 * saved point is remembered as a command, not as a position.
 */
#include "Editor/Commands/CommandHistory.h"

#include <utility>

CommandHistory& CommandHistory::get_instance() {
    static CommandHistory instance;
    return instance;
}

void CommandHistory::push(CommandPtr command, const std::string& name) {
    if (command) {
        command->m_name = name;
        // A command that fails, or runs while recording is off, is not kept and leaves the redo
        // list untouched.
        if (command->execute() && m_recording) {
            m_redoList.clear();
            m_undoList.push_back(std::move(command));
        }
    }
    if (m_onPush) {
        m_onPush();
    }
}

void CommandHistory::undo() {
    if (!m_recording || m_undoList.empty()) {
        return;
    }
    const CommandPtr command = m_undoList.back();
    command->undo();
    m_undoList.pop_back();
    m_redoList.push_front(command);
}

void CommandHistory::redo() {
    if (!m_recording || m_redoList.empty()) {
        return;
    }
    const CommandPtr command = m_redoList.front();
    command->redo();
    m_redoList.pop_front();
    m_undoList.push_back(command);
}

void CommandHistory::undo_to(const ICommand* command) {
    // With recording off undo() returns without removing an entry, so the loop must test it or
    // never end. A command that is not in the list undoes everything.
    while (m_recording && !m_undoList.empty() && m_undoList.back().get() != command) {
        undo();
    }
}

void CommandHistory::redo_to(const ICommand* command) {
    if (!m_recording || !command) {
        return;
    }
    while (!m_redoList.empty()) {
        const bool last = m_redoList.front().get() == command;
        redo();
        if (last) {
            return;
        }
    }
}

void CommandHistory::clear() {
    // Moved out first: a dying command may free objects whose destruction reaches the editor.
    CommandList undone = std::move(m_undoList);
    CommandList redone = std::move(m_redoList);
    m_undoList.clear();
    m_redoList.clear();
    mark_saved();
}

void CommandHistory::mark_saved() {
    m_savedWithNone = m_undoList.empty();
    m_savedAt = m_savedWithNone ? std::weak_ptr<ICommand>() : m_undoList.back();
    m_changedOutside = false;
}

bool CommandHistory::has_unsaved_edits() const {
    if (m_changedOutside) {
        return true;
    }
    if (m_savedWithNone) {
        return !m_undoList.empty();
    }
    // Saved with A and B applied: undoing B leaves A at the back, which counts as unsaved, and
    // redoing B makes it saved again.
    const CommandPtr saved = m_savedAt.lock();
    return !saved || m_undoList.empty() || m_undoList.back() != saved;
}
