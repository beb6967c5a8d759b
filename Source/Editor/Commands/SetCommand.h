// SetCommand: writes a value straight into a member of a component. The command holds the component weakly
// beside the member's address, so once the component is gone it changes nothing. No archetype propagation.
#pragma once

#include "Editor/Commands/CommandTarget.h"
#include "Editor/Commands/ICommand.h"

#include <utility>

template <class T>
class SetCommand : public ICommand {
public:
    // `target` is a member of `owner`.
    SetCommand(Component* owner, T* target, T newValue)
        : m_owner(owner), m_target(target), m_newValue(std::move(newValue)) {}

    bool execute() override {
        const auto owner = m_owner.lock();
        if (!owner) {
            return false;
        }
        m_oldValue = *m_target;
        *m_target = m_newValue;
        return true;
    }
    void undo() override { _write(m_oldValue); }
    void redo() override { _write(m_newValue); }

private:
    void _write(const T& value) {
        if (const auto owner = m_owner.lock()) {
            *m_target = value;
        }
    }

    CommandTarget<Component> m_owner;
    T* m_target;
    T m_oldValue{};   // captured by execute
    T m_newValue;
};
