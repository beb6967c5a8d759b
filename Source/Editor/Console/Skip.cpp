/*
 * Starts the next level through the script of the "LevelLoader" object. The editor is asked about
 * discarding edits first, so a refusal means the script is not called.
 */
#include "Editor/Console/Skip.h"

#include "Core/Log.h"
#include "Editor/LevelEditor.h"
#include "Editor/Console/GameScript.h"
#include "Scripting/Behavior.h"

namespace {

// Only the missing object is a warning; a missing or disabled Behavior is still an error.
const GameScriptMessages LEVEL_LOADER = {true, "Level not skippable!",
                                         "LevelLoader does not have Behavior component!",
                                         "Game must be running to use skip!", "Skip::operator()"};

} // namespace

void Skip::operator()(Arguments) {
    if (!LevelEditor::get_instance().may_discard_edits("skip")) {
        return;
    }
    Behavior* loader = find_game_script("LevelLoader", LEVEL_LOADER);
    // Stays false without a loader, so success is logged only after a call that ran.
    bool succeeded = false;
    if (loader) {
        loader->execute_checked("LevelLoader.StartLoad", succeeded);
    }
    if (succeeded) {
        LOG_INFO("Skipped to next level");
    }
}

void Skip::help() const { LOG_INFO("Skips to the next level."); }
