/*
 * Passes a file to macro playback or to the Lua interpreter, chosen by the extension alone; the
 * contents are not examined here.
 */
#include "Editor/Console/Slurp.h"

#include "Core/Log.h"
#include "Core/Utils.h"
#include "Input/InputLogger.h"
#include "Scripting/Lua.h"
#include "Scripting/LuaEnvironment.h"

void Slurp::operator()(Arguments arguments) {
    if (arguments.size() != 1) {
        usage_error();
        return;
    }
    const std::string& path = arguments[0];
    // The last dot counts: "run.old.LUA" gives "lua". A path ending in a dot gives an empty type
    // and is reported as unrecognized, while a path with no dot stops here.
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos) {
        LOG_ERROR("Argument 1: not a valid file");
        return;
    }
    // The type in any case; the path itself as typed.
    const std::string type = to_lower(path.substr(dot + 1));
    if (type == "macro") {
        InputLogger::get_instance().start_playback(path);
    } else if (type == "lua") {
        Lua::script_file(LuaEnvironment::get_instance()->m_lua, path);
    } else {
        LOG_ERROR("Argument 1: unrecognized file type");
    }
}

void Slurp::help() const {
    LOG_INFO("Reads a file into the engine and passes it off to the appropriate system.\n",
             "\nAcceptable file types:\n", "\t.lua\n\t.macro");
}
