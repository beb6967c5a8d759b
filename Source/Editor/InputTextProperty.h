// input_text_property: the undoable text field of the component panels. Typing shows at once; leaving the
// field after an edit records it as one command through push_property_command. Each field keeps its own edit
// in progress (keyed by the field's ImGui id), so two text fields of one component never mix their old values.
#pragma once

#include "Editor/LiveEdit.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <functional>
#include <map>
#include <string>

template <class C, class G, class S>
void input_text_property(const char* label, const std::string& commandName, C* target, const G& getter,
                         const S& setter) {
    static std::map<ImGuiID, LiveEdit<C, std::string>> s_edits;
    LiveEdit<C, std::string>& edit = s_edits[ImGui::GetID(label)];
    std::string text = std::invoke(getter, target);
    const bool changed = ImGui::InputText(label, &text);
    edit.update(target, setter, getter, text, changed, ImGui::IsItemDeactivatedAfterEdit(), commandName);
}
