// The component registry: one default-constructed prototype per registered name, cloned to make components
// from level files and the editor; and the names of the component groups by group id.
#pragma once

#include "Core/Component.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>

// Looked up by any string kind, so a level's member names need no copy.
using ComponentRegistry = std::map<std::string, std::unique_ptr<Component>, std::less<>>;

ComponentRegistry& get_component_registry();
std::map<int, std::string>& get_group_names();

// The registered name of the first prototype (in name order) with this type id; empty when none has it.
const std::string& get_type_name(int typeId);

// A fresh component cloned from the prototype registered under `name`; null for an unknown name.
std::shared_ptr<Component> create_component(std::string_view name);

// Makes a default T the prototype under `name`; a name registered before keeps its first prototype.
template <class T>
bool register_component(const std::string& name) {
    ComponentRegistry& registry = get_component_registry();
    if (!registry.count(name)) {
        registry.emplace(name, std::make_unique<T>());
    }
    return true;
}

// Enters a group's name under its group id.
template <class G>
bool register_component_group(const std::string& name) {
    get_group_names().emplace(G::static_group_id(), name);
    return true;
}
