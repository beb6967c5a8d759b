// The editor panels of the menu widgets: Button, Checkbox, Slider, DropDownBox and KeybindsComp. Text fields,
// the navigation IDs, the drag flag and the knob scale are undoable; texture names are edited in place.
#include "Editor/Panels/InputTextProperty.h"
#include "Editor/Panels/LiveEdit.h"
#include "Editor/Panels/TexturePicker.h"
#include "Editor/Panels/PropertyPanels.h"
#include "Graphics/Texture.h"
#include "Graphics/TextureMgr.h"
#include "Menus/Button.h"
#include "Menus/Checkbox.h"
#include "Menus/DropDownBox.h"
#include "Menus/KeybindsComp.h"
#include "Menus/MenuFocus.h"
#include "Menus/Slider.h"

#include <imgui.h>

#include <cstddef>

namespace {

// An integer field applied live and recorded as one command when it is left.
template <class C, class G, class S>
void input_int_property(const char* label, const char* commandName, C* target, const G& getter, const S& setter,
                        LiveEdit<C, int>& edit) {
    int value = std::invoke(getter, target);
    const int step = 1;
    const int fastStep = 100;
    const bool changed = ImGui::InputScalar(label, ImGuiDataType_S32, &value, &step, &fastStep, "%d");
    edit.update(target, setter, getter, value, changed, ImGui::IsItemDeactivatedAfterEdit(), commandName);
}

// One of the IDs by which Up and Down move the menus' selection ("Button ID" and the two around it).
struct FocusId {
    const char* label;
    const char* commandName;
    int (MenuFocus::*get)() const;
    void (MenuFocus::*set)(int);
};

const FocusId FOCUS_IDS[] = {
    {"Previous Button ID", "Change Previous Button ID", &MenuFocus::get_previous_id, &MenuFocus::set_previous_id},
    {"Button ID", "Change Button ID", &MenuFocus::get_id, &MenuFocus::set_id},
    {"Next Button ID", "Change Next Button ID", &MenuFocus::get_next_id, &MenuFocus::set_next_id},
};

// The three ID fields of any widget with a MenuFocus, each its own undoable edit.
template <class C>
void focus_id_fields(C& widget) {
    static LiveEdit<C, int> s_edits[std::size(FOCUS_IDS)];
    for (std::size_t i = 0; i < std::size(FOCUS_IDS); ++i) {
        const FocusId& id = FOCUS_IDS[i];
        const auto getter = [get = id.get](C* target) { return (target->get_focus().*get)(); };
        const auto setter = [set = id.set](C* target, int value) { (target->get_focus().*set)(value); };
        input_int_property(id.label, id.commandName, &widget, getter, setter, s_edits[i]);
    }
}

} // namespace

void display_properties_menu(Button& button) {
    input_text_property("Function Name", "Function Name", &button, &Button::get_function_name,
                        &Button::set_function_name);
    texture_picker("Normal Texture", button.m_normalTexture);
    texture_picker("Hover Texture", button.m_hoveredTexture);
    texture_picker("Clicked Texture", button.m_clickedTexture);
    focus_id_fields(button);
}

void display_properties_menu(Checkbox& checkbox) {
    texture_picker("Checked Texture", checkbox.m_checkedTexture);
    texture_picker("Unchecked Texture", checkbox.m_uncheckedTexture);
    focus_id_fields(checkbox);
}

void display_properties_menu(Slider& slider) {
    ImGui::InputScalar("Pos", ImGuiDataType_Float, &slider.m_value, nullptr, nullptr, "%.3f",
                       ImGuiInputTextFlags_CharsScientific);
    static LiveEdit<Slider, bool> s_drag;
    bool drag = slider.get_drag_enabled();
    const bool dragChanged = ImGui::Checkbox("Drag Enabled", &drag);
    s_drag.update(&slider, &Slider::set_drag_enabled, &Slider::get_drag_enabled, drag, dragChanged,
                  ImGui::IsItemDeactivatedAfterEdit() || dragChanged, "Set Drag Enabled");
    input_text_property("Function Name", "Function Name", &slider, &Slider::get_function_name,
                        &Slider::set_function_name);
    static LiveEdit<Slider, float> s_knobScale;
    float knobScale = slider.get_knob_scale();
    const bool scaleChanged = ImGui::InputFloat("Knob Scale", &knobScale, 0.0f, 0.0f, "%.3f");
    s_knobScale.update(&slider, &Slider::set_knob_scale, &Slider::get_knob_scale, knobScale, scaleChanged,
                       ImGui::IsItemDeactivatedAfterEdit(), "Knob Scale");
    texture_picker("Left", slider.m_leftTextureName);
    texture_picker("Right", slider.m_rightTextureName);
    texture_picker("Knob", slider.m_knobTextureName);
    // A name edited above takes effect here, the texture fetched by its path.
    const auto refresh = [](Texture*& texture, const std::string& name) {
        const std::string path = "Assets/Textures/" + name + ".png";
        if (!texture || texture->get_path() != path) {
            texture = TextureMgr::get_instance().get_texture(path, TextureMgr::standard_params());
        }
    };
    refresh(slider.m_leftTexture, slider.m_leftTextureName);
    refresh(slider.m_rightTexture, slider.m_rightTextureName);
    refresh(slider.m_knobTexture, slider.m_knobTextureName);
    focus_id_fields(slider);
}

void display_properties_menu(DropDownBox& dropDown) { focus_id_fields(dropDown); }

void display_properties_menu(KeybindsComp& keybinds) {
    input_text_property("Display Name", "Set keybinding button display name.", &keybinds,
                        &KeybindsComp::get_display_name, &KeybindsComp::set_display_name);
    input_text_property("Binding", "Set Keybinding button binding.", &keybinds, &KeybindsComp::get_binding,
                        &KeybindsComp::set_binding);
}
