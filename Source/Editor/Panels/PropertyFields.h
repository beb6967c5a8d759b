// The property panels' widgets: a live edit of its own for every widget, number fields that take finite values
// only, and check boxes recorded per click. Dear ImGui; the editor's frame only.
#pragma once

#include "Editor/Panels/LiveEdit.h"
#include "Editor/Panels/TypedEdit.h"
#include "Editor/Commands/PropertyCommand.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <functional>
#include <map>
#include <optional>
#include <string>

// Number fields without step buttons, taking scientific notation ("1e39"); each reports every edit, a number
// beyond the type's range as infinity (finite_number refuses it).
bool input_numbers(const char* label, float& value, const char* format);
bool input_numbers(const char* label, double& value, const char* format);
bool input_numbers(const char* label, glm::vec2& values, const char* format);
bool input_numbers(const char* label, glm::vec3& values, const char* format);

// The accept of typed number fields: every number finite. A number beyond the type's range (1e39 for a float)
// reads as infinity and refuses the whole edit, with a WARNING; the value stays.
std::optional<float> finite_number(const float& typed);
std::optional<double> finite_number(const double& typed);
std::optional<glm::vec2> finite_number(const glm::vec2& typed);
std::optional<glm::vec3> finite_number(const glm::vec3& typed);

// The live edit of the widget labelled `label` in the current ID scope. Every widget keeps its own, so two panels
// of one kind drawn in one frame (an object's two colliders) or two rows of one kind (a script's numbers) never
// mix their old values.
template <class C, class T>
LiveEdit<C, T>& live_edit_of(const char* label) {
    static std::map<ImGuiID, LiveEdit<C, T>> s_edits;
    // Not kept alive: a field with step buttons takes this very id for its text, and a frame in which its id was
    // kept alive before the field is drawn loses track of the field's edits.
    return s_edits[ImGui::GetCurrentWindow()->GetIDNoKeepAlive(label)];
}

// A widget over the getter's value, applied live while it changes and recorded as one command (archetype
// instances included) when it is left. `draw` draws the widget labelled `label` over the value it is given and
// answers whether the widget changed it.
template <class C, class T, class G, class S, class Draw>
void live_property(const char* label, const std::string& undoName, C* target, const G& getter, const S& setter,
                   const Draw& draw) {
    LiveEdit<C, T>& edit = live_edit_of<C, T>(label);
    T value = std::invoke(getter, target);
    const bool changed = draw(value);
    edit.update(target, setter, getter, value, changed, ImGui::IsItemDeactivatedAfterEdit(), undoName);
}

// The typed edit of the field labelled `label` in the current ID scope, one per field as live_edit_of.
template <class C, class T, bool Propagate>
TypedEdit<C, T, Propagate>& typed_edit_of(const char* label) {
    static std::map<ImGuiID, TypedEdit<C, T, Propagate>> s_edits;
    return s_edits[ImGui::GetCurrentWindow()->GetIDNoKeepAlive(label)];
}

// A typed field over the getter's value that changes nothing while typed into and records the final text as
// one command when it is left or Enter is pressed, if `accept` takes it. `draw` draws the field labelled `label`
// over the value it is given and answers whether the field changed it. `Propagate` as in TypedEdit. Answers the
// text typed into the field while it is typed (or was refused, see TypedEdit::get_typed), else the value.
template <class C, class T, bool Propagate = true, class G, class S, class A, class Draw>
T typed_property(const char* label, const std::string& undoName, C* target, const G& getter, const S& setter,
                 const A& accept, const Draw& draw) {
    TypedEdit<C, T, Propagate>& edit = typed_edit_of<C, T, Propagate>(label);
    T value = std::invoke(getter, target);
    const bool changed = draw(value);
    edit.update(target, setter, getter, accept, value, changed, ImGui::IsItemDeactivatedAfterEdit(), undoName);
    return edit.get_typed(target).value_or(std::invoke(getter, target));
}

// typed_property over numbers: a float or double field, or two or three float fields in a row.
template <class C, class T, bool Propagate = true, class G, class S>
void typed_number_property(const char* label, const std::string& undoName, C* target, const G& getter,
                           const S& setter, const char* format) {
    typed_property<C, T, Propagate>(label, undoName, target, getter, setter,
                         [](const T& typed) { return finite_number(typed); },
                         [label, format](T& value) { return input_numbers(label, value, format); });
}

// A click is a whole edit: recorded at once (the box is never held across frames with a value of its own).
template <class C, class G, class S>
void check_box_property(const char* label, const std::string& undoName, C* target, const G& getter,
                        const S& setter) {
    bool value = std::invoke(getter, target);
    if (ImGui::Checkbox(label, &value)) {
        push_property_command<C, bool>(target, setter, value, getter, undoName);
    }
}

// The 13 x 13 image button of the editor's remove icon ("X" while the icon is not loaded); true when clicked.
bool remove_button();


