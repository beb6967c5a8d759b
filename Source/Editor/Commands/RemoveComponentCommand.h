// RemoveComponentCommand: takes one component off an object; refused (nothing applied or recorded) while
// another component of the object needs it. Keeps the object and the component alive for undo.
#pragma once

#include "Editor/Commands/ICommand.h"

#include <memory>

class Component;
class Object;

class RemoveComponentCommand : public ICommand {
public:
    // `enable`: whether the component put back by undo is to be live.
    RemoveComponentCommand(std::shared_ptr<Object> object, std::shared_ptr<Component> component, bool enable);

    bool execute() override;
    void undo() override;
    void redo() override;

private:
    std::shared_ptr<Object> m_object;
    std::shared_ptr<Component> m_component;
    bool m_enable;
};
