/*
 * Supplies the defaults for components without dependencies, and the switch between enabled and
 * disabled.
 */
#include "Core/Component.h"

bool Component::check_dependencies(const Object&) const { return true; }

void Component::get_dependency_names(std::vector<std::string>&) const {}

void Component::set_enabled(bool enabled) {
    if (enabled && !m_enabled) {
        // The hook runs before the flag changes, so is_enabled() still gives false inside
        // on_enable.
        on_enable();
        m_enabled = true;
    } else if (!enabled && m_enabled) {
        on_disable();
        m_enabled = false;
    }
}
