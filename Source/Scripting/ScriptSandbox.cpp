#include "Scripting/ScriptSandbox.h"

#include "Core/Log.h"
#include "Core/SaveFolder.h"
#include "Core/Utils.h"
#include "Scripting/LuaEnvironment.h"

#include <lua.hpp>

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace {

using Access = ScriptSandbox::Access;

// Raises the refusal for the path at `index` when it is a string that scripts may not open for `access`.
void check_path_argument(lua_State* L, int index, const char* function, Access access) {
    if (lua_type(L, index) != LUA_TSTRING) {
        return;
    }
    std::size_t length = 0;
    const char* text = lua_tolstring(L, index, &length);
    const std::string refusal = ScriptSandbox::refusal(std::string(text, length), access);
    if (!refusal.empty()) {
        lua_pushfstring(L, "%s: %s", function, refusal.c_str());
        lua_error(L);
    }
}

// io.open's mode (argument 2) asks to write when it has "w", "a" or "+"; io.output always writes.
Access access_of(lua_State* L, const char* function) {
    if (std::strcmp(function, "io.output") == 0) {
        return Access::write;
    }
    if (std::strcmp(function, "io.open") == 0 && lua_type(L, 2) == LUA_TSTRING &&
        std::strpbrk(lua_tostring(L, 2), "wa+") != nullptr) {
        return Access::write;
    }
    return Access::read;
}

// The original function (upvalue 1) called with every argument after the path check of argument 1.
int checked_call(lua_State* L) {
    const char* function = lua_tostring(L, lua_upvalueindex(2));
    check_path_argument(L, 1, function, access_of(L, function));
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    return lua_gettop(L);
}

// load (chunk, name, mode, env) and loadfile (name, mode, env) with the mode forced to text.
int text_only_call(lua_State* L) {
    const int modeIndex = static_cast<int>(lua_tointeger(L, lua_upvalueindex(2)));
    if (modeIndex == 2) {
        check_path_argument(L, 1, "loadfile", Access::read);
    }
    lua_settop(L, std::max(lua_gettop(L), modeIndex));
    lua_pushliteral(L, "t");
    lua_replace(L, modeIndex);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    return lua_gettop(L);
}

int text_only_dofile(lua_State* L) {
    check_path_argument(L, 1, "dofile", Access::read);
    const char* name = luaL_optstring(L, 1, nullptr);
    lua_settop(L, 1);
    if (luaL_loadfilex(L, name, "t") != LUA_OK) {
        lua_error(L);
    }
    lua_call(L, 0, LUA_MULTRET);
    return lua_gettop(L) - 1;
}

// package.searchers' Lua searcher, over the script folder only: "a.b" is "<folder>a/b.lua".
int script_folder_searcher(lua_State* L) {
    const std::string name = luaL_checkstring(L, 1);
    if (!is_contained_path(name)) {
        lua_pushfstring(L, "\n\tno module name '%s' outside the script folder", name.c_str());
        return 1;
    }
    std::string relative = name;
    std::replace(relative.begin(), relative.end(), '.', '/');
    const std::string path = LuaEnvironment::get_script_folder() + relative + ".lua";
    if (!resolves_under(path, LuaEnvironment::get_script_folder())) {
        return luaL_error(L, "module '%s' refused: '%s' leads out of the script folder through a link", name.c_str(),
                          path.c_str());
    }
    const int status = luaL_loadfilex(L, path.c_str(), "t");
    if (status == LUA_ERRFILE) {
        lua_pushfstring(L, "\n\tno file '%s'", path.c_str());
        return 1;
    }
    if (status != LUA_OK) {
        return luaL_error(L, "error loading module '%s' from file '%s':\n\t%s", name.c_str(), path.c_str(),
                          lua_tostring(L, -1));
    }
    lua_pushstring(L, path.c_str());
    return 2;
}

// Replaces table[field] with `wrapper` over its original, when the field is a function. The stack holds the
// table and, on top, the wrapper's second upvalue, which this takes.
void wrap_field(lua_State* L, const char* field, lua_CFunction wrapper) {
    lua_getfield(L, -2, field);
    if (!lua_isfunction(L, -1)) {
        lua_pop(L, 2);
        return;
    }
    lua_insert(L, -2);
    lua_pushcclosure(L, wrapper, 2);
    lua_setfield(L, -2, field);
}

void secure_base(lua_State* L) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    lua_pushinteger(L, 3);
    wrap_field(L, "load", text_only_call);
    lua_pushinteger(L, 2);
    wrap_field(L, "loadfile", text_only_call);
    if (lua_getfield(L, -1, "dofile") != LUA_TNIL) {
        lua_pushcfunction(L, text_only_dofile);
        lua_setfield(L, -3, "dofile");
    }
    lua_pop(L, 2);
}

