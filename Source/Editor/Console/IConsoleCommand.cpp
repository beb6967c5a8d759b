#include "Editor/Console/IConsoleCommand.h"

#include "Core/Log.h"
#include "Editor/Console/CommandParser.h"

IConsoleCommand::IConsoleCommand(const char* name) : m_name(name) { CommandParser::get_instance()._add(this); }

void IConsoleCommand::usage_error() const { LOG_ERROR("Usage: ", usage()); }
