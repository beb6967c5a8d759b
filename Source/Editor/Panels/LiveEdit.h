// LiveEdit: one property widget's edit in progress. While the user drags or types, every change is applied at
// once so the level shows it; when the widget is left the value from before the edit is put back and the edit
// is recorded through push_property_command as one command.
//
// A panel keeps one LiveEdit per widget (a static beside the widget) and calls update right after drawing it:
//     static LiveEdit<Sprite, glm::vec4> s_color;
//     glm::vec4 color = get_color();
//     const bool changed = ImGui::ColorEdit4("Color", &color[0]);
//     s_color.update(this, &Sprite::set_color, &Sprite::get_color, color, changed,
//                    ImGui::IsItemDeactivatedAfterEdit(), "Change Sprite Color");
//
// The edit belongs to its target, held weakly: an edit whose panel stopped being drawn is finished on its own
// target when that still exists (and dropped when it does not), never carried over to another target.
// `Propagate` false records the edit on the target alone, not on an archetype's instances (object names).
#pragma once

#include "Editor/Commands/CommandTarget.h"
#include "Editor/Commands/PropertyCommand.h"

#include <functional>
#include <string>
#include <type_traits>

template <class C, class T, bool Propagate = true>
class LiveEdit {
public:
    // `changed`: the widget reported a change this frame and shows `value`; `deactivated`: it was left after
    // an edit. The setter both previews and records.
    template <class F, class G>
    void update(C* target, const F& setter, const G& getter, const T& value, bool changed, bool deactivated,
                const std::string& name) {
        update(target, setter, getter, setter, value, changed, deactivated, name);
    }

    // The same with a lighter setter for the preview; it also puts the old value back before recording.
    template <class F, class G, class P>
    void update(C* target, const F& setter, const G& getter, const P& preview, const T& value, bool changed,
                bool deactivated, const std::string& name) {
        if (m_editing && !m_target.refers_to(target)) {
            _finish(setter, getter, preview, name);
        }
        if (changed && target) {
            if (!m_editing) {
                m_editing = true;
                m_target = CommandTarget<C>(target);
                m_saved = std::invoke(getter, target);
            }
            m_value = value;
            std::invoke(preview, target, value);
        }
        if (deactivated && m_editing) {
            _finish(setter, getter, preview, name);
        }
    }

    bool is_editing() const { return m_editing; }

private:
    template <class F, class G, class P>
    void _finish(const F& setter, const G& getter, const P& preview, const std::string& name) {
        m_editing = false;
        const auto target = m_target.lock();
        m_target = CommandTarget<C>();
        if (!target) {
            return;
        }
        std::invoke(preview, target.get(), m_saved);
        if constexpr (Propagate) {
            push_property_command<C, T>(target.get(), setter, m_value, getter, name);
        } else {
            CommandHistory::get_instance().push(
                std::make_shared<SetAnyFunctionCommand<C, T, std::decay_t<F>>>(setter, target.get(), m_value, m_saved),
                name);
        }
    }

    bool m_editing = false;
    CommandTarget<C> m_target;
    T m_saved{};   // the target's value when the edit began
    T m_value{};   // the widget's latest value
};
