// SoundEmitter's editor panel: the auto-stop switch, one row per sound event (its engine name and its event
// path, typed or picked from the loaded events), and a button for a new, empty entry. Edits are not undoable.
#include "Audio/SoundEmitter.h"

#include "Audio/AudioMgr.h"
#include "Editor/Panels/PropertyPanels.h"

#include <imgui.h>

#include <array>
#include <cstring>
#include <string>

namespace {

const std::string EVENT_PREFIX = "event:/";

// A text field over a copy of `text` as wide as its text; true when edited.
bool fitted_text_field(const char* id, const std::string& text, std::array<char, 256>& buffer) {
    buffer.fill('\0');
    std::strncpy(buffer.data(), text.c_str(), buffer.size() - 1);
    ImGui::SetNextItemWidth(ImGui::CalcTextSize(buffer.data()).x + 20.0f);
    return ImGui::InputText(id, buffer.data(), buffer.size());
}

// One "name : path" row. A changed name is handed back as (from, to); the path is written at once.
void event_row(SoundEmitter& emitter, const std::string& name, const std::string& path, std::string& renameFrom,
               std::string& renameTo) {
    ImGui::PushID(name.c_str());
    std::array<char, 256> nameBuffer{};
    const bool nameEdited = fitted_text_field("##name", name, nameBuffer);
    ImGui::SameLine();
    ImGui::TextUnformatted(":");
    ImGui::SameLine();
    std::array<char, 256> pathBuffer{};
    if (fitted_text_field("##path", path, pathBuffer)) {
        emitter.set_event(name, pathBuffer.data());
    }
    if (ImGui::CollapsingHeader("Event Names")) {
        for (const auto& [eventPath, instance] : AudioMgr::get_instance().get_events()) {
            // Shown without "event:/"; a shorter path is shown whole.
            const char* shown = eventPath.size() > EVENT_PREFIX.size() ? eventPath.c_str() + EVENT_PREFIX.size()
                                                                        : eventPath.c_str();
            if (ImGui::Selectable(shown)) {
                emitter.set_event(name, eventPath);
            }
        }
    }
    ImGui::PopID();
    if (nameEdited && name != nameBuffer.data()) {
        renameFrom = name;
        renameTo = nameBuffer.data();
    }
}

} // namespace

void display_properties_menu(SoundEmitter& emitter) {
    bool autoStop = emitter.get_auto_stop();
    if (ImGui::Checkbox("Auto Stop Events", &autoStop)) {
        emitter.set_auto_stop(autoStop);
    }
    if (ImGui::CollapsingHeader("Sound Events")) {
        ImGui::TextUnformatted("GameEvent:SoundEvent");
        std::string renameFrom;
        std::string renameTo;
        for (const auto& [name, path] : emitter.get_events()) {
            event_row(emitter, name, path, renameFrom, renameTo);
            if (!renameFrom.empty() || !renameTo.empty()) {
                break;   // the map changes; the other rows are drawn from the next frame on
            }
        }
        if (renameFrom != renameTo) {
            if (emitter.rename_event(renameFrom, renameTo)) {
                emitter.m_renameRefused.clear();
            } else {
                emitter.m_renameRefused = renameTo;
            }
        }
        if (!emitter.m_renameRefused.empty()) {
            ImGui::TextColored(ImVec4(1.0f, 0.8f, 0.0f, 1.0f), "\"%s\" names another entry already",
                               emitter.m_renameRefused.c_str());
        }
    }
    if (ImGui::Button("Create New Sound Event") && !emitter.get_events().count("")) {
        emitter.set_event("", "");
    }
}
