// AddObjectCommand: puts an object into the engine's game space ("Create Object", "Duplicate Object", "Paste
// Object"). Keeps the object alive. Added while no level runs, only its display components are enabled.
#pragma once

#include "Editor/Commands/ICommand.h"

#include <memory>

class Object;

class AddObjectCommand : public ICommand {
public:
    // `enable`: the object is to be live (every component enabled).
    AddObjectCommand(std::shared_ptr<Object> object, bool enable);

    bool execute() override;
    void undo() override;

    // The two halves, shared with DeleteObjectCommand.
    static void put_in(const std::shared_ptr<Object>& object, bool enable);
    static void take_out(const std::shared_ptr<Object>& object);

private:
    std::shared_ptr<Object> m_object;
    bool m_enable;
};
