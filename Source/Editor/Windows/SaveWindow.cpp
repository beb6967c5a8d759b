#include "Editor/Windows/SaveWindow.h"

#include "Core/EngineState.h"
#include "Core/LevelMgr.h"
#include "Core/Log.h"
#include "Editor/LevelEditor.h"

#include <imgui.h>
#include <imgui_stdlib.h>

SaveWindow::SaveWindow() : LevelFileWindow(glm::vec2(300.0f, 60.0f)) {}

void SaveWindow::display_window() {
    LevelEditor& editor = LevelEditor::get_instance();
    editor.close_window("Load");
    editor.close_window("RevertSave");
    const bool pressed = ImGui::Button("Save");
    ImGui::SameLine();
    const bool entered = ImGui::InputText("##LevelName", &m_levelName, ImGuiInputTextFlags_EnterReturnsTrue);
    if (pressed || entered) {
        _save();
    }
}

void SaveWindow::_save() {
    if (!m_levelName.empty() && !LevelMgr::is_plain_name(m_levelName)) {
        LOG_ERROR("Cannot save the level as \"", m_levelName, "\": a level name is a plain file name");
        return;
    }
    // Saved under its base name it would overwrite that level, and the next autosave would rotate it away.
    if (LevelEditor::get_base_level_name(m_levelName) != m_levelName) {
        LOG_WARNING("Cannot save the level as \"", m_levelName,
                    "\": names ending in _1, _2 or _3 are autosaves");
        return;
    }
    const LevelMgr& levels = *EngineState::get_instance().m_gameSpace.get_level_mgr();
    if (m_levelName.empty() && levels.get_current_level().empty()) {
        LOG_WARNING("The level has no name yet: type one to save it");
        return;
    }
    // The running copies are never saved over the level.
    if (g_levelRunning) {
        LOG_WARNING("Cannot save while a level runs: stop it first");
        return;
    }
    if (LevelEditor::get_instance().save_level(false, m_levelName)) {
        close();
    }
}
