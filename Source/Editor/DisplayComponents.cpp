/*
 * Recognises display components by looking each listed name up in the component registry and
 * comparing type ids, so no header of a concrete component type is needed. Both public functions
 * walk the same list, and enabling follows its order.
 */
#include "Editor/DisplayComponents.h"

#include "Core/ComponentRegistry.h"
#include "Core/Object.h"

#include <array>
#include <string>

namespace {

// By registered name: a component type that is not registered in this program takes no part.
constexpr std::array<const char*, 7> DISPLAY_COMPONENTS = {"Transform", "Sprite",     "Skeleton",  "Tilemap",
                                                           "SpriteText", "MotionBlur", "BufferDraw"};

// The registered instance serves here only as the source of the type id; null when the name is not
// registered.
const Component* prototype(const char* name) {
    const ComponentRegistry& registry = get_component_registry();
    const auto it = registry.find(name);
    return it == registry.end() ? nullptr : it->second.get();
}

} // namespace

bool is_display_component(const Component& component) {
    for (const char* name : DISPLAY_COMPONENTS) {
        const Component* type = prototype(name);
        if (type && type->get_type_id() == component.get_type_id()) {
            return true;
        }
    }
    return false;
}

void enable_display_components(Object& object) {
    for (const char* name : DISPLAY_COMPONENTS) {
        const Component* type = prototype(name);
        Component* component = type ? object.get_component(type->get_type_id()) : nullptr;
        if (component && !component->is_enabled()) {
            component->set_enabled(true);
        }
    }
}
