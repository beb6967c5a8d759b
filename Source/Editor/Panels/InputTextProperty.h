// input_text_property: the undoable text field of the component panels. Typing shows at once; leaving the
// field after an edit records it as one command through push_property_command. Each field keeps its own edit
// in progress (keyed by the field's ImGui id), so two text fields of one component never mix their old values.
#pragma once

#include "Editor/Panels/PropertyFields.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <string>

template <class C, class G, class S>
void input_text_property(const char* label, const std::string& commandName, C* target, const G& getter,
                         const S& setter) {
    live_property<C, std::string>(label, commandName, target, getter, setter,
                                  [label](std::string& text) { return ImGui::InputText(label, &text); });
}
