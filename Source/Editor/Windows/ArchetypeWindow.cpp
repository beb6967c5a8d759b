/*
 * Lists the archetype folder anew in each frame it is drawn, and gets the object behind each file
 * from find_archetype, which reads a file only when the game space does not hold it yet. The file
 * name without its extension is the key throughout: for the loaded archetypes, the failed files
 * and the drag. A deletion passes through m_prompt and runs in a later frame. A drag is remembered
 * in s_dragged and finished by display_window itself once the button is up, not by a Dear ImGui
 * drop target.
 */
#include "Editor/Windows/ArchetypeWindow.h"

#include "Core/EngineState.h"
#include "Core/LevelMgr.h"
#include "Core/Log.h"
#include "Core/Object.h"
#include "Core/ObjectMgr.h"
#include "Core/Transform.h"
#include "Core/Utils.h"
#include "Editor/Commands/AddObjectCommand.h"
#include "Editor/Commands/CommandHistory.h"
#include "Editor/DisplayComponents.h"
#include "Editor/LevelEditor.h"
#include "Graphics/Camera.h"
#include "Graphics/Sprite.h"
#include "Graphics/Texture.h"
#include "Input/InputMgr.h"

#include <GLFW/glfw3.h>
#include <imgui.h>
#include <imgui_internal.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <system_error>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

std::string g_archetypeSearch;
std::string ArchetypeWindow::s_dragged;

namespace {

constexpr float COLUMN_WIDTH = 88.0f;   // pixels
const char* const PAYLOAD = "Archetype";
// Compared exactly, so a file ending in ".JSON" is not listed.
const std::string EXTENSION = ".json";

// Files that failed to load, by archetype name, with the modification time they had then.
std::map<std::string, fs::file_time_type> s_failed;

ObjectMgr& game_objects() { return *EngineState::get_instance().m_gameSpace.get_object_mgr(); }

fs::file_time_type modification_time(const fs::path& file) {
    std::error_code error;
    const fs::file_time_type time = fs::last_write_time(file, error);
    // A time that cannot be read becomes one fixed value, so it compares equal the next time and a
    // failed file is not loaded again every frame.
    return error ? fs::file_time_type::min() : time;
}

ImTextureID texture_id(const Sprite& sprite) {
    const Texture* texture = sprite.get_texture();
    return reinterpret_cast<ImTextureID>(static_cast<intptr_t>(texture ? texture->get_id() : 0));
}

} // namespace

fs::path get_archetype_folder() { return fs::path(LevelMgr::get_data_folder()) / "Archetypes"; }

ArchetypeWindow::ArchetypeWindow(glm::vec2 position, glm::vec2 size)
    : EditorWindow(position, size, "", nullptr, false, true) {}

void ArchetypeWindow::on_open() { s_dragged.clear(); }

