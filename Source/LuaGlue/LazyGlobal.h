// LazyGlobal: globals a state makes only when they are first read, so that binding a large interface into
// every state stays cheap. The globals table gets a metatable that makes a waiting global on first read,
// forgets it when a script assigns the name first, and makes every waiting one before pairs lists them.
// A state whose globals table has a metatable of someone else's makes its globals at once instead.
#pragma once

#include "LuaGlue/StateCore.h"

#include <lua.hpp>

namespace glue::detail {

// Waits for the first read of the global (replacing one of the same name), or, where globals cannot wait,
// sets it now.
void add_lazy_global(lua_State* L, LazyGlobal global);
// Makes the waiting global of that name and sets it raw; false when none waits.
bool make_lazy_global(lua_State* L, const char* name);
// Forgets the waiting global of that name, or the one built from `data`; false when none waits.
bool drop_lazy_global(lua_State* L, const char* name);
bool drop_lazy_global(lua_State* L, const void* data);

// next(table, key) without metamethods: the iterator __pairs hands out once it has made what waits.
int raw_next(lua_State* L);

} // namespace glue::detail
