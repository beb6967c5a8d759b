// The editor panel of Sprite: the texture name edited in place (or picked from the texture folder) and the
// texture fetched again whenever the name leads to another file; the repeat, colour and switches each one
// undoable edit over the archetype instances that still hold the old value.
#include "Graphics/Sprite.h"

#include "Editor/Panels/PropertyFields.h"
#include "Editor/Panels/TexturePicker.h"
#include "Editor/Panels/PropertyPanels.h"
#include "Graphics/Texture.h"
#include "Graphics/TextureMgr.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <string>

namespace {
const std::string TEXTURE_FOLDER = "Assets/Textures/";
}

void display_properties_menu(Sprite& sprite) {
    // 1. The name, typed or chosen; not recorded.
    ImGui::InputText("Texture", &sprite.m_textureName);
    if (ImGui::CollapsingHeader("Textures")) {
        if (std::string chosen = texture_file_list("Sprite Files", sprite.m_textureName); !chosen.empty()) {
            sprite.m_textureName = std::move(chosen);
        }
        ImGui::Separator();
        ImGui::NewLine();
    }
    // 2. Asked again every frame while the name matches no file (the manager reports a failed name once). A name
    // leading out of the texture folder is not followed.
    const std::string path = TEXTURE_FOLDER + sprite.m_textureName + ".png";
    const bool stale = !sprite.m_texture || sprite.m_texture->get_path() != path;
    if (stale && TextureMgr::is_texture_name(sprite.m_textureName)) {
        sprite.m_texture = TextureMgr::get_instance().get_texture(path, TextureMgr::standard_params());
    }
    // 3. The recorded properties.
    live_property<Sprite, glm::ivec2>("Texture Repeat", "Set Texture Repeat", &sprite, &Sprite::get_texture_repeat,
                                      &Sprite::set_texture_repeat, [](glm::ivec2& repeat) {
                                          return ImGui::InputInt2("Texture Repeat", &repeat.x);
                                      });
    live_property<Sprite, glm::vec4>("Color", "Set Sprite Color", &sprite, &Sprite::get_color, &Sprite::set_color,
                                     [](glm::vec4& color) { return ImGui::ColorEdit4("Color", &color.x); });
    check_box_property("Use Texture", "Set Sprite Use Texture", &sprite, &Sprite::get_use_texture,
                       &Sprite::set_use_texture);
    ImGui::SameLine();
    check_box_property("Use Color", "Set Sprite Use Color", &sprite, &Sprite::get_use_color, &Sprite::set_use_color);
    if (sprite.get_use_texture()) {
        check_box_property("Flip X", "Set Sprite Flip X", &sprite, &Sprite::get_flip_x, &Sprite::set_flip_x);
        ImGui::SameLine();
        check_box_property("Flip Y", "Set Sprite Flip Y", &sprite, &Sprite::get_flip_y, &Sprite::set_flip_y);
    }
}
