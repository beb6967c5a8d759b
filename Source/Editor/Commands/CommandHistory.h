// CommandHistory: the one undo history of the editor. push applies a command and records it; undo and redo
// walk the linear history; recording is off while a level runs from the editor. A function-local singleton;
// main thread only. It keeps its object and component commands' targets alive, so Engine::shutdown clears it
// while the managers those targets call still exist.
#pragma once

#include "Editor/Commands/ICommand.h"

#include <functional>
#include <list>
#include <memory>
#include <string>

class CommandHistory {
public:
    using CommandList = std::list<CommandPtr>;

    static CommandHistory& get_instance();

    // Names and executes the command; records it only when it succeeded and recording is on (a new record
    // drops everything waiting to be redone). The push listener runs in every case.
    void push(CommandPtr command, const std::string& name);
    void undo();
    void redo();
    // Undoes until `command` is the newest applied one (it stays applied).
    void undo_to(const ICommand* command);
    // Redoes up to and including `command`.
    void redo_to(const ICommand* command);
    // Empties both lists; the level then counts as saved (the editor clears the history after a load).
    void clear();

    // The level on disk now matches this point of the history (a save under the level's name, a new level).
    void mark_saved();
    // An edit made outside the history (tile painting, an archetype deleted from under its instances).
    void mark_changed() { m_changedOutside = true; }
    // The level differs from its last save: the history moved away from the saved point, or an edit was made
    // outside it. Undoing back to the saved point makes it saved again.
    bool has_unsaved_edits() const;

    void set_recording(bool recording) { m_recording = recording; }
    bool is_recording() const { return m_recording; }
    const CommandList& get_undo_list() const { return m_undoList; }   // oldest first
    const CommandList& get_redo_list() const { return m_redoList; }   // next to redo first
    // Told after every push (the History window scrolls to its newest entry).
    void set_push_listener(std::function<void()> listener) { m_onPush = std::move(listener); }

private:
    CommandHistory() = default;

    CommandList m_undoList;
    CommandList m_redoList;
    bool m_recording = true;
    std::function<void()> m_onPush;
    // The newest applied command when the level was saved; weak, so a saved point dropped from the redo list
    // expires and can never be reached again. Empty with m_savedWithNone: saved with nothing applied.
    std::weak_ptr<ICommand> m_savedAt;
    bool m_savedWithNone = true;
    bool m_changedOutside = false;
};
