/*
 * Shows the selected object's property panel, or the controls for creating an object when nothing
 * is selected. The selection is asked of the LevelEditor anew on each draw.
 */
#include "Editor/Windows/PropertiesWindow.h"

#include "Core/Object.h"
#include "Editor/LevelEditor.h"
#include "Editor/Panels/PropertyPanels.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <string>

namespace {

std::string s_newObjectName;   // kept across frames and after a create

} // namespace

PropertiesWindow::PropertiesWindow(glm::vec2 position, glm::vec2 size)
    : EditorWindow(position, size, "F1", is_f1_pressed, false, true) {}

void PropertiesWindow::display_window() {
    LevelEditor& editor = LevelEditor::get_instance();
    // The shared pointer keeps the object alive until its panel is drawn, even if the panel
    // changes the selection.
    if (const std::shared_ptr<Object> selected = editor.get_selection()) {
        display_properties_menu(*selected);
        return;
    }
    const bool clicked = ImGui::Button("Create new object");
    ImGui::SameLine();
    const bool entered = ImGui::InputText("##NewObjectName", &s_newObjectName, ImGuiInputTextFlags_EnterReturnsTrue);
    if (clicked || entered) {
        // The name is passed on as typed, even when empty.
        editor.create_object(s_newObjectName);
    }
}
