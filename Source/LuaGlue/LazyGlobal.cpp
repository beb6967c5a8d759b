// LazyGlobal: the waiting globals of a state and the metamethods of its globals table.
#include "LuaGlue/LazyGlobal.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <utility>

namespace glue::detail {

namespace {

std::size_t g_lazyCountHint = 0; // globals one state had waiting, to size the next state's list

template <class Match>
bool take(StateCore& core, Match match, LazyGlobal& taken) {
    const auto it = std::find_if(core.lazy.begin(), core.lazy.end(), match);
    if (it == core.lazy.end()) {
        return false;
    }
    taken = std::move(*it);
    core.lazy.erase(it);
    return true;
}

// Sets the global raw, made from `global`, unless a value sits there already.
void make(lua_State* L, const LazyGlobal& global) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    lua_pushstring(L, global.name.c_str());
    if (lua_rawget(L, -2) == LUA_TNIL) {
        lua_pop(L, 1);
        lua_pushstring(L, global.name.c_str());
        global.build(L, global);
        lua_rawset(L, -3);
    } else {
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
}

// __index (globals, key)
int globals_index(lua_State* L) {
    if (lua_type(L, 2) == LUA_TSTRING && make_lazy_global(L, lua_tostring(L, 2))) {
        lua_settop(L, 2);
        lua_rawget(L, 1);
        return 1;
    }
    lua_pushnil(L);
    return 1;
}

// __newindex (globals, key, value): a script's own value wins over a waiting one.
int globals_newindex(lua_State* L) {
    if (lua_type(L, 2) == LUA_TSTRING) {
        drop_lazy_global(L, lua_tostring(L, 2));
    }
    lua_settop(L, 3);
    lua_rawset(L, 1);
    return 0;
}

// __pairs (globals): everything waiting is made first, so the listing is whole.
int globals_pairs(lua_State* L) {
    if (StateCore* core = core_of(L)) {
        LazyGlobal global;
        while (take(*core, [](const LazyGlobal&) { return true; }, global)) {
            make(L, global);
        }
    }
    lua_pushcfunction(L, raw_next);
    lua_pushvalue(L, 1);
    lua_pushnil(L);
    return 3;
}

// Gives the globals table the metatable that answers for waiting globals; false when it has another one.
bool hook_globals(lua_State* L, StateCore& core) {
    if (core.lazyHooked) {
        return true;
    }
    lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    if (lua_getmetatable(L, -1)) {
        lua_pop(L, 2);
        return false;
    }
    static constexpr luaL_Reg kMeta[] = {
        {"__index", globals_index}, {"__newindex", globals_newindex}, {"__pairs", globals_pairs}, {nullptr, nullptr}};
    lua_createtable(L, 0, 3);
    luaL_setfuncs(L, kMeta, 0);
    lua_setmetatable(L, -2);
    lua_pop(L, 1);
    core.lazyHooked = true;
    return true;
}

} // namespace

int raw_next(lua_State* L) {
    lua_settop(L, 2);
    if (lua_next(L, 1)) {
        return 2;
    }
    lua_pushnil(L);
    return 1;
}

void add_lazy_global(lua_State* L, LazyGlobal global) {
    StateCore* core = core_of(L);
    if (!core || !hook_globals(L, *core)) {
        make(L, global);
        return;
    }
    drop_lazy_global(L, global.name.c_str());
    if (core->lazy.empty()) {
        core->lazy.reserve(g_lazyCountHint);
    }
    core->lazy.push_back(std::move(global));
    g_lazyCountHint = std::max(g_lazyCountHint, core->lazy.size());
}

bool make_lazy_global(lua_State* L, const char* name) {
    StateCore* core = core_of(L);
    LazyGlobal global;
    // Taken out first: making it may register or read other globals.
    const std::string_view key(name); // measured once: every entry is compared with it
    if (!core || !take(*core, [key](const LazyGlobal& entry) { return entry.name == key; }, global)) {
        return false;
    }
    make(L, global);
    return true;
}

bool drop_lazy_global(lua_State* L, const char* name) {
    StateCore* core = core_of(L);
    LazyGlobal global;
    const std::string_view key(name);
    return core && take(*core, [key](const LazyGlobal& entry) { return entry.name == key; }, global);
}

bool drop_lazy_global(lua_State* L, const void* data) {
    StateCore* core = core_of(L);
    LazyGlobal global;
    return core && take(*core, [data](const LazyGlobal& entry) { return entry.data == data; }, global);
}

} // namespace glue::detail
