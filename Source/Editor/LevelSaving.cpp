// Saving the edited level: under its own name, or as the newest of three rotating autosaves "<name>_1",
// "<name>_2" and "<name>_3" beside it (the third the newest). The file work never throws: a failed delete or
// rename is a WARNING and the editor goes on.
#include "Editor/LevelEditor.h"

#include "Core/EngineState.h"
#include "Core/LevelMgr.h"
#include "Core/Log.h"
#include "Editor/Commands/CommandHistory.h"

#include <filesystem>
#include <system_error>

namespace {

bool has_autosave_suffix(const std::string& name) {
    if (name.size() < 3 || name[name.size() - 2] != '_') {
        return false;
    }
    const char digit = name.back();
    return digit == '1' || digit == '2' || digit == '3';
}

std::filesystem::path autosave_path(const std::string& base, int number) {
    return LevelMgr::get_level_path(base + "_" + std::to_string(number));
}

} // namespace

std::string LevelEditor::get_base_level_name(const std::string& name) {
    return has_autosave_suffix(name) ? name.substr(0, name.size() - 2) : name;
}

bool LevelEditor::save_level(bool autosave, const std::string& name) {
    LevelMgr& levels = *EngineState::get_instance().m_gameSpace.get_level_mgr();
    const std::string level = name.empty() ? levels.get_current_level() : name;
    if (level.empty()) {
        return false;
    }
    // Saving while an autosave is loaded writes the level itself.
    const std::string base = get_base_level_name(level);
    if (!autosave) {
        // An autosave keeps the edits from being lost but is no save of the level: only this marks it saved.
        if (!levels.save(base)) {
            return false;
        }
        CommandHistory::get_instance().mark_saved();
        return true;
    }
    // The new file is written whole before the rotation and renamed in after it: a failed write rotates
    // nothing, so the three autosaves there were stay.
    return levels.save(base + "_3", [this, &base] { _rotate_autosaves(base); });
}

void LevelEditor::_rotate_autosaves(const std::string& levelName) {
    const std::string base = get_base_level_name(levelName);
    std::error_code error;
    std::filesystem::remove(autosave_path(base, 1), error);
    if (error) {
        LOG_WARNING("Could not delete the autosave \"", autosave_path(base, 1).string(), "\": ",
                    error.message());
    }
    for (int number = 2; number <= 3; ++number) {
        const std::filesystem::path from = autosave_path(base, number);
        if (!std::filesystem::exists(from, error)) {
            continue;
        }
        std::filesystem::rename(from, autosave_path(base, number - 1), error);
        if (error) {
            LOG_WARNING("Could not move the autosave \"", from.string(), "\" to \"",
                        autosave_path(base, number - 1).string(), "\": ", error.message());
        }
    }
}