void ArchetypeWindow::display_window() {
    if (m_prompt.is_asking()) {
        m_prompt.draw();
        return;
    }
    draw_refusal(m_refusal);
    ImGui::InputText("##Search", &g_archetypeSearch);
    ImGui::Separator();
    if (ImGui::BeginChild("Archetype Search")) {
        // A child 300 pixels wide gets 300 / 88 = 3 columns; one narrower than 88 would get 0,
        // hence the minimum of 1.
        const int columns = std::max(1, static_cast<int>(ImGui::GetWindowWidth() / COLUMN_WIDTH));
        ImGui::Columns(columns, nullptr, false);
        const std::string search = to_lower(g_archetypeSearch);
        std::error_code error;
        // The error code versions do not throw: a missing folder simply shows no cells, and an
        // error on the way ends the loop.
        for (fs::directory_iterator it(get_archetype_folder(), error), end; !error && it != end;
             it.increment(error)) {
            const std::string fileName = it->path().filename().string();
            const std::string shownName = it->path().stem().string();
            // Both sides are in lower case, so the search ignores case; an empty search is found
            // in every name.
            if (it->path().extension() != EXTENSION || to_lower(shownName).find(search) == std::string::npos) {
                continue;
            }
            if (const std::shared_ptr<Object> archetype = find_archetype(it->path())) {
                // The cells share labels such as "##Colour" and "Archetype Menu"; the file name in
                // the ID stack keeps them apart.
                ImGui::PushID(fileName.c_str());
                _display_entry(it->path(), shownName, archetype);
                ImGui::NextColumn();
                ImGui::PopID();
            }
        }
        ImGui::Columns(1);
    }
    // EndChild is due even when BeginChild returned false, so it stands outside the block.
    ImGui::EndChild();
    // Once the left button is up the drag is over, wherever it ended.
    const InputMgr& input = InputMgr::get_instance();
    if (!s_dragged.empty() && !input.mouse_down(GLFW_MOUSE_BUTTON_LEFT) &&
        !input.mouse_pressed(GLFW_MOUSE_BUTTON_LEFT)) {
        // Only the frame of the release itself can drop a copy; a button found up without it just
        // ends the drag.
        _release_drag(input.mouse_released(GLFW_MOUSE_BUTTON_LEFT) &&
                     !LevelEditor::get_instance().is_mouse_over_ui());
    }
}

std::shared_ptr<Object> ArchetypeWindow::find_archetype(const fs::path& file) {
    if (file.extension() != EXTENSION) {
        return nullptr;
    }
    const std::string name = file.stem().string();
    ObjectMgr& objects = game_objects();
    // Looked up in the map first, because get_archetype below may read the file. Once loaded, an
    // archetype is returned without looking at its file's time again.
    if (const auto known = objects.get_archetypes().find(name); known != objects.get_archetypes().end()) {
        return known->second;
    }
    // Taken before the load: if the file is rewritten meanwhile, its newer time differs from the
    // one recorded and it is tried again.
    const fs::file_time_type time = modification_time(file);
    if (const auto failed = s_failed.find(name); failed != s_failed.end() && failed->second == time) {
        return nullptr;
    }
    std::shared_ptr<Object> archetype = objects.get_archetype(name);
    if (archetype) {
        s_failed.erase(name);
    } else {
        s_failed[name] = time;
    }
    return archetype;
}

void ArchetypeWindow::_display_entry(const fs::path& file, const std::string& shownName,
                                     const std::shared_ptr<Object>& archetype) {
    const Sprite* sprite = archetype->get_component<Sprite>();
    bool clicked = false;
    if (sprite && sprite->get_use_color()) {
        const glm::vec4& colour = sprite->get_color();
        // The alpha is fixed at 1, so a transparent sprite still has a visible cell.
        clicked = ImGui::ColorButton("##Colour", ImVec4(colour.r, colour.g, colour.b, 1.0f),
                                     ImGuiColorEditFlags_NoTooltip, ImVec2(72.0f, 72.0f));
    } else if (sprite) {
        // The v coordinates run from 1 to 0 to turn the image upright, and -1 keeps the style's
        // own frame padding.
        clicked = ImGui::ImageButton(texture_id(*sprite), ImVec2(64.0f, 64.0f), ImVec2(0.0f, 1.0f),
                                     ImVec2(1.0f, 0.0f), -1, ImVec4(0.0f, 0.0f, 0.0f, 0.0f));
    } else {
        clicked = ImGui::Button(shownName.c_str());
    }
    if (clicked) {
        LevelEditor::get_instance().select_object(true, archetype);
    }
    // The context menu and the drag source both attach to the last item drawn, so they must follow
    // the button and precede the caption.
    _display_menu(file, shownName);
    if (ImGui::BeginDragDropSource(ImGuiDragDropFlags_SourceAllowNullID)) {
        // The size includes the terminating zero.
        ImGui::SetDragDropPayload(PAYLOAD, shownName.c_str(), shownName.size() + 1);
        ImGui::TextUnformatted(shownName.c_str());
        s_dragged = shownName;
        ImGui::EndDragDropSource();
    }
    if (sprite) {
        ImGui::TextUnformatted(shownName.c_str());
    }
}

