/*
 * Supplies only the help text; the argument check and script call are inherited.
 */
#include "Editor/Console/Hurt.h"

#include "Core/Log.h"

void Hurt::help() const { LOG_INFO("Hurts the player."); }
