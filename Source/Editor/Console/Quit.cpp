/*
 * Asks the engine to quit once the editor agrees to discard edits; otherwise nothing happens.
 */
#include "Editor/Console/Quit.h"

#include "Core/EngineState.h"
#include "Core/Log.h"
#include "Editor/LevelEditor.h"

void Quit::operator()(Arguments) {
    if (!LevelEditor::get_instance().may_discard_edits("quit")) {
        return;
    }
    EngineState::get_instance().quit();
}

void Quit::help() const { LOG_INFO("Quits the game."); }
