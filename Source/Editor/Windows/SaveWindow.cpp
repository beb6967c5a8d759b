/*
 * Draws the name field with its Save button and takes a typed name through the checks to the
 * write. display_window hands a press or Enter to _save, which tests the name's form, then
 * _refusal, then whether another level's file is in the way. The write follows at once or from the
 * prompt's callback; both paths end in _write, which closes the window only on success.
 */
#include "Editor/Windows/SaveWindow.h"

#include "Core/EngineState.h"
#include "Core/LevelMgr.h"
#include "Core/Log.h"
#include "Editor/LevelEditor.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

SaveWindow::SaveWindow() : LevelFileWindow(glm::vec2(300.0f, 60.0f)) {}

void SaveWindow::display_window() {
    if (_close_others_and_draw_prompt("Save")) {
        return;
    }
    const bool pressed = ImGui::Button("Save");
    ImGui::SameLine();
    // Both widgets are called before their results are combined: an || on the calls themselves
    // would skip the field in the frame of the press.
    const bool entered = ImGui::InputText("##LevelName", &m_levelName, ImGuiInputTextFlags_EnterReturnsTrue);
    if (pressed || entered) {
        _save();
    }
    draw_refusal(m_refusal);
}

void SaveWindow::_save() {
    m_refusal.clear();
    // An empty name falls through to _refusal, which has its own message for it.
    if (!m_levelName.empty() && !LevelMgr::is_plain_name(m_levelName)) {
        const std::string refusal = "Cannot save the level as \"" + m_levelName + "\": a level name is a plain file name";
        LOG_ERROR(refusal);
        _show_refusal(refusal);
        return;
    }
    if (const std::string refusal = _refusal(); !refusal.empty()) {
        LOG_WARNING(refusal);
        _show_refusal(refusal);
        return;
    }
    // Another level's file is overwritten only when the user says so; the level's own file is its save.
    const LevelMgr& levels = *EngineState::get_instance().m_gameSpace.get_level_mgr();
    std::error_code error;
    // With the autosave "Cave_2" open the base name is "Cave", so saving as "Cave" asks nothing,
    // while "Mine" asks if its file exists.
    if (m_levelName != LevelEditor::get_base_level_name(levels.get_current_level()) &&
        std::filesystem::exists(LevelMgr::get_level_path(m_levelName), error)) {
        // The callback holds its own copy, so a later edit of the field cannot change which file
        // is written.
        const std::string name = m_levelName;
        m_prompt.ask("A level named \"" + name + "\" exists. Overwrite it with this level?", "Overwrite",
                     [this, name] { _write(name); });
        return;
    }
    _write(m_levelName);
}

std::string SaveWindow::_refusal() const {
    if (m_levelName.empty()) {
        return "Type the name to save the level under";
    }
    // Saved under its base name it would overwrite that level, and the next autosave would rotate it away.
    if (LevelEditor::get_base_level_name(m_levelName) != m_levelName) {
        return "Cannot save the level as \"" + m_levelName + "\": names ending in _1, _2 or _3 are autosaves";
    }
    // The running copies are never saved over the level.
    if (g_levelRunning) {
        return "Cannot save while a level runs: stop it first";
    }
    return {};
}

void SaveWindow::_write(const std::string& name) {
    if (LevelEditor::get_instance().save_level(false, name)) {
        close();
        return;
    }
    const std::string refusal = "The level could not be saved as \"" + name + "\": the console says why";
    _show_refusal(refusal);
}
