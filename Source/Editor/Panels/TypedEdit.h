// TypedEdit: one typed field's edit in progress. Nothing changes while the user types, since a half-typed text
// is no value to show ("1e3" on the way to "1e39", "No" on the way to "Nope"); when the field is left or Enter
// is pressed, the text the user ended with is judged once by the caller's `accept` and, when it is taken (and
// differs from the property's value), recorded through push_property_command as one command (`Propagate`
// false: on the target alone, not on an archetype's instances). A refused text changes nothing; `accept` says
// why in the log.
//
// A panel keeps one TypedEdit per field (keyed by the field's id, see typed_property) and calls update right after
// drawing it. The edit belongs to its target, held weakly: an edit whose panel stopped being drawn is finished on
// its own target when that still exists, never carried over to another target.
#pragma once

#include "Editor/Commands/CommandTarget.h"
#include "Editor/Commands/PropertyCommand.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

template <class C, class T, bool Propagate = true>
class TypedEdit {
public:
    // `changed`: the field reported an edit this frame and holds `typed`; `left`: it was left (or Enter was
    // pressed) after an edit. `accept` turns the final text into the value to record, or refuses it.
    template <class S, class G, class A>
    void update(C* target, const S& setter, const G& getter, const A& accept, const T& typed, bool changed,
                bool left, const std::string& name) {
        if (m_editing && !m_target.refers_to(target)) {
            _finish(setter, getter, accept, name);
        }
        if (m_refused && !m_target.refers_to(target)) {
            m_refused = false;
            m_target = CommandTarget<C>();
        }
        if (changed && target) {
            m_editing = true;
            m_refused = false;
            m_target = CommandTarget<C>(target);
            m_typed = typed;
        }
        if (left && m_editing) {
            _finish(setter, getter, accept, name);
        }
    }

    bool is_editing() const { return m_editing; }
    // The text typed into the field while it is typed into, and after a refusal until the next edit (a texture
    // list filtered by it stays as it was, so that a click into it finds the entry it aimed at); else none.
    std::optional<T> get_typed(const C* target) const {
        return (m_editing || m_refused) && m_target.refers_to(target) ? std::optional<T>(m_typed) : std::nullopt;
    }

private:
    template <class S, class G, class A>
    void _finish(const S& setter, const G& getter, const A& accept, const std::string& name) {
        m_editing = false;
        const auto target = m_target.lock();
        if (!target) {
            m_target = CommandTarget<C>();
            return;
        }
        const std::optional<T> value = std::invoke(accept, m_typed);
        m_refused = !value;
        if (!m_refused) {
            m_target = CommandTarget<C>();
        }
        const T old = std::invoke(getter, target.get());
        if (!value || *value == old) {
            return;
        }
        if constexpr (Propagate) {
            push_property_command<C, T>(target.get(), setter, *value, getter, name);
        } else {
            CommandHistory::get_instance().push(
                std::make_shared<SetAnyFunctionCommand<C, T, std::decay_t<S>>>(setter, target.get(), *value, old),
                name);
        }
    }

    bool m_editing = false;
    bool m_refused = false;   // the last text typed was refused; m_target still names whose field it was
    CommandTarget<C> m_target;
    T m_typed{};   // what the field held at its last edit
};
