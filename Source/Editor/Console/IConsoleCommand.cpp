/*
 * Reports wrong arguments in one shared form, filled from the command's own usage().
 */
#include "Editor/Console/IConsoleCommand.h"

#include "Core/Log.h"

void IConsoleCommand::usage_error() const { LOG_ERROR("Usage: ", usage()); }
