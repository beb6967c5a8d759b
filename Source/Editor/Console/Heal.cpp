/*
 * Supplies only the help text; PlayerAmountCommand checks the amount and calls the script.
 */
#include "Editor/Console/Heal.h"

#include "Core/Log.h"

void Heal::help() const { LOG_INFO("Heals the player."); }
