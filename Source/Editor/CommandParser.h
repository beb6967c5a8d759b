// CommandParser: where every line typed into the console goes. A line that names no console command runs
// as Lua (LuaEnvironment::execute: in the selected object's script, else in the global state). A
// function-local singleton; main thread only.
#pragma once

#include <string>

class CommandParser {
public:
    static CommandParser& get_instance();

    // The line as typed.
    void parse(const std::string& line);

private:
    CommandParser() = default;
};
