// What the menu widgets share: the rotated-rectangle hit test of a transform against the cursor (Button,
// Checkbox, Slider, DropDownBox), the keys a selected widget answers, weak links to components of their own
// or other objects, and showing or hiding a component through its enabled flag.
#pragma once

#include "Core/Component.h"
#include "Core/Object.h"

#include <glm/glm.hpp>

#include <memory>

class InputMgr;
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

// Enter pressed with no Alt down: Alt+Enter is the fullscreen hot key and nothing else.
bool enter_pressed_alone(const InputMgr& input);
// A key that toggles fullscreen (Alt+Enter or F11) went down this frame.
bool fullscreen_key_pressed(const InputMgr& input);
// The selected widget's keys this frame: Left and Right change it, Enter (without Alt) or Space presses it.
struct WidgetKeys {
    bool left = false;
    bool right = false;
    bool press = false;

    static WidgetKeys from_input_mgr();
};

// Runs on_enable or on_disable when the component's flag differs from `shown`; nothing for null.
void show_component(Component* component, bool shown);
