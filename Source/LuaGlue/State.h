// State: owns one Lua state (move-only), opens the libraries asked for, and offers protected execution of
// code and files, globals, tables and usertypes. An error that escapes every protected call (the panic) is
// thrown as glue::Error. Closing the state turns every Reference and Function taken from it inert.
// Never close a state while a call into it is running (busy()): defer the close to a safe point. Every
// member but open/close does nothing (or reports Status::closed) on a closed state.
#pragma once

#include "LuaGlue/Binding.h"
#include "LuaGlue/LazyGlobal.h"
#include "LuaGlue/ProtectedCall.h"
#include "LuaGlue/Result.h"
#include "LuaGlue/StateCore.h"
#include "LuaGlue/Table.h"
#include "LuaGlue/Usertype.h"
#include "LuaGlue/Value.h"

#include <lua.hpp>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>

namespace glue {

enum class Lib : unsigned {
    none = 0,
    base = 1u << 0,
    package = 1u << 1,
    coroutine = 1u << 2,
    string = 1u << 3,
    os = 1u << 4,
    math = 1u << 5,
    table = 1u << 6,
    io = 1u << 7,
    utf8 = 1u << 8,
    debug = 1u << 9,
};

constexpr Lib operator|(Lib a, Lib b) {
    return static_cast<Lib>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}

constexpr bool has(Lib set, Lib lib) {
    return (static_cast<unsigned>(set) & static_cast<unsigned>(lib)) != 0;
}

// An entry of a constant table ("Key", "ForceMode"): kept in static arrays, pushed as Lua integers.
struct Constant {
    const char* name;
    lua_Integer value;
};

class State {
public:
    explicit State(Lib libs = Lib::none); // throws glue::Error when no state can be made
    State(State&& other) noexcept;
    State& operator=(State&& other) noexcept;
    State(const State&) = delete;
    State& operator=(const State&) = delete;
    ~State();

    void open(Lib libs);
    void close();
    // Where the errors of finalizers that run while the state closes go (they reach no script any more).
    void set_close_report(std::function<void(const std::string& error)> report) { m_closeReport = std::move(report); }
    // Past `bytes` in use an allocation fails as Lua's own "not enough memory" (0: no limit).
    void set_memory_limit(std::size_t bytes);
    // The same for every state together (0: no limit); `report` runs the first time this state's allocation
    // fails for that budget (it must not touch any Lua state).
    static void set_shared_memory_limit(std::size_t bytes);
    static std::size_t get_shared_memory_limit();
    static std::size_t get_shared_memory_used();
    void set_memory_report(std::function<void()> report);
    std::size_t get_memory_used() const { return m_memory ? m_memory->used : 0; }
    bool is_open() const { return m_L != nullptr; }
    bool busy() const { return m_core && m_core->busy > 0; }
    lua_State* raw() const { return m_L; }

    // Protected runs of text chunks; a failure comes back in the Result. Without a chunk name the code names
    // itself, as in [string "..."]:1:.
    Result run(const std::string& code, const std::string& chunkName = {});
    Result run_file(const std::string& path);

    // Globals, read and written raw.
    Table globals() const;
    Value get(const char* name) const;
    // Calls the global function `name` with `args`, protected, without taking references: `called` tells
    // whether it ran (a nil global runs nothing and is no error; any other value that is no function gives
    // Status::error), `first` holds the first result when it is a T.
    template <class T, class... Args>
    Result call_global(const char* name, bool& called, std::optional<T>& first, const Args&... args) const;
    template <class V>
    void set(const char* name, const V& value);
    template <class F>
    void set_function(const char* name, F&& function);
    Table new_table(const char* name, int arraySize = 0, int fieldCount = 0); // a new global table
    Table create_table(int arraySize = 0, int fieldCount = 0);                // a table not named anywhere
    // The table is made when a script first reads it: the constants must outlive the state.
    void set_constants(const char* name, std::span<const Constant> constants);
    // A global `make` gives the first time a script reads it: called with the name, it returns the value (and
    // may set other globals on the way).
    void set_lazy(const char* name, lua_CFunction make);

    template <class T>
    Usertype<T> new_usertype(const char* name) {
        return Usertype<T>(m_L, name);
    }
    // The type registered earlier in this state, to add members to.
    template <class T>
    Usertype<T> usertype() {
        return Usertype<T>(m_L);
    }

private:
    void _push_globals() const;
    // Runs the chunk that loading left on top (or reports the load's failure), with the handler below it.
    Result _run_loaded(int loadStatus);

    std::unique_ptr<detail::Memory> m_memory; // the allocation function's, so it outlives lua_close
    lua_State* m_L = nullptr;
    std::shared_ptr<detail::StateCore> m_core;
    std::function<void(const std::string&)> m_closeReport;
};

template <class V>
void State::set(const char* name, const V& value) {
    if (!m_L) {
        return;
    }
    detail::drop_lazy_global(m_L, name);
    _push_globals();
    lua_pushstring(m_L, name);
    glue::push(m_L, value);
    lua_rawset(m_L, -3);
    lua_pop(m_L, 1);
}

template <class T, class... Args>
Result State::call_global(const char* name, bool& called, std::optional<T>& first, const Args&... args) const {
    called = false;
    first.reset();
    if (!m_L) {
        return detail::closed_result();
    }
    detail::CallScope scope(m_L);
    if (!lua_checkstack(m_L, static_cast<int>(sizeof...(Args)) + 3)) {
        return Result{Status::error, "stack overflow", {}};
    }
    lua_pushcfunction(m_L, detail::traceback_handler);
    const int type = lua_getglobal(m_L, name);
    if (type == LUA_TNIL) {
        return {};
    }
    if (type != LUA_TFUNCTION) {
        return Result{Status::error, std::string("'") + name + "' is not a function", {}};
    }
    called = true;
    (glue::push(m_L, args), ...);
    const int status = lua_pcall(m_L, static_cast<int>(sizeof...(Args)), 1, scope.top() + 1);
    if (status != LUA_OK) {
        return detail::call_result(m_L, status);
    }
    if (Traits<T>::is(m_L, -1)) {
        first = Traits<T>::to(m_L, -1);
    }
    return {};
}

template <class F>
void State::set_function(const char* name, F&& function) {
    if (!m_L) {
        return;
    }
    detail::drop_lazy_global(m_L, name);
    _push_globals();
    lua_pushstring(m_L, name);
    push_function(m_L, std::forward<F>(function));
    lua_rawset(m_L, -3);
    lua_pop(m_L, 1);
}

} // namespace glue
