/*
 * Loads "new_end_level" into the game space, but only after the editor agrees to discard edits; a
 * refusal leaves the current level alone.
 */
#include "Editor/Console/End.h"

#include "Core/EngineState.h"
#include "Core/LevelMgr.h"
#include "Core/Log.h"
#include "Editor/LevelEditor.h"

void End::operator()(Arguments) {
    if (!LevelEditor::get_instance().may_discard_edits("end")) {
        return;
    }
    EngineState::get_instance().m_gameSpace.get_level_mgr()->load(true, "new_end_level");
    LOG_INFO("Skipped end of game sequence");
}

void End::help() const { LOG_INFO("Skips to the end of the game."); }
