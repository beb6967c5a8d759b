// The editor panel of Tilemap: the grid's size and the sheet's, each undoable as one edit when its field is
// left (a new grid size keeps the boxes until the next rebuild); the sheet's name edited in place or picked from
// the texture folder, and the texture fetched again when the name leads elsewhere.
#include "Graphics/Tilemap.h"

#include "Editor/Panels/LiveEdit.h"
#include "Editor/Panels/TexturePicker.h"
#include "Editor/Panels/PropertyPanels.h"
#include "Graphics/Texture.h"
#include "Graphics/TextureMgr.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <string>

namespace {

const std::string TEXTURE_FOLDER = "Assets/Textures/";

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
    ImGui::InputText("Spritesheet", &map.m_textureName);
    if (ImGui::CollapsingHeader("Textures")) {
        if (const std::string chosen = texture_file_list("Sprite Files", map.m_textureName); !chosen.empty()) {
            map.m_textureName = chosen;
        }
        ImGui::Separator();
        ImGui::NewLine();
    }
    // The texture follows the name; the manager finds a texture by its file's stem, so a name that already is
    // a path keeps its texture.
    const std::string path = TEXTURE_FOLDER + map.m_textureName + ".png";
    if (!map.m_texture || map.m_texture->get_path() != path) {
        map.m_texture = TextureMgr::get_instance().get_texture(path, TextureMgr::standard_params());
    }
    static LiveEdit<Tilemap, glm::ivec2> s_sheetSize;
    int_pair_property("Spritesheet Size", "Set Spritesheet Size", &map, &Tilemap::get_sheet_size,
                      &Tilemap::set_sheet_size, s_sheetSize);
}
