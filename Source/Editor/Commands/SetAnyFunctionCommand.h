// SetAnyFunctionCommand: calls any setter on its target: a member function taking the value (or a constant
// reference to it), or a callable taking the target's pointer and the value. The target is held weakly; once
// it is gone nothing changes and execute reports failure.
#pragma once

#include "Editor/Commands/CommandTarget.h"
#include "Editor/Commands/ICommand.h"

#include <functional>
#include <utility>

template <class C, class T, class F>
class SetAnyFunctionCommand : public ICommand {
public:
    SetAnyFunctionCommand(F setter, C* target, T newValue, T oldValue)
        : m_setter(std::move(setter)), m_target(target), m_newValue(std::move(newValue)),
          m_oldValue(std::move(oldValue)) {}

    bool execute() override { return _apply(m_newValue); }
    void undo() override { _apply(m_oldValue); }
    void redo() override { _apply(m_newValue); }

private:
    bool _apply(const T& value) {
        const auto target = m_target.lock();
        if (!target) {
            return false;
        }
        std::invoke(m_setter, target.get(), value);
        return true;
    }

    F m_setter;
    CommandTarget<C> m_target;
    T m_newValue;
    T m_oldValue;
};
