// Watchdog: the thread that watches the running call, and the hook it sets once a call has run too long.
#include "LuaGlue/Watchdog.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace glue {

struct WatchdogThread {
    std::mutex mutex;
    std::condition_variable wake;
    std::chrono::milliseconds limit{0};
    std::atomic<bool> started{false};
    std::atomic<unsigned> firedEpoch{0};
    std::vector<lua_State*> hooked; // states given the hook, until the call ends or they close

    void run();
    void fire(unsigned epoch);
};

namespace {

// Never destroyed: states that close while the program exits still find it.
WatchdogThread& watchdog() {
    static WatchdogThread* const thread = new WatchdogThread;
    return *thread;
}

std::chrono::milliseconds tick_of(std::chrono::milliseconds limit) {
    using std::chrono::milliseconds;
    return limit.count() > 0 ? std::clamp(limit / 10, milliseconds(1), milliseconds(250)) : milliseconds(1000);
}

} // namespace

void WatchdogThread::run() {
    std::unique_lock lock(mutex);
    bool watching = false;
    unsigned watchedEpoch = 0;
    std::chrono::steady_clock::time_point since;
    for (;;) {
        wake.wait_for(lock, tick_of(limit));
        const int depth = Watchdog::s_depth.load(std::memory_order_acquire);
        const unsigned epoch = Watchdog::s_epoch.load(std::memory_order_relaxed);
        if (limit.count() <= 0 || depth <= 0) {
            watching = false;
            continue;
        }
        const auto now = std::chrono::steady_clock::now();
        if (!watching || epoch != watchedEpoch) {
            // A call started since the last look: it has run at most one tick so far.
            watching = true;
            watchedEpoch = epoch;
            since = now;
        } else if (now - since >= limit && !Watchdog::s_armed.load(std::memory_order_relaxed)) {
            fire(epoch);
        }
    }
}

// Under the mutex: a state cannot finish closing meanwhile, and every state of a running call is open.
void WatchdogThread::fire(unsigned epoch) {
    // Armed before the first hook can run (or the hook would take itself for a leftover), and before the
    // depth is read (a coroutine that has just left its resume then either is not seen or sees the arming).
    firedEpoch.store(epoch, std::memory_order_relaxed);
    Watchdog::s_armed.store(true, std::memory_order_seq_cst);
    const int depth = std::min(Watchdog::s_depth.load(std::memory_order_seq_cst), Watchdog::kMaxDepth);
    if (depth <= 0 || Watchdog::s_epoch.load(std::memory_order_relaxed) != epoch) {
        Watchdog::s_armed.store(!hooked.empty(), std::memory_order_relaxed);
        return;
    }
    for (int i = 0; i < depth; ++i) {
        if (lua_State* L = Watchdog::s_stack[i].load(std::memory_order_relaxed)) {
            lua_sethook(L, &Watchdog::_hook, LUA_MASKCOUNT, 1);
            hooked.push_back(L);
        }
    }
}

void Watchdog::set_limit(std::chrono::milliseconds limit) {
    WatchdogThread& thread = watchdog();
    {
        const std::lock_guard lock(thread.mutex);
        thread.limit = limit;
    }
    if (limit.count() > 0 && !thread.started.exchange(true)) {
        std::thread([&thread] { thread.run(); }).detach();
    }
    thread.wake.notify_all();
}

std::chrono::milliseconds Watchdog::get_limit() {
    WatchdogThread& thread = watchdog();
    const std::lock_guard lock(thread.mutex);
    return thread.limit;
}

void Watchdog::forget(lua_State* L) {
    WatchdogThread& thread = watchdog();
    if (!thread.started.load()) {
        return; // nothing was ever hooked
    }
    const std::lock_guard lock(thread.mutex);
    lua_State* expected = L;
    s_stack[kMaxDepth - 1].compare_exchange_strong(expected, nullptr, std::memory_order_relaxed);
    const auto it = std::find(thread.hooked.begin(), thread.hooked.end(), L);
    if (it != thread.hooked.end()) {
        lua_sethook(L, nullptr, 0, 0);
        thread.hooked.erase(it);
    }
}

