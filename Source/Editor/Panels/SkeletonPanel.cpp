// Skeleton's editor panel: the skeleton's name (loaded when the field is left), the start animation, the speed
// and the two flips, each one undoable edit.
#include "Graphics/Skeleton.h"

#include "Editor/Panels/InputTextProperty.h"
#include "Editor/Panels/LiveEdit.h"
#include "Editor/Panels/PropertyFields.h"
#include "Editor/Panels/PropertyPanels.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <string>

void display_properties_menu(Skeleton& skeleton) {
    static LiveEdit<Skeleton, std::string> s_name;
    std::string name = skeleton.get_skeleton_name();
    const bool nameChanged = ImGui::InputText("Skeleton Name", &name);
    // Typing only shows the name; leaving the field loads it, as one undoable edit.
    s_name.update(&skeleton, &Skeleton::set_skeleton_data_name, &Skeleton::get_skeleton_name,
                  &Skeleton::set_skeleton_name, name, nameChanged, ImGui::IsItemDeactivatedAfterEdit(),
                  "Set Skeleton Data Name");
    input_text_property("Start Animation", "Set Start Animation", &skeleton, &Skeleton::get_start_animation,
                        &Skeleton::set_start_animation);
    typed_number_property<Skeleton, float>("Animation Speed", "Set Animation Speed", &skeleton,
                                           &Skeleton::get_animation_speed, &Skeleton::set_animation_speed, "%.3f");
    static LiveEdit<Skeleton, bool> s_flipX;
    bool flipX = skeleton.get_flip_x();
    const bool flipXChanged = ImGui::Checkbox("Flip X", &flipX);
    s_flipX.update(&skeleton, &Skeleton::flip_x, &Skeleton::get_flip_x, flipX, flipXChanged, flipXChanged,
                   "Set Flip X");
    ImGui::SameLine();
    static LiveEdit<Skeleton, bool> s_flipY;
    bool flipY = skeleton.get_flip_y();
    const bool flipYChanged = ImGui::Checkbox("Flip Y", &flipY);
    s_flipY.update(&skeleton, &Skeleton::flip_y, &Skeleton::get_flip_y, flipY, flipYChanged, flipYChanged,
                   "Set Flip Y");
}
