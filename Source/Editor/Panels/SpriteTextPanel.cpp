// The editor panel of SpriteText: colour, text and font name, each undoable as one edit when its widget is left.
#include "Graphics/SpriteText.h"

#include "Editor/Panels/InputTextProperty.h"
#include "Editor/Panels/LiveEdit.h"
#include "Editor/Panels/PropertyPanels.h"

#include <imgui.h>

void display_properties_menu(SpriteText& text) {
    static LiveEdit<SpriteText, glm::vec3> s_color;
    glm::vec3 color = text.get_color();
    const bool changed = ImGui::ColorEdit3("Color", &color[0]);
    s_color.update(&text, &SpriteText::set_color, &SpriteText::get_color, color, changed,
                   ImGui::IsItemDeactivatedAfterEdit(), "Set Sprite Text Color");
    input_text_property("Text", "Set Sprite Text", &text, &SpriteText::get_text, &SpriteText::set_text);
    input_text_property("Font Name", "Set Font Name", &text, &SpriteText::get_font_name, &SpriteText::set_font_name);
}
