#include "Editor/Console/Quit.h"

#include "App/Engine.h"
#include "Core/Log.h"

void Quit::operator()(Arguments) { Engine::get_instance().m_running = false; }

void Quit::help() const { LOG_INFO("Quits the game."); }
