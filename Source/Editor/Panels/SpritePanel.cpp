// The editor panel of Sprite: the texture name typed (taken when the field is left, matched to a picture of the
// texture folder in any letter case) or picked from the folder; it, the repeat, colour and switches are each
// one undoable edit over the archetype instances that still hold the old value.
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


// An empty name, as a sprite may start with, comes back too (undo): set_texture keeps the name it is given
// unless it is empty.
void set_texture_name(Sprite* sprite, const std::string& name) {
    if (name.empty()) {
        sprite->set_texture(static_cast<Texture*>(nullptr));
    } else {
        sprite->set_texture(name);
    }
}

} // namespace

void display_properties_menu(Sprite& sprite) {
    // 1. The name, typed (taken when the field is left) or chosen: one edit either way.
    const std::string shown = typed_property<Sprite, std::string>(
        "Texture", "Set Sprite Texture", &sprite, &Sprite::get_texture_name, set_texture_name, accept_texture_name,
        [](std::string& name) { return ImGui::InputText("Texture", &name); });
    if (ImGui::CollapsingHeader("Textures")) {
        // The list follows what is being typed.
        if (std::string chosen = texture_file_list("Sprite Files", shown);
            !chosen.empty() && chosen != sprite.get_texture_name()) {
            push_property_command<Sprite, std::string>(&sprite, set_texture_name, chosen, &Sprite::get_texture_name,
                                                       "Set Sprite Texture");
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