void ArchetypeWindow::_display_menu(const fs::path& file, const std::string& shownName) {
    if (!ImGui::BeginPopupContextItem("Archetype Menu")) {
        return;
    }
    ImGui::MenuItem("Rename");
    if (ImGui::MenuItem("Delete")) {
        const int users = count_instances(shownName);
        const std::string uses = users == 0   ? "No object of the level uses it."
                                 : users == 1 ? "1 object of the level uses it and will lose the link (keeping "
                                                "its components)."
                                              : std::to_string(users) + " objects of the level use it and will lose "
                                                                        "the link (keeping their components).";
        // The names are captured by value, as the references end with this frame's loop. Deferring
        // the deletion also keeps the folder and the archetype map unchanged while the loop is
        // running.
        m_prompt.ask("Delete the archetype \"" + shownName + "\" and its file? " + uses, "Delete",
                     [this, file, shownName] { _delete(file, shownName); });
    }
    ImGui::EndPopup();
}

int ArchetypeWindow::count_instances(const std::string& name) {
    const auto archetype = game_objects().get_archetypes().find(name);
    if (archetype == game_objects().get_archetypes().end()) {
        return 0;
    }
    const std::vector<std::shared_ptr<Object>>& objects = game_objects().get_objects();
    return static_cast<int>(std::count_if(objects.begin(), objects.end(), [&archetype](const auto& object) {
        // Instances are recognised by the address of the loaded archetype, so one that is not
        // loaded counts 0.
        return object->get_archetype() == archetype->second.get();
    }));
}

void ArchetypeWindow::_delete(const fs::path& file, const std::string& shownName) {
    // Counted before the removal, which takes the links away that the count relies on.
    const int users = count_instances(shownName);
    std::error_code error;
    fs::remove(file, error);
    // On failure the loaded archetype and its links stay as they were. A file that is already gone
    // is no error, and the archetype is still removed.
    if (error) {
        m_refusal = "Could not delete the archetype file \"" + file.string() + "\": " + error.message();
        LOG_WARNING(m_refusal);
        return;
    }
    m_refusal.clear();
    game_objects().remove_archetype(shownName);
    LOG_INFO("Deleted the archetype \"", shownName, "\" (", file.string(), "); ", users,
             users == 1 ? " object" : " objects", " of the level lost the link");
    // The instances are saved without their link from now on.
    if (users > 0) {
        CommandHistory::get_instance().mark_changed();
    }
}

void ArchetypeWindow::_release_drag(bool overLevel) {
    // Emptied before anything else, so every way out of here ends the drag.
    const std::string name = std::exchange(s_dragged, {});
    if (!overLevel) {
        return;
    }
    if (ImGui::GetCurrentContext()) {
        ImGui::ClearDragDrop();
    }
    const std::shared_ptr<Object> archetype = game_objects().get_archetype(name);
    if (!archetype) {
        return;
    }
    const std::shared_ptr<Object> copy = archetype->clone();
    // Placed before it is added, so it goes into the list at its new depth.
    Transform* transform = copy->get_component<Transform>();
    // Without a transform or a current camera the copy is still added, just where the archetype
    // had it.
    if (Camera* camera = Camera::get_current(); transform && camera) {
        const glm::vec2 mouse = InputMgr::get_instance().get_mouse_pos();
        transform->set_world_position(camera->screen_to_world(mouse.x, mouse.y, 0.0f));
    }
    CommandHistory::get_instance().push(std::make_shared<AddObjectCommand>(copy, false),
                                        "Create Object from Archetype");
    enable_display_components(*copy);
    LevelEditor::get_instance().select_object(false, copy);
}
