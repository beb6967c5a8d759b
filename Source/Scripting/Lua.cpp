#include "Scripting/Lua.h"

#include "Core/Log.h"

#include "LuaGlue/Glue.h"
#include "LuaGlue/Watchdog.h"

#include <optional>
#include <string>

namespace {

// Runs `run` and gives back the text to log when it failed: the Lua error, the binding error, or `unexpected`
// for any other exception. Empty when the code ran. The callers log, so the lines carry their names.
template <class Run, class Unexpected>
std::optional<std::string> _run_protected(Run run, Unexpected unexpected) {
    try {
        const glue::Result result = run();
        if (result.ok()) {
            return std::nullopt;
        }
        return result.text();
    } catch (const glue::Error& error) {
        return std::string(error.what());
    } catch (...) {
        return unexpected();
    }
}

} // namespace

namespace Lua {

bool script(glue::State& lua, const std::string& code) {
    const glue::Watchdog::Label label("script");
    const std::optional<std::string> failure = _run_protected([&] { return lua.run(code); }, [&] {
        return "Unexpected error occured in the parsing of the string:\n\n" + code + "\n\nExecution averted.";
    });
    if (failure) {
        LOG_ERROR(*failure);
    }
    return !failure;
}

bool script_file(glue::State& lua, const std::string& path) {
    const glue::Watchdog::Label label("load");
    const std::optional<std::string> failure = _run_protected([&] { return lua.run_file(path); }, [&] {
        return "Unexpected exception occured in parsing script '" + path + "'. Script load aborted.";
    });
    if (failure) {
        LOG_ERROR(*failure);
    }
    return !failure;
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
