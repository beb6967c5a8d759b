// AddComponentCommand: puts one component on an object; the object refuses a component whose required
// siblings are missing, and then nothing is applied or recorded. Keeps the object and the component alive.
#pragma once

#include "Editor/Commands/ICommand.h"

#include <memory>

class Component;
class Object;

class AddComponentCommand : public ICommand {
public:
    // `enable`: the component is to be live.
    AddComponentCommand(std::shared_ptr<Object> object, std::shared_ptr<Component> component, bool enable);

    bool execute() override;
    void undo() override;

    // The two halves, shared with RemoveComponentCommand. Taking off is refused (false, nothing changed)
    // while another component of the object needs this one.
    static bool put_on(Object& object, const std::shared_ptr<Component>& component, bool enable);
    static bool take_off(Object& object, const Component& component);
    // A display component on an object in a space is drawn even while the level does not run.
    static void show_if_display(const Object& object, Component& component);

private:
    std::shared_ptr<Object> m_object;
    std::shared_ptr<Component> m_component;
    bool m_enable;
};
