#include "Editor/CommandParser.h"

#include "Scripting/LuaEnvironment.h"

CommandParser& CommandParser::get_instance() {
    static CommandParser instance;
    return instance;
}

void CommandParser::parse(const std::string& line) {
    // The console commands are looked up here first.
    LuaEnvironment::get_instance()->execute(line);
}
