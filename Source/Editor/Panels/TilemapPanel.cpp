// The editor panel of Tilemap: the grid's size and the sheet's, each undoable as one edit when its field is
// left (a new grid size keeps the boxes until the next rebuild); the sheet's name typed or picked from the texture
// folder, one edit as well.
#include "Graphics/Tilemap.h"

#include "Editor/Panels/LiveEdit.h"
#include "Editor/Panels/PropertyFields.h"
#include "Editor/Panels/TexturePicker.h"
#include "Editor/Panels/PropertyPanels.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <string>

namespace {

// A pair of integer fields, applied live and recorded as one command when left.
void int_pair_property(const char* label, const char* commandName, Tilemap* map, glm::ivec2 (Tilemap::*getter)() const,
                       void (Tilemap::*setter)(glm::ivec2), LiveEdit<Tilemap, glm::ivec2>& edit) {
    glm::ivec2 value = (map->*getter)();
    const bool changed = ImGui::InputInt2(label, &value.x);
    edit.update(map, setter, getter, value, changed, ImGui::IsItemDeactivatedAfterEdit(), commandName);
}

} // namespace

void display_properties_menu(Tilemap& map) {
    static LiveEdit<Tilemap, glm::ivec2> s_size;
    int_pair_property("Tilemap Size", "Set Tilemap Size", &map, &Tilemap::get_size, &Tilemap::set_size, s_size);
    // The sheet's name shows as a Sprite's texture does; typed (taken when the field is left) or chosen, it is
    // one edit, stored in that form. A name loaded as a path keeps that form until it is changed.
    const std::string shown = shown_texture_name(typed_property<Tilemap, std::string>(
        "Spritesheet", "Set Tilemap Spritesheet", &map, &Tilemap::get_texture_name, &Tilemap::set_texture_name,
        accept_texture_name, [](std::string& name) {
            name = shown_texture_name(name);
            return ImGui::InputText("Spritesheet", &name);
        }));
    if (ImGui::CollapsingHeader("Textures")) {
        if (const std::string chosen = texture_file_list("Sprite Files", shown);
            !chosen.empty() && chosen != map.get_texture_name()) {
            push_property_command<Tilemap, std::string>(&map, &Tilemap::set_texture_name, chosen,
                                                        &Tilemap::get_texture_name, "Set Tilemap Spritesheet");
        }
        ImGui::Separator();
        ImGui::NewLine();
    }
    static LiveEdit<Tilemap, glm::ivec2> s_sheetSize;
    int_pair_property("Spritesheet Size", "Set Spritesheet Size", &map, &Tilemap::get_sheet_size,
                      &Tilemap::set_sheet_size, s_sheetSize);
}
