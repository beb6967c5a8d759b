// ProtectedCall: message handler, call results and the errors raised from bound functions.
#include "LuaGlue/ProtectedCall.h"

#include <string>
#include <string_view>

namespace glue::detail {

namespace {

constexpr std::string_view kTracebackStart = "\nstack traceback:";

// Level 0 is the C function now running. Lua takes the name from the calling instruction, so a
// call made from C has none and gives "?".
const char* function_name(lua_State* L) {
    lua_Debug info;
    if (lua_getstack(L, 0, &info) && lua_getinfo(L, "n", &info) && info.name) {
        return info.name;
    }
    return "?";
}

} // namespace

int traceback_handler(lua_State* L) {
    // Numbers convert to text here too, so error(42) arrives as "42"; values such as nil or tables
    // give null and go on to __tostring.
    const char* message = lua_tostring(L, 1);
    if (!message) {
        if (luaL_callmeta(L, 1, "__tostring") && lua_type(L, -1) == LUA_TSTRING) {
            message = lua_tostring(L, -1);
        } else {
            message = lua_pushfstring(L, "(error object is a %s value)", luaL_typename(L, 1));
        }
    }
    // Level 1 starts the listing below this handler, which is itself level 0.
    luaL_traceback(L, L, message, 1);
    return 1;
}

Result call_result(lua_State* L, int status) {
    if (status == LUA_OK) {
        return {};
    }
    Result result{Status::error, {}, {}};
    std::size_t length = 0;
    const char* text = lua_tolstring(L, -1, &length);
    std::string message = text ? std::string(text, length) : std::string("(error object is not a string)");
    // The handler put our traceback last; an earlier one belongs to an error re-raised from inside.
    const std::size_t traceback = message.rfind(kTracebackStart);
    if (traceback != std::string::npos) {
        // For "bad\nstack traceback:..." the match is at 3: the + 1 skips the newline and the
        // resize leaves "bad".
        result.traceback = message.substr(traceback + 1);
        message.resize(traceback);
    }
    result.message = std::move(message);
    return result;
}

Result closed_result() {
    return Result{Status::closed, "the Lua state is closed", {}};
}

void raise_error(lua_State* L, const char* message) {
    // Level 1 is the caller of the bound function; the position is an empty string when that
    // caller is not Lua code.
    luaL_where(L, 1);
    lua_pushstring(L, message);
    lua_concat(L, 2);
    lua_error(L);
    __builtin_unreachable();
}

void raise_no_overload(lua_State* L, int first) {
    // Read before the buffer starts, because luaL_Buffer may push onto the stack and raise the
    // top.
    const int top = lua_gettop(L);
    luaL_Buffer text;
    luaL_buffinit(L, &text);
    for (int index = first; index <= top; ++index) {
        if (index > first) {
            luaL_addstring(&text, ", ");
        }
        luaL_addstring(&text, luaL_typename(L, index));
    }
    luaL_pushresult(&text);
    luaL_error(L, "no form of '%s' takes (%s)", function_name(L), lua_tostring(L, -1));
    __builtin_unreachable();
}

} // namespace glue::detail