void Watchdog::_disarm() {
    WatchdogThread& thread = watchdog();
    const std::lock_guard lock(thread.mutex);
    for (lua_State* L : thread.hooked) {
        lua_sethook(L, nullptr, 0, 0);
    }
    thread.hooked.clear();
    s_armed.store(false, std::memory_order_relaxed);
}

namespace {

// Leaves the coroutine's call however the resume ends, and drops the hook it may have been given meanwhile:
// a coroutine can be collected before the outermost call ends.
class CoroutineCall {
public:
    explicit CoroutineCall(lua_State* co) : m_co(co) { Watchdog::enter(co); }
    CoroutineCall(const CoroutineCall&) = delete;
    CoroutineCall& operator=(const CoroutineCall&) = delete;
    ~CoroutineCall() {
        Watchdog::leave();
        std::atomic_thread_fence(std::memory_order_seq_cst);
        if (Watchdog::is_armed()) {
            Watchdog::forget(m_co);
        }
    }

private:
    lua_State* m_co;
};

} // namespace

// coroutine.resume (upvalue 1 the library's own) with the coroutine counted as a call.
int Watchdog::_resume(lua_State* L) {
    lua_State* co = lua_tothread(L, 1);
    if (!co) {
        return luaL_argerror(L, 1, "coroutine expected");
    }
    {
        const CoroutineCall call(co);
        if (s_armed.load(std::memory_order_relaxed)) {
            // The call is past its limit already: the coroutine is stopped at once too.
            lua_sethook(co, &Watchdog::_hook, LUA_MASKCOUNT, 1);
        }
        lua_pushvalue(L, lua_upvalueindex(1));
        lua_insert(L, 1);
        lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    }
    return lua_gettop(L);
}

// The function coroutine.wrap returns (upvalues: the coroutine, the guarded resume): results on success, the
// coroutine's error raised again (with the caller's position, as the library does) on failure.
int Watchdog::_wrapped_call(lua_State* L) {
    lua_pushvalue(L, lua_upvalueindex(2));
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_rotate(L, 1, 2);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    if (lua_toboolean(L, 1)) {
        return lua_gettop(L) - 1;
    }
    lua_settop(L, 2);
    if (lua_type(L, 2) == LUA_TSTRING) {
        luaL_where(L, 1);
        lua_insert(L, 2);
        lua_concat(L, 2);
    }
    return lua_error(L);
}

int Watchdog::_wrap(lua_State* L) {
    luaL_checktype(L, 1, LUA_TFUNCTION);
    lua_State* co = lua_newthread(L);
    lua_pushvalue(L, 1);
    lua_xmove(L, co, 1);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_pushcclosure(L, &Watchdog::_wrapped_call, 2);
    return 1;
}

void Watchdog::guard_coroutines(lua_State* L) {
    const int top = lua_gettop(L);
    if (lua_getglobal(L, "coroutine") != LUA_TTABLE || lua_getfield(L, -1, "resume") != LUA_TFUNCTION) {
        lua_settop(L, top);
        return;
    }
    lua_pushcclosure(L, &Watchdog::_resume, 1);
    lua_pushvalue(L, -1);
    lua_setfield(L, -3, "resume");
    lua_pushcclosure(L, &Watchdog::_wrap, 1);
    lua_setfield(L, -2, "wrap");
    lua_pop(L, 1);
}

void Watchdog::_hook(lua_State* L, lua_Debug* info) {
    const WatchdogThread& thread = watchdog();
    if (!s_armed.load(std::memory_order_acquire) || s_depth.load(std::memory_order_relaxed) == 0 ||
        s_epoch.load(std::memory_order_relaxed) != thread.firedEpoch.load(std::memory_order_relaxed)) {
        lua_sethook(L, nullptr, 0, 0); // left over from a call that has ended
        return;
    }
    lua_getinfo(L, "Sl", info);
    {
        const char* label = s_label.load(std::memory_order_relaxed);
        const std::string where = label ? std::string(" in '") + label + "'" : std::string();
        const double seconds = static_cast<double>(thread.limit.count()) / 1000.0;
        lua_pushfstring(L, "%s:%d: script stopped%s: it ran longer than %f s", info->short_src, info->currentline,
                        where.c_str(), static_cast<lua_Number>(seconds));
    }
    lua_error(L);
}

} // namespace glue
