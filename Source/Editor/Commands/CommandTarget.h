// CommandTarget: how an undo command refers to what it edits without keeping it alive. A component is reached
// through its object's component map, an object through its own weak reference; anything else (the game
// Space, which lives for the program) is held plainly. Once the target is gone lock answers null.
#pragma once

#include "Core/Component.h"
#include "Core/Object.h"

#include <memory>
#include <type_traits>

// A weak reference to a component through the object holding it; empty when it belongs to no object.
template <class C>
std::weak_ptr<C> weak_component(C* component) {
    const Object* owner = component ? component->get_owner() : nullptr;
    if (!owner) {
        return {};
    }
    const auto& components = owner->get_components();
    const auto it = components.find(component->get_type_id());
    if (it == components.end() || it->second.get() != component) {
        return {};
    }
    return std::shared_ptr<C>(it->second, component);
}

template <class C>
class CommandTarget {
public:
    CommandTarget() = default;
    explicit CommandTarget(C* target) {
        if constexpr (std::is_base_of_v<Component, C>) {
            m_weak = weak_component(target);
        } else if constexpr (std::is_same_v<Object, C>) {
            if (target) {
                m_weak = target->weak_from_this();
            }
        } else {
            m_plain = target;
        }
    }

    // The target for one use, or null once it is gone.
    std::shared_ptr<C> lock() const {
        if (m_plain) {
            return std::shared_ptr<C>(std::shared_ptr<C>(), m_plain);
        }
        return m_weak.lock();
    }
    bool refers_to(const C* target) const { return target && lock().get() == target; }

private:
    std::weak_ptr<C> m_weak;
    C* m_plain = nullptr;   // targets that outlive every command
};
