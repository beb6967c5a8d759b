// ICommand: one undoable editor edit. Commands are made through make_shared of their concrete class and held
// as shared pointers, so the concrete destructor runs when the last holder (the history, a group) lets go.
#pragma once

#include <memory>
#include <string>

class ICommand {
public:
    virtual ~ICommand() = default;

    // Applies the change; false means it failed and must not be recorded.
    virtual bool execute() = 0;
    virtual void undo() = 0;
    // Applies the change again; by default a second execute whose answer is ignored.
    virtual void redo() { execute(); }

    // Shown in the History window; set by CommandHistory::push, empty inside a group.
    std::string m_name;
};

using CommandPtr = std::shared_ptr<ICommand>;
