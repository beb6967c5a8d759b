// Lua: the protected entry points through which the engine runs Lua source, and the print functions scripts
// reach as "print", "print_warn" and "print_err". Every failure is logged as an ERROR line; nothing is thrown.
#pragma once

#include <string>

namespace glue {
class State;
}

namespace Lua {

// Runs `code` as a chunk. False when it did not compile or raised an error (already logged).
bool script(glue::State& lua, const std::string& code);
// Runs the Lua source file at `path`; precompiled chunks are refused. False on failure (already logged).
bool script_file(glue::State& lua, const std::string& path);

void debug_printf(const std::string& text); // INFO
void warn_printf(const std::string& text);  // WARNING
void err_printf(const std::string& text);   // ERROR

} // namespace Lua
