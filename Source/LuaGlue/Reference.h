// Reference: a Lua value held from C++ through the registry of its state, released when the reference goes.
// It holds its state weakly: once the state is closed the reference is inert (pushes nil, releases nothing),
// so a callback kept by the engine can outlive the script that gave it.
#pragma once

#include "LuaGlue/StateCore.h"

#include <lua.hpp>

#include <memory>

namespace glue {

class Reference {
public:
    Reference() = default; // nil, in no state
    // The value at `index` of L (a glue state or one of its threads).
    Reference(lua_State* L, int index);
    Reference(const Reference& other);
    Reference& operator=(const Reference& other);
    Reference(Reference&& other) noexcept;
    Reference& operator=(Reference&& other) noexcept;
    ~Reference();

    // The state is still open.
    bool alive() const { return m_L && !m_core.expired(); }
    // The main thread of the state, null once it is closed.
    lua_State* state() const { return alive() ? m_L : nullptr; }
    // Pushes the value onto L. Into another state only booleans, numbers and strings are copied, anything else
    // arrives as nil, as does every value of a closed state.
    void push(lua_State* L) const;

protected:
    // Pushes the value onto a thread of its own state (the caller checked alive()).
    void _push_own(lua_State* L) const { lua_rawgeti(L, LUA_REGISTRYINDEX, m_ref); }

private:
    void _release();

    lua_State* m_L = nullptr;
    int m_ref = LUA_REFNIL;
    std::weak_ptr<detail::StateCore> m_core;
};

} // namespace glue
