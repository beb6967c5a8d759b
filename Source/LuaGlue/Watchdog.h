// Watchdog: stops a call from C++ into Lua that runs longer than a limit. Every call (CallScope) marks itself
// in a few relaxed atomics, which is all it costs; a background thread looks at them a few times per limit and,
// once the same call has run past the limit, sets a count hook on the states of that call (lua_sethook may be
// called from another thread). The hook raises a Lua error at the script's next instruction; the hooks go
// when the outermost call ends. Coroutines count as calls of their own (guard_coroutines). Lua runs message
// handlers of an error raised by the hook, and every finalizer, with hooks off: guard_handlers skips the
// handler of a stopped call and runs each finalizer in a thread of its own, where the hook works. A C function
// that loops (a pattern match) asks is_stopping now and then.
#pragma once

#include <lua.hpp>

#include <atomic>
#include <chrono>
#include <string>
#include <vector>

namespace glue {

class Watchdog {
public:
    // Nested calls tracked one by one. Lua refuses C calls nested past 200, so coroutines never get this deep
    // (a resume past it is refused); C++ calls into ever more states share the last place.
    static constexpr int kMaxDepth = 256;

    // Zero turns the watchdog off; it starts its thread the first time a limit is set.
    static void set_limit(std::chrono::milliseconds limit);
    static std::chrono::milliseconds get_limit();
    // Forgets `L` before it is closed (its hook, if it has one, and the place a deep call left it in).
    static void forget(lua_State* L);
    // Replaces coroutine.resume and coroutine.wrap of a state whose coroutine library is open, so that a
    // coroutine counts as a call of its own and is stopped like one.
    static void guard_coroutines(lua_State* L);
    // Replaces xpcall and setmetatable of a state whose base library is open: a stopped call skips the
    // handler, and a table's __gc runs watched, whenever and however it was put on the metatable (after one
    // was stopped, the state's finalizers run no more).
    static void guard_handlers(lua_State* L);
    // Closes `L` with its finalizers watched as one call; the errors they raise are added to `errors`. Inside a
    // CloseGroup the call gets what is left of the group's limit, and none of them run once nothing is left.
    static void close(lua_State* L, std::vector<std::string>& errors);

    // The running call is past its limit and being stopped.
    static bool is_stopping() noexcept;
    // Raises the error of a stopped call at the script's current position.
    [[noreturn]] static void raise_stopped(lua_State* L);

    // A call's part, on the main thread: enter when a call into L starts, leave when it ends.
    static void enter(lua_State* L) noexcept {
        const int depth = s_depth.load(std::memory_order_relaxed);
        if (depth == 0) {
            s_epoch.store(s_epoch.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
        }
        s_stack[depth < kMaxDepth ? depth : kMaxDepth - 1].store(L, std::memory_order_relaxed);
        s_depth.store(depth + 1, std::memory_order_release);
    }
    static void leave() noexcept {
        const int depth = s_depth.load(std::memory_order_relaxed) - 1;
        s_depth.store(depth, std::memory_order_release);
        if (depth == 0 && s_armed.load(std::memory_order_relaxed)) {
            _disarm();
        }
    }

    static bool is_armed() noexcept { return s_armed.load(std::memory_order_relaxed); }
    static const char* get_label() noexcept { return s_label.load(std::memory_order_relaxed); }

    // Names what runs ("Update") in the error of a stopped call, for as long as it lives. `what` must outlive
    // it (a string literal).
    class Label {
    public:
        explicit Label(const char* what) noexcept : m_previous(s_label.load(std::memory_order_relaxed)) {
            s_label.store(what, std::memory_order_relaxed);
        }
        Label(const Label&) = delete;
        Label& operator=(const Label&) = delete;
        ~Label() { s_label.store(m_previous, std::memory_order_relaxed); }

    private:
        const char* m_previous;
    };

    // The states closed while it lives (a level change, the end of the game) share one limit for their
    // finalizers: once they have run for the limit in all, or one was stopped, the states left close without
    // running theirs. Groups nest; the outermost tells `report` how many states it closed so.
    class CloseGroup {
    public:
        explicit CloseGroup(void (*report)(int skipped)) noexcept;
        CloseGroup(const CloseGroup&) = delete;
        CloseGroup& operator=(const CloseGroup&) = delete;
        ~CloseGroup();

    private:
        void (*m_report)(int skipped);
    };

    // A call made while a CloseGroup lives (the "Shutdown" handlers of the objects that close): such calls
    // share one limit of their own, apart from the finalizers'. Once they have run for the limit in all, or one
    // was stopped, the rest do not run (runs() is false), and the outermost group tells `report` how many were
    // skipped. Outside a group it is no more than an ordinary call.
    class GroupedCall {
    public:
        explicit GroupedCall(void (*report)(int skipped)) noexcept;
        GroupedCall(const GroupedCall&) = delete;
        GroupedCall& operator=(const GroupedCall&) = delete;
        ~GroupedCall();
        bool runs() const { return m_runs; }

    private:
        bool m_runs = true;
        bool m_grouped = false;
        std::chrono::steady_clock::time_point m_start;
    };

private:
    friend struct WatchdogThread;
    // Gives the outermost call now starting the limit left to its group.
    static void _shorten(std::chrono::milliseconds left);
    static void _disarm();
    static int _resume(lua_State* L);
    static int _wrap(lua_State* L);
    static int _wrapped_call(lua_State* L);
    static int _xpcall(lua_State* L);
    static int _handler(lua_State* L);
    static int _setmetatable(lua_State* L);
    static int _finalize(lua_State* L);
    static void _hook(lua_State* L, lua_Debug* info);

    static inline std::atomic<int> s_depth{0};
    static inline std::atomic<unsigned> s_epoch{0}; // counts outermost calls
    static inline std::atomic<lua_State*> s_stack[kMaxDepth] = {};
    static inline std::atomic<const char*> s_label{nullptr};
    static inline std::atomic<bool> s_armed{false}; // hooks are set on the states of the running call
    // The outermost call that has a shorter limit than the rest (a close in a group), and that limit.
    static inline std::atomic<unsigned> s_shortEpoch{0};
    static inline std::atomic<long long> s_shortLimitMs{0};
};

} // namespace glue
