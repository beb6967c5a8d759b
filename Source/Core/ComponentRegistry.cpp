#include "Core/ComponentRegistry.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

ComponentRegistry& get_component_registry() {
    static ComponentRegistry registry;
    return registry;
}

std::map<int, std::string>& get_group_names() {
    static std::map<int, std::string> names;
    return names;
}

const std::string& get_type_name(int typeId) {
    // Indexed by type id, anew whenever a name was registered since: every component of every object loaded
    // or saved asks for its name.
    static const std::string none;
    static std::vector<const std::string*> names;
    static size_t indexed = 0;
    const ComponentRegistry& registry = get_component_registry();
    if (indexed != registry.size()) {
        names.clear();
        for (const auto& [name, prototype] : registry) {
            const auto id = static_cast<size_t>(prototype->get_type_id());
            names.resize(std::max(names.size(), id + 1), nullptr);
            if (!names[id]) {
                names[id] = &name;
            }
        }
        indexed = registry.size();
    }
    const auto id = static_cast<size_t>(typeId);
    return typeId >= 0 && id < names.size() && names[id] ? *names[id] : none;
}

std::shared_ptr<Component> create_component(std::string_view name) {
    // Hashed by name, anew whenever a name was registered since: every member of every object loaded asks,
    // and a search of the ordered registry compared the name with several others each time.
    static std::unordered_map<std::string_view, const Component*> prototypes;
    static size_t indexed = 0;
    const ComponentRegistry& registry = get_component_registry();
    if (indexed != registry.size()) {
        prototypes.clear();
        for (const auto& [registered, prototype] : registry) {
            prototypes.emplace(registered, prototype.get());
        }
        indexed = registry.size();
    }
    const auto it = prototypes.find(name);
    return it == prototypes.end() ? nullptr : it->second->clone_shared();
}
