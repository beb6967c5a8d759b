// ScriptSandbox: what a script from a level may reach. Scripts come with levels that others make, so a state
// keeps its libraries but loses what reaches the machine: no io.popen, no native loading, no
// package.searchpath; files read only in the game's working folder and the save folder and written only in the
// save folder, judged where their links really lead; "require" only of Lua files in the script folder; "load",
// "loadfile" and "dofile" only of text. Every state gets a memory limit, and calls into scripts a time limit.
#pragma once

#include "LuaGlue/State.h"

#include <chrono>
#include <cstddef>
#include <string>

class ScriptSandbox {
public:
    static constexpr std::size_t MEMORY_LIMIT = 64u << 20;         // bytes per state
    static constexpr std::size_t SHARED_MEMORY_LIMIT = 512u << 20; // bytes of every state together
    static constexpr std::chrono::milliseconds CALL_LIMIT{5000}; // one event call, or loading one script

    // Applies the rules to a state whose libraries are open.
    static void apply(glue::State& lua);
    enum class Access { read, write };

    // Why a script may not open `path` for `access`; empty when it may.
    static std::string refusal(const std::string& path, Access access);
    // The ERROR of a state that the shared budget refused, naming whose scripts asked.
    static void report_shared_refusal(const std::string& whose);
    // Whether `name` is a plain script name below the script folder: relative, no "..", and no link along it
    // that leads out of the folder.
    static bool is_script_name(const std::string& name);
};
