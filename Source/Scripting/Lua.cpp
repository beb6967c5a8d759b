#include "Scripting/Lua.h"

#include "Core/Log.h"

#include "LuaGlue/Glue.h"

#include <exception>

namespace Lua {

bool script(glue::State& lua, const std::string& code) {
    try {
        const glue::Result result = lua.run(code);
        if (result.ok()) {
            return true;
        }
        LOG_ERROR(result.text());
    } catch (const glue::Error& error) {
        LOG_ERROR(error.what());
    } catch (...) {
        LOG_ERROR("Unexpected error occured in the parsing of the string:\n\n", code, "\n\nExecution averted.");
    }
    return false;
}

bool script_file(glue::State& lua, const std::string& path) {
    try {
        const glue::Result result = lua.run_file(path);
        if (result.ok()) {
            return true;
        }
        LOG_ERROR(result.text());
    } catch (const glue::Error& error) {
        LOG_ERROR(error.what());
    } catch (...) {
        LOG_ERROR("Unexpected exception occured in parsing script '", path, "'. Script load aborted.");
    }
    return false;
}

void debug_printf(const std::string& text) {
    LOG_INFO(text);
}

void warn_printf(const std::string& text) {
    LOG_WARNING(text);
}

void err_printf(const std::string& text) {
    LOG_ERROR(text);
}

} // namespace Lua
