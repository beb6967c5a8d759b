#include "Editor/Commands/RemoveComponentCommand.h"

#include "Core/Object.h"
#include "Editor/Commands/AddComponentCommand.h"

#include <utility>

RemoveComponentCommand::RemoveComponentCommand(std::shared_ptr<Object> object,
                                               std::shared_ptr<Component> component, bool enable)
    : m_object(std::move(object)), m_component(std::move(component)), m_enable(enable) {}

bool RemoveComponentCommand::execute() { return AddComponentCommand::take_off(*m_object, *m_component); }

void RemoveComponentCommand::undo() {
    // Put back live, then idled when it was not: the component passes through its enable and disable once.
    if (!m_object->add_component(true, m_component)) {
        return;
    }
    if (!m_enable && m_component->is_enabled()) {
        m_component->set_enabled(false);
    }
    AddComponentCommand::show_if_display(*m_object, *m_component);
}

void RemoveComponentCommand::redo() { AddComponentCommand::take_off(*m_object, *m_component); }
