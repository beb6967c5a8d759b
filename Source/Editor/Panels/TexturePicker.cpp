/*
 * Lists the pictures of a folder and turns typed or clicked text into a texture name. Both folder
 * scans read the disk anew on each call and keep no cache, so a file added while the editor runs
 * shows up at the next call.
 */
#include "Editor/Panels/TexturePicker.h"

#include "Core/Log.h"
#include "Core/Utils.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <filesystem>
#include <system_error>

namespace {
const char* const TEXTURE_FOLDER = "Assets/Textures/";
}

std::vector<std::string> texture_choices(const std::string& folder, const std::string& filter) {
    return file_choices(folder, ".png", filter);
}

// With "Tiles.png" in the folder, "TILES" fails the exact test, matches as "tiles.png" and gives
// "Tiles". The scan goes on after such a match, as an exact one may still follow; among several
// differing only in case, the first met is kept.
std::optional<std::string> find_texture_name(const std::string& folder, const std::string& typed) {
    const std::string wanted = to_lower(typed) + ".png";
    std::optional<std::string> found;
    std::error_code error;
    // The error code overloads report a missing or unreadable folder through `error` instead of
    // throwing, which ends the loop.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string file = it->path().filename().string();
        if (file == typed + ".png") {
            return typed; // the exact name wins over one that differs in case
        }
        if (!found && to_lower(file) == wanted) {
            found = it->path().stem().string();
        }
    }
    return found;
}

std::optional<std::string> accept_texture_name(const std::string& typed) {
    // Accepted before any search, so a texture name can be cleared.
    if (typed.empty()) {
        return typed;
    }
    if (std::optional<std::string> found = find_texture_name(TEXTURE_FOLDER, typed)) {
        return found;
    }
    LOG_WARNING("No picture \"", typed, ".png\" in ", TEXTURE_FOLDER, ": the texture stays as it was");
    return std::nullopt;
}

// Only a name ending in ".png" loses its folder: "Sheets/Tiles" comes back whole.
std::string shown_texture_name(const std::string& name) {
    const std::filesystem::path path(name);
    return path.extension() == ".png" ? path.stem().string() : name;
}

std::vector<std::string> file_choices(const std::string& folder, const std::string& extension,
                                      const std::string& filter) {
    std::vector<std::string> names;
    const std::string wanted = to_lower(filter);
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string file = it->path().filename().string();
        if (file.find(extension) != std::string::npos && to_lower(file).find(wanted) != std::string::npos) {
            names.push_back(file.substr(0, file.size() - 4));
        }
    }
    return names;
}

std::string texture_file_list(const char* childName, const std::string& name) {
    std::string chosen;
    ImGui::BeginChild(childName, ImVec2(0.0f, 120.0f), true);
    for (const std::string& label : texture_choices(TEXTURE_FOLDER, name)) {
        if (ImGui::Selectable(label.c_str())) {
            chosen = label;
        }
    }
    // Needed whatever BeginChild returned.
    ImGui::EndChild();
    return chosen;
}

bool texture_picker(const std::string& label, std::string& name) {
    // Keeps the "Textures" nodes of several pickers in one window apart.
    ImGui::PushID(label.c_str());
    bool changed = ImGui::InputText((label + " Texture").c_str(), &name);
    if (ImGui::TreeNode("Textures")) {
        if (std::string chosen = texture_file_list((label + " Texture Files").c_str(), name); !chosen.empty()) {
            name = std::move(chosen);
            changed = true;
        }
        ImGui::TreePop();
    }
    ImGui::PopID();
    return changed;
}
