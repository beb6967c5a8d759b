// ProtectedCall: the pieces every protected call into Lua shares: the message handler that adds a traceback,
// the Result made from a call's status, and the error text of a C++ exception caught in a bound function.
#pragma once

#include "LuaGlue/Result.h"

#include <lua.hpp>

namespace glue::detail {

// Message handler for lua_pcall: the error as text followed by "\nstack traceback:...".
int traceback_handler(lua_State* L);
// The Result of a protected call that returned `status`, reading the error from the top of the stack.
Result call_result(lua_State* L, int status);
Result closed_result();
// Raises, in the running Lua call, an error made of the script position and `message`.
[[noreturn]] void raise_error(lua_State* L, const char* message);
// Raises the error for an overloaded function none of whose forms takes the arguments from `first` on.
[[noreturn]] void raise_no_overload(lua_State* L, int first);

} // namespace glue::detail
