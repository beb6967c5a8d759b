/*
 * Adds a component and takes it off again for undo. Both ways go through static halves that work
 * on any object, and put_on also switches a display component on when the object is in a space.
 */
#include "Editor/Commands/AddComponentCommand.h"

#include "Core/Object.h"
#include "Editor/DisplayComponents.h"

#include <utility>

AddComponentCommand::AddComponentCommand(std::shared_ptr<Object> object, std::shared_ptr<Component> component,
                                         bool enable)
    : m_object(std::move(object)), m_component(std::move(component)), m_enable(enable) {}

bool AddComponentCommand::execute() { return put_on(*m_object, m_component, m_enable); }

void AddComponentCommand::undo() { take_off(*m_object, *m_component); }

bool AddComponentCommand::put_on(Object& object, const std::shared_ptr<Component>& component, bool enable) {
    if (!object.add_component(enable, component)) {
        return false;
    }
    // Needed when `enable` is false: the component may have been added switched off.
    show_if_display(object, *component);
    return true;
}

bool AddComponentCommand::take_off(Object& object, const Component& component) {
    // Finds the component by its type, not by its address.
    return object.remove_component(component.get_type_id());
}

void AddComponentCommand::show_if_display(const Object& object, Component& component) {
    // Outside a space a component is not initialised yet, so it must not be enabled.
    if (object.get_space() && !component.is_enabled() && is_display_component(component)) {
        component.set_enabled(true);
    }
}
