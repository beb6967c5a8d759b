/*
 * Keeps the prototypes and group names in function-local statics, so registrations made during
 * static initialisation find them built, whatever the order of the files.
 */
#include "Core/ComponentRegistry.h"

ComponentRegistry& get_component_registry() {
    static ComponentRegistry registry;
    return registry;
}

std::map<int, std::string>& get_group_names() {
    static std::map<int, std::string> names;
    return names;
}

std::string get_type_name(int typeId) {
    // A group's root class reports -1, which must not match as a type.
    if (typeId < 0) {
        return {};
    }
    for (const auto& [name, prototype] : get_component_registry()) {
        if (prototype->get_type_id() == typeId) {
            return name;
        }
    }
    return {};
}

std::shared_ptr<Component> create_component(const std::string& name) {
    const ComponentRegistry& registry = get_component_registry();
    const auto it = registry.find(name);
    return it == registry.end() ? nullptr : it->second->clone_shared();
}
