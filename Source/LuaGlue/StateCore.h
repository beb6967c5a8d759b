// StateCore: the part of a State that references and bound functions reach from a bare lua_State. Owned by
// its State through a shared pointer; references hold it weakly, so they know once the state is closed.
#pragma once

#include "LuaGlue/Watchdog.h"

#include <lua.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace glue::detail {

struct TypeInfo;

// A bound function not yet pushed: how to push it, and what it needs. Small plain payloads (a captured id)
// are kept inside; others are owned on the heap when `destroy` is set.
class Deferred {
public:
    using Push = void (*)(lua_State* L, void* payload);
    static constexpr std::size_t kInline = 16;

    Deferred(Push push, void* payload, void (*destroy)(void*)) : m_push(push), m_payload(payload), m_destroy(destroy) {}
    Deferred(Push push, const void* bytes, std::size_t size) : m_push(push) { std::memcpy(m_inline, bytes, size); }
    Deferred(Deferred&& other) noexcept
        : m_push(other.m_push), m_payload(std::exchange(other.m_payload, nullptr)), m_destroy(other.m_destroy) {
        std::memcpy(m_inline, other.m_inline, kInline);
    }
    Deferred& operator=(Deferred&&) = delete;
    ~Deferred() {
        if (m_destroy && m_payload) {
            m_destroy(m_payload);
        }
    }
    void push(lua_State* L) const { m_push(L, m_payload ? m_payload : const_cast<unsigned char*>(m_inline)); }
    // Pushed as often as wanted (it owns nothing that a push moves out).
    bool reusable() const { return !m_destroy; }
    // The same callable: the same way to push it and the same bytes or interned copy.
    bool same(const Deferred& other) const {
        return reusable() && other.reusable() && m_push == other.m_push && m_payload == other.m_payload &&
               _inline_words() == other._inline_words();
    }

private:
    // The inline bytes as two words: compared for every member a state registers.
    std::array<std::uint64_t, 2> _inline_words() const {
        std::array<std::uint64_t, 2> words;
        static_assert(sizeof(words) == kInline);
        std::memcpy(words.data(), m_inline, kInline);
        return words;
    }

    Push m_push;
    void* m_payload = nullptr;
    void (*m_destroy)(void*) = nullptr;
    alignas(std::max_align_t) unsigned char m_inline[kInline] = {};
};

// One member of a usertype, as a binder described it.
struct MemberEntry {
    int slot; // Slot, or 0 for a meta function of the metatable
    std::string name;
    Deferred function;
};

// A usertype registered in a state but not built there yet: its members wait until the state first uses the
// type (pushes an object, reads its global table, looks through it as a base). Binders describe a type the
// same way in every state, so the members live once per process in the type's list (TypeInfo::members) and
// a state counts how many of them it registered; only members that differ from that list are its own.
struct PendingType {
    TypeInfo* info;
    lua_CFunction gc;
    lua_CFunction eq;
    int methodsRef;                 // registry reference of the type's global table; LUA_NOREF until it is made
    std::size_t shared = 0;         // the first members of the process-wide list, registered in this state
    std::vector<MemberEntry> own;   // members after or apart from those
};

// A global made the first time a script reads it (or lists the globals): a usertype's table, a table of
// constants, what a function gives. `build` pushes its value.
struct LazyGlobal {
    using Build = void (*)(lua_State* L, const LazyGlobal& global);
    std::string name;
    Build build;
    const void* data = nullptr;      // what `build` makes it from (kept by the caller for the state's life)
    std::size_t size = 0;
    lua_CFunction make = nullptr;    // called with the name, returns the value
};

// What a state's allocation function counts: the bytes in use and the most it may take (0: no limit), and
// whom to tell, once, that the budget all states share refused it.
struct Memory {
    std::size_t used = 0;
    std::size_t limit = 0;
    std::function<void()> onSharedRefusal;
    bool refusalTold = false;
};

struct StateCore : std::enable_shared_from_this<StateCore> {
    lua_State* L = nullptr;            // the main thread
    int busy = 0;                      // calls from C++ into the state now running
    std::vector<PendingType> pending;  // usertypes registered but not built yet
    std::vector<LazyGlobal> lazy;      // globals not made yet
    bool lazyHooked = false;           // the globals table answers for them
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

// Counts a call from C++ as running (for the state and for the watchdog) and restores the stack when it
// ends, however it ends.
class CallScope {
public:
    explicit CallScope(lua_State* L) : m_L(L), m_top(lua_gettop(L)), m_core(core_of(L)) {
        if (m_core) {
            ++m_core->busy;
        }
        Watchdog::enter(L);
    }
    CallScope(const CallScope&) = delete;
    CallScope& operator=(const CallScope&) = delete;
    ~CallScope() {
        Watchdog::leave();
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
