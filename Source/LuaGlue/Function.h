// Function: a Lua function held from C++ (a listener, a callback, a script's handler), called protected.
// Once its state is closed a call runs nothing and reports Status::closed, so the holder can drop it.
#pragma once

#include "LuaGlue/ProtectedCall.h"
#include "LuaGlue/Reference.h"
#include "LuaGlue/Result.h"
#include "LuaGlue/Stack.h"
#include "LuaGlue/StateCore.h"
#include "LuaGlue/Value.h"

#include <lua.hpp>

namespace glue {

class Function : public Reference {
public:
    using Reference::Reference;

    // Calls with the arguments, dropping every result.
    template <class... Args>
    Result call(const Args&... args) const {
        return _call(nullptr, args...);
    }
    // Calls and keeps the first result (nil when there is none) in `first`.
    template <class... Args>
    Result call_and_get(Value& first, const Args&... args) const {
        return _call(&first, args...);
    }

    static bool accepts(lua_State* L, int index) { return lua_isfunction(L, index); }
    static const char* kind_name() { return "function"; }

private:
    template <class... Args>
    Result _call(Value* first, const Args&... args) const;
};

template <class... Args>
Result Function::_call(Value* first, const Args&... args) const {
    lua_State* L = state();
    if (!L) {
        return detail::closed_result();
    }
    detail::CallScope scope(L);
    if (!lua_checkstack(L, static_cast<int>(sizeof...(Args)) + 2)) {
        return Result{Status::error, "stack overflow", {}};
    }
    lua_pushcfunction(L, detail::traceback_handler);
    _push_own(L);
    (glue::push(L, args), ...);
    const int status = lua_pcall(L, static_cast<int>(sizeof...(Args)), first ? 1 : 0, scope.top() + 1);
    if (first && status == LUA_OK) {
        *first = Value(L, -1);
    }
    return status == LUA_OK ? Result{} : detail::call_result(L, status);
}

} // namespace glue
