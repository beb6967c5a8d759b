// What the menu widgets share: the rotated-rectangle hit test of a transform against the cursor (Button,
// Checkbox, Slider, DropDownBox), weak links to components of their own or other objects, and showing or
// hiding a component through its enabled flag.
#pragma once

#include "Core/Component.h"
#include "Core/Object.h"

#include <glm/glm.hpp>

#include <memory>

class Transform;

// The cursor against a rectangle of `size` pixels centred on `centre`, turned by `rotation` radians (edges
// included); all in window pixels, y down.
bool is_in_rotated_rect(glm::vec2 cursor, glm::vec2 centre, glm::vec2 size, float rotation);

// The input manager's cursor against the transform's world rectangle as the current camera shows it; false
// without a current camera.
bool is_mouse_over(const Transform& transform);

// The object's T, held weakly through its component map; empty when the object is null or has none.
template <class T>
std::weak_ptr<T> weak_component_of(const Object* object) {
    T* component = object ? object->get_component<T>() : nullptr;
    if (!component) {
        return {};
    }
    return std::shared_ptr<T>(object->get_components().at(component->get_type_id()), component);
}

// Runs on_enable or on_disable when the component's flag differs from `shown`; nothing for null.
void show_component(Component* component, bool shown);
