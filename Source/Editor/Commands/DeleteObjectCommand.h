// DeleteObjectCommand: takes an object out of the engine's game space ("Delete Object", "Cut Object") and
// keeps it alive so that undo can put it back. Taking out the selected object clears the selection.
#pragma once

#include "Editor/Commands/ICommand.h"

#include <memory>

class Object;

class DeleteObjectCommand : public ICommand {
public:
    // `enable`: whether the object put back by undo is to be live.
    DeleteObjectCommand(std::shared_ptr<Object> object, bool enable);

    bool execute() override;
    void undo() override;
    void redo() override;

private:
    std::shared_ptr<Object> m_object;
    bool m_enable;
};
