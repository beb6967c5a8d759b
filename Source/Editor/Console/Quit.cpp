#include "Editor/Console/Quit.h"

#include "Core/EngineState.h"
#include "Core/Log.h"

void Quit::operator()(Arguments) { EngineState::get_instance().quit(); }

void Quit::help() const { LOG_INFO("Quits the game."); }
