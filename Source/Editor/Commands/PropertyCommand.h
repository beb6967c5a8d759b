// push_property_command: the one way a property panel records an edit. The edit goes to the target and, when
// the target belongs to an archetype, to every instance whose same property still holds the old value (an
// instance changed on its own keeps its value), all as one history entry.
//
// Setter and getter are anything std::invoke takes with the target's pointer: a member function (taking the
// value or a constant reference to it), or a callable taking (C*, T). C may be a component or Object itself.
#pragma once

#include "Core/Object.h"
#include "Editor/Commands/CommandGroup.h"
#include "Editor/Commands/CommandHistory.h"
#include "Editor/Commands/SetAnyFunctionCommand.h"

#include <functional>
#include <memory>
#include <string>
#include <type_traits>

template <class C>
Object* property_owner(C* target) {
    if constexpr (std::is_same_v<Object, C>) {
        return target;
    } else {
        return target->get_owner();
    }
}

// The instance's counterpart of an archetype's target: the instance itself, or its component of the target's
// own type (by id: C may be a group such as Collider, of which an object can hold two members).
template <class C>
C* property_counterpart(Object& instance, const C& target) {
    if constexpr (std::is_same_v<Object, C>) {
        return &instance;
    } else {
        return static_cast<C*>(instance.get_component(target.get_type_id()));
    }
}

// The command push_property_command would push, built from the values as they stand now.
template <class C, class T, class F, class G>
CommandPtr make_property_command(C* target, const F& setter, const T& newValue, const G& getter) {
    const T oldValue = std::invoke(getter, target);
    auto command = std::make_shared<SetAnyFunctionCommand<C, T, F>>(setter, target, newValue, oldValue);
    const Object* owner = property_owner(target);
    if (!owner || !owner->is_archetype()) {
        return command;
    }
    auto group = std::make_shared<CommandGroup>();
    group->add(command);
    for (Object* instance : owner->get_instances()) {
        C* counterpart = property_counterpart<C>(*instance, *target);
        if (counterpart && std::invoke(getter, counterpart) == oldValue) {
            group->add(std::make_shared<SetAnyFunctionCommand<C, T, F>>(setter, counterpart, newValue, oldValue));
        }
    }
    return group;
}

template <class C, class T, class F, class G>
void push_property_command(C* target, F setter, const T& newValue, G getter, const std::string& name) {
    if (!target) {
        return;
    }
    CommandHistory::get_instance().push(make_property_command<C, T>(target, setter, newValue, getter), name);
}
