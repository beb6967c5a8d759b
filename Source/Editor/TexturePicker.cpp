/*
 * Reads the texture folder afresh on every call and draws one selectable row per match, so nothing
 * is cached between frames.
 */
#include "Editor/TexturePicker.h"

#include "Core/Utils.h"

#include <imgui.h>

#include <filesystem>
#include <system_error>

namespace {
const char* const TEXTURE_FOLDER = "Assets/Textures/";
}

std::string texture_file_list(const char* childName, const std::string& name) {
    std::string chosen;
    ImGui::BeginChild(childName, ImVec2(0.0f, 120.0f), true);
    const std::string filter = to_lower(name);
    std::error_code error;
    // With the error_code overloads a folder that can't be read ends the loop instead of throwing,
    // so EndChild still pairs with BeginChild.
    for (std::filesystem::directory_iterator it(TEXTURE_FOLDER, error), end; !error && it != end;
         it.increment(error)) {
        const std::string file = it->path().filename().string();
        if (file.find(".png") == std::string::npos || to_lower(file).find(filter) == std::string::npos) {
            continue;
        }
        const std::string label = file.substr(0, file.size() - 4);
        if (ImGui::Selectable(label.c_str())) {
            chosen = label;
        }
    }
    ImGui::EndChild();
    return chosen;
}
