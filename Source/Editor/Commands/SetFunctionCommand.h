// SetFunctionCommand: calls a free setter that reports success, with a new value and an old value the caller
// supplies (editor tools and windows). The target is held weakly; once it is gone nothing changes.
#pragma once

#include "Editor/Commands/CommandTarget.h"
#include "Editor/Commands/ICommand.h"

#include <functional>
#include <utility>

template <class C, class T>
class SetFunctionCommand : public ICommand {
public:
    using Setter = std::function<bool(C*, T)>;

    SetFunctionCommand(Setter setter, C* target, T newValue, T oldValue)
        : m_setter(std::move(setter)), m_target(target), m_newValue(std::move(newValue)),
          m_oldValue(std::move(oldValue)) {}

    bool execute() override {
        const auto target = m_target.lock();
        return target && m_setter(target.get(), m_newValue);
    }
    void undo() override {
        if (const auto target = m_target.lock()) {
            m_setter(target.get(), m_oldValue);
        }
    }

private:
    Setter m_setter;
    CommandTarget<C> m_target;
    T m_newValue;
    T m_oldValue;
};
