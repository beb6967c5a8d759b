/*
 * Supplies only the help text; running the command is left to PlayerAmountCommand.
 */
#include "Editor/Heal.h"

#include "Core/Log.h"

void Heal::help() const { LOG_INFO("Heals the player."); }
