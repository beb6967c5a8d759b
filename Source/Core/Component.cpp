/*
 * Holds the default of having no dependencies, the enabled switch and the lookup behind script
 * handles.
 */
#include "Core/Component.h"

#include "Core/Object.h"

bool Component::check_dependencies(const Object&) const { return true; }

void Component::get_dependency_names(std::vector<std::string>&) const {}

void Component::set_enabled(bool enabled) {
    // The hook runs before the flag changes, so is_enabled still gives the old state inside it.
    if (enabled && !m_enabled) {
        on_enable();
        m_enabled = true;
    } else if (!enabled && m_enabled) {
        on_disable();
        m_enabled = false;
    }
}

std::weak_ptr<const void> life_token(const Component& component) {
    const Object* owner = component.get_owner();
    if (!owner) {
        return {};
    }
    const auto& components = owner->get_components();
    const auto it = components.find(component.get_type_id());
    // Another component may be stored under this type id.
    if (it == components.end() || it->second.get() != &component) {
        return {};
    }
    return it->second;
}
