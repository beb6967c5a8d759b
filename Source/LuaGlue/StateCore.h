// StateCore: the part of a State that references and bound functions reach from a bare lua_State. Owned by
// its State through a shared pointer; references hold it weakly, so they know once the state is closed.
#pragma once

#include <lua.hpp>

#include <memory>

namespace glue::detail {

struct StateCore : std::enable_shared_from_this<StateCore> {
    lua_State* L = nullptr; // the main thread
    int busy = 0;           // calls from C++ into the state now running
};

// The core of the state L belongs to (any of its threads); null while the state closes. Only states made by
// glue::State carry one.
inline StateCore* core_of(lua_State* L) {
    return *static_cast<StateCore**>(lua_getextraspace(L));
}

inline void set_core(lua_State* L, StateCore* core) {
    *static_cast<StateCore**>(lua_getextraspace(L)) = core;
}

// Restores the stack top when it goes.
class StackGuard {
public:
    explicit StackGuard(lua_State* L) : m_L(L), m_top(lua_gettop(L)) {}
    StackGuard(const StackGuard&) = delete;
    StackGuard& operator=(const StackGuard&) = delete;
    ~StackGuard() { lua_settop(m_L, m_top); }

private:
    lua_State* m_L;
    int m_top;
};

// Counts a call from C++ as running and restores the stack when it ends, however it ends.
class CallScope {
public:
    explicit CallScope(lua_State* L) : m_L(L), m_top(lua_gettop(L)), m_core(core_of(L)) {
        if (m_core) {
            ++m_core->busy;
        }
    }
    CallScope(const CallScope&) = delete;
    CallScope& operator=(const CallScope&) = delete;
    ~CallScope() {
        lua_settop(m_L, m_top);
        if (m_core) {
            --m_core->busy;
        }
    }
    int top() const { return m_top; }

private:
    lua_State* m_L;
    int m_top;
    StateCore* m_core;
};

} // namespace glue::detail
