/*
 * Offers every level file that is not an autosave and loads the one picked or typed. A click in
 * the list loads at once, without the Load button; only a missing level is reported here, as
 * _load_level shows its other refusals itself.
 */
#include "Editor/Windows/LoadWindow.h"

#include "Core/Log.h"

LoadWindow::LoadWindow() : LevelFileWindow(glm::vec2(450.0f, 300.0f)) {}

void LoadWindow::display_window() {
    if (_close_others_and_draw_prompt("Load")) {
        return;
    }
    std::vector<ListEntry> entries;
    for (const std::filesystem::path& file : list_level_files()) {
        const std::string fileName = file.filename().string();
        if (!is_autosave_file(fileName)) {
            // Drops the 5 characters of ".json", which list_level_files guarantees: "cave.json"
            // gives "cave".
            const std::string level = fileName.substr(0, fileName.size() - 5);
            entries.push_back({level, level, file});
        }
    }
    const bool picked = _draw_list(entries);
    // The controls stand first in the || so that they are drawn even on the frame of a pick.
    if ((_draw_load_controls() || picked) && _load_level() == LoadResult::MISSING) {
        const std::string refusal = "Level \"" + m_levelName + "\" does not exist.";
        LOG_ERROR(refusal);
        _show_refusal(refusal);
    }
    draw_refusal(m_refusal);
}