// A file handle the io library takes as closed (no close function): reading it raises instead of waiting.
void push_closed_file(lua_State* L) {
    auto* stream = static_cast<luaL_Stream*>(lua_newuserdata(L, sizeof(luaL_Stream)));
    stream->f = nullptr;
    stream->closef = nullptr;
    luaL_setmetatable(L, LUA_FILEHANDLE);
}

void secure_io(lua_State* L) {
    if (lua_getglobal(L, "io") == LUA_TTABLE) {
        lua_pushnil(L);
        lua_setfield(L, -2, "popen");
        // Reading the terminal would hold the game until someone types: the standard input goes, and the
        // default input ("_IO_input", the io library's own key) starts closed until a script names a file.
        lua_pushnil(L);
        lua_setfield(L, -2, "stdin");
        push_closed_file(L);
        lua_setfield(L, LUA_REGISTRYINDEX, "_IO_input");
        for (const char* field : {"open", "lines", "input", "output"}) {
            lua_pushfstring(L, "io.%s", field);
            wrap_field(L, field, checked_call);
        }
    }
    lua_pop(L, 1);
}

void secure_package(lua_State* L) {
    if (lua_getglobal(L, "package") != LUA_TTABLE) {
        lua_pop(L, 1);
        return;
    }
    lua_pushnil(L);
    lua_setfield(L, -2, "loadlib");
    lua_pushnil(L); // it would tell whether any file on the machine exists
    lua_setfield(L, -2, "searchpath");
    lua_pushliteral(L, "");
    lua_setfield(L, -2, "cpath");
    const std::string path = LuaEnvironment::get_script_folder() + "?.lua";
    lua_pushstring(L, path.c_str());
    lua_setfield(L, -2, "path");
    // The preload searcher stays; the script-folder searcher replaces the path one; the C searchers go.
    if (lua_getfield(L, -1, "searchers") == LUA_TTABLE) {
        lua_pushcfunction(L, script_folder_searcher);
        lua_rawseti(L, -2, 2);
        for (lua_Integer i = static_cast<lua_Integer>(luaL_len(L, -1)); i > 2; --i) {
            lua_pushnil(L);
            lua_rawseti(L, -2, i);
        }
    }
    lua_pop(L, 2);
}

} // namespace

void ScriptSandbox::apply(glue::State& lua) {
    lua_State* L = lua.raw();
    if (!L) {
        return;
    }
    lua.set_memory_limit(MEMORY_LIMIT);
    secure_base(L);
    secure_io(L);
    secure_package(L);
}

namespace {

bool in_save_folder(const std::string& path) {
    const std::string& save = g_saveFolder;
    return !save.empty() && path.size() > save.size() && path.compare(0, save.size(), save) == 0 &&
           is_contained_path(std::string_view(path).substr(save.size()));
}

} // namespace

std::string ScriptSandbox::refusal(const std::string& path, Access access) {
    const std::string& save = g_saveFolder;
    const bool inSave = in_save_folder(path);
    if (access == Access::write && !inSave) {
        return "'" + path + "' is refused: scripts write only in the save folder '" + save + "'";
    }
    if (!inSave && !is_contained_path(path)) {
        return "'" + path + "' is refused: scripts open files only by a relative path without '..' (in the game's " +
               "folder) or in the save folder '" + save + "'";
    }
    // The text is fine; where it really leads decides, since a link can point anywhere.
    const bool reachable = inSave ? resolves_under(path, save)
                                  : resolves_into_game_folder(path) || (!save.empty() && resolves_under(path, save));
    if (!reachable) {
        const std::string rule = access == Access::write ? "the save folder" : "the game's folder or the save folder";
        return "'" + path + "' is refused: a link along it leads out of " + rule;
    }
    return {};
}

bool ScriptSandbox::is_script_name(const std::string& name) {
    return !name.empty() && is_contained_path(name) &&
           resolves_under(LuaEnvironment::get_script_path(name), LuaEnvironment::get_script_folder());
}

void ScriptSandbox::report_shared_refusal(const std::string& whose) {
    LOG_ERROR("The scripts of ", whose, " asked for more memory than all scripts together may hold (",
              glue::State::get_shared_memory_limit() >> 20, " MB): the allocation fails with \"not enough memory\"");
}
