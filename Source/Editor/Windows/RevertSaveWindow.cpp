/*
 * Offers the current level's own file and its autosaves, and loads the one picked or typed. The
 * level's base name decides which files are listed; from there on the steps are those shared
 * through LevelFileWindow.
 */
#include "Editor/Windows/RevertSaveWindow.h"

#include "Core/EngineState.h"
#include "Core/LevelMgr.h"
#include "Core/Log.h"
#include "Editor/LevelEditor.h"

namespace {

constexpr size_t JSON_LENGTH = 5;       // ".json"
constexpr size_t AUTOSAVE_LENGTH = 7;   // "_1.json"

} // namespace

RevertSaveWindow::RevertSaveWindow() : LevelFileWindow(glm::vec2(450.0f, 300.0f)) {}

void RevertSaveWindow::display_window() {
    if (_close_others_and_draw_prompt("RevertSave")) {
        return;
    }
    const LevelMgr& levels = *EngineState::get_instance().m_gameSpace.get_level_mgr();
    const std::string base = LevelEditor::get_base_level_name(levels.get_current_level());
    std::vector<ListEntry> entries;
    for (const std::filesystem::path& file : list_level_files()) {
        const std::string name = file.filename().string();
        if (!is_autosave_file(name)) {
            if (name == base + ".json") {
                entries.push_back({base, base, file});
            }
        } else if (name.size() >= AUTOSAVE_LENGTH &&
                   name.compare(0, name.size() - AUTOSAVE_LENGTH, base) == 0) {
            const std::string label = std::string("AutoSave #") + name[name.size() - 6];
            entries.push_back({label, name.substr(0, name.size() - JSON_LENGTH), file});
        }
    }
    // Must be drawn before the test below: a pick sets the level name that _load_level reads.
    const bool picked = _draw_list(entries);
    if ((_draw_load_controls() || picked) && _load_level() == LoadResult::MISSING) {
        const std::string refusal = "Level \"" + m_levelName + "\" does not exist.";
        LOG_ERROR(refusal);
        _show_refusal(refusal);
    }
    draw_refusal(m_refusal);
}
