// The property panels' widgets: a live edit of its own for every widget, number fields that take finite values
// only, and check boxes recorded per click. Dear ImGui; the editor's frame only.
#pragma once

#include "Editor/Panels/LiveEdit.h"
#include "Editor/Commands/PropertyCommand.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <functional>
#include <map>
#include <string>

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

// Number fields without step buttons that report a change only when every value is finite: a typed number
// beyond the type's range reads as infinity, and is refused with the value before it kept.
bool input_finite(const char* label, float* values, int count, const char* format);
bool input_finite(const char* label, double* value, const char* format);
