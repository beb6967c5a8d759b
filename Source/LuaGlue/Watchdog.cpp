// Watchdog: the thread that watches the running call, and the hook it sets once a call has run too long.
#include "LuaGlue/Watchdog.h"

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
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
    std::chrono::milliseconds limit_of(unsigned epoch) const;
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
        } else if (now - since >= limit_of(epoch) && !Watchdog::s_armed.load(std::memory_order_relaxed)) {
            fire(epoch);
        }
    }
}

std::chrono::milliseconds WatchdogThread::limit_of(unsigned epoch) const {
    if (Watchdog::s_shortEpoch.load(std::memory_order_relaxed) != epoch) {
        return limit;
    }
    return std::min(limit, std::chrono::milliseconds(Watchdog::s_shortLimitMs.load(std::memory_order_relaxed)));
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
    if (s_depth.load(std::memory_order_relaxed) >= kMaxDepth) {
        return luaL_error(L, "coroutines nested deeper than %d", kMaxDepth);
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

namespace {

constexpr const char* kFinalizersStopped = "glue.finalizersStopped"; // registry flag of a state
thread_local std::vector<std::string>* t_closeErrors = nullptr;      // set while a state closes
thread_local bool t_closeSkipsFinalizers = false; // the closing state's group has no time left for them
thread_local bool t_finalizerStopped = false;     // a finalizer of the closing state was stopped

// What the finalizers, or the grouped calls, of the groups now open took so far.
struct Share {
    std::chrono::steady_clock::duration spent{};
    bool stopped = false;
    int skipped = 0;

    std::chrono::milliseconds left() const {
        return std::chrono::duration_cast<std::chrono::milliseconds>(Watchdog::get_limit() - spent);
    }
    bool spent_up() const { return stopped || left().count() <= 0; }
};

struct CloseGroups {
    int depth = 0;
    Share finalizers;
    Share calls;
    int callDepth = 0; // grouped calls running, nested ones included: only the outermost counts its time
    void (*callReport)(int skipped) = nullptr;

    bool open() const { return depth > 0 && Watchdog::get_limit().count() > 0; }
};
thread_local CloseGroups t_groups;

std::string stopped_message(const char* where) {
    const char* label = Watchdog::get_label();
    const std::string in = label ? std::string(" in '") + label + "'" : std::string();
    const double seconds = static_cast<double>(Watchdog::get_limit().count()) / 1000.0;
    char limit[32];
    std::snprintf(limit, sizeof limit, "%g", seconds);
    return std::string(where) + "script stopped" + in + ": it ran longer than " + limit + " s";
}

} // namespace

bool Watchdog::is_stopping() noexcept {
    return s_armed.load(std::memory_order_acquire) && s_depth.load(std::memory_order_relaxed) > 0 &&
           s_epoch.load(std::memory_order_relaxed) == watchdog().firedEpoch.load(std::memory_order_relaxed);
}

void Watchdog::raise_stopped(lua_State* L) {
    luaL_where(L, 1);
    const std::string message = stopped_message(lua_tostring(L, -1));
    lua_pop(L, 1);
    lua_pushlstring(L, message.data(), message.size());
    lua_error(L);
    __builtin_unreachable();
}

void Watchdog::_hook(lua_State* L, lua_Debug* info) {
    if (!is_stopping()) {
        lua_sethook(L, nullptr, 0, 0); // left over from a call that has ended
        return;
    }
    lua_getinfo(L, "Sl", info);
    {
        const std::string where = std::string(info->short_src) + ":" + std::to_string(info->currentline) + ": ";
        const std::string message = stopped_message(where.c_str());
        lua_pushlstring(L, message.data(), message.size());
    }
    lua_error(L);
}

// The message handler xpcall gets (upvalue 1 the script's): a stopped call runs no more script code, and Lua
// would run the script's handler with hooks off.
int Watchdog::_handler(lua_State* L) {
    if (is_stopping()) {
        return 1;
    }
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, 1);
    return 1;
}

// xpcall (upvalue 1 the library's own) with the handler guarded.
int Watchdog::_xpcall(lua_State* L) {
    luaL_checkany(L, 2);
    lua_pushvalue(L, 2);
    lua_pushcclosure(L, &Watchdog::_handler, 1);
    lua_replace(L, 2);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    return lua_gettop(L);
}

// Registry keys: the tables to finalize, each with its sentinel (weak keys), and the sentinels' metatable.
constexpr const char* kSentinels = "glue.sentinels";
constexpr const char* kSentinelType = "glue.sentinel";

// Pushes the table of sentinels, made the first time.
void push_sentinels(lua_State* L) {
    if (lua_getfield(L, LUA_REGISTRYINDEX, kSentinels) == LUA_TTABLE) {
        return;
    }
    lua_pop(L, 1);
    lua_newtable(L);
    lua_createtable(L, 0, 1);
    lua_pushliteral(L, "k");
    lua_setfield(L, -2, "__mode");
    lua_setmetatable(L, -2);
    lua_pushvalue(L, -1);
    lua_setfield(L, LUA_REGISTRYINDEX, kSentinels);
}

// setmetatable as the base library's, but Lua never marks the table for finalization itself: Lua runs a
// finalizer with hooks off, and looks it up only when it runs, so a __gc put on the metatable later (even
// through rawset) would escape any wrapping. A userdata of our own stands in, kept exactly as long as the
// table (its value in a table of weak keys, the table its user value); its finalizer runs the table's.
int Watchdog::_setmetatable(lua_State* L) {
    const int type = lua_type(L, 2);
    luaL_checktype(L, 1, LUA_TTABLE);
    luaL_argcheck(L, type == LUA_TNIL || type == LUA_TTABLE, 2, "nil or table expected");
    if (luaL_getmetafield(L, 1, "__metatable") != LUA_TNIL) {
        return luaL_error(L, "cannot change a protected metatable");
    }
    lua_settop(L, 2);
    lua_pushliteral(L, "__gc");
    const bool finalized = type == LUA_TTABLE && lua_rawget(L, 2) != LUA_TNIL;
    if (!finalized) {
        lua_settop(L, 2);
        lua_setmetatable(L, 1);
        return 1;
    }
    // Taken off while the metatable is set (which allocates nothing, so no collection runs meanwhile).
    lua_pushliteral(L, "__gc");
    lua_pushnil(L);
    lua_rawset(L, 2);
    lua_pushvalue(L, 2);
    lua_setmetatable(L, 1);
    lua_pushliteral(L, "__gc");
    lua_pushvalue(L, 3);
    lua_rawset(L, 2);
    push_sentinels(L);
    lua_pushvalue(L, 1);
    if (lua_rawget(L, -2) == LUA_TNIL) { // a table is finalized once, as Lua does
        lua_pop(L, 1);
        lua_pushvalue(L, 1);
        lua_newuserdata(L, 0);
        lua_pushvalue(L, 1);
        lua_setuservalue(L, -2);
        if (luaL_newmetatable(L, kSentinelType)) {
            lua_pushcfunction(L, &Watchdog::_finalize);
            lua_setfield(L, -2, "__gc");
        }
        lua_setmetatable(L, -2);
        lua_rawset(L, -3);
    }
    lua_settop(L, 1);
    return 1;
}

// A sentinel's finalizer: the table's __gc of now, run in a thread of its own as a call of its own. Its error
// goes on as Lua's own finalizer errors do, or, while the state closes, to the close's list.
int Watchdog::_finalize(lua_State* L) {
    if (t_closeSkipsFinalizers || lua_getfield(L, LUA_REGISTRYINDEX, kFinalizersStopped) != LUA_TNIL) {
        return 0;
    }
    lua_getuservalue(L, 1);
    if (!lua_getmetatable(L, -1)) {
        return 0;
    }
    lua_pushliteral(L, "__gc");
    if (lua_rawget(L, -2) != LUA_TFUNCTION) {
        return 0; // as Lua: any other value runs nothing
    }
    lua_State* co = lua_newthread(L);
    lua_rotate(L, -2, 1); // the thread below the finalizer
    lua_pushvalue(L, -4); // the table
    lua_xmove(L, co, 2);
    int status = LUA_OK;
    {
        const Label label("__gc");
        const CoroutineCall call(co);
        if (s_armed.load(std::memory_order_relaxed)) {
            lua_sethook(co, &Watchdog::_hook, LUA_MASKCOUNT, 1);
        }
        status = lua_resume(co, L, 1);
        if (status != LUA_OK && status != LUA_YIELD && is_stopping()) {
            lua_pushboolean(L, 1);
            lua_setfield(L, LUA_REGISTRYINDEX, kFinalizersStopped);
            t_finalizerStopped = true;
        }
    }
    if (status == LUA_OK || status == LUA_YIELD) {
        return 0;
    }
    const char* text = lua_tostring(co, -1);
    const std::string message = text ? text : "(error object is not a string)";
    if (t_closeErrors) {
        t_closeErrors->push_back(message);
        return 0;
    }
    lua_pushlstring(L, message.data(), message.size());
    return lua_error(L);
}

void Watchdog::guard_handlers(lua_State* L) {
    const int top = lua_gettop(L);
    lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    if (lua_getfield(L, -1, "xpcall") == LUA_TFUNCTION) {
        lua_pushcclosure(L, &Watchdog::_xpcall, 1);
        lua_setfield(L, -2, "xpcall");
    } else {
        lua_pop(L, 1);
    }
    if (lua_getfield(L, -1, "setmetatable") == LUA_TFUNCTION) {
        lua_pushcfunction(L, &Watchdog::_setmetatable);
        lua_setfield(L, -3, "setmetatable");
    }
    lua_settop(L, top);
}

void Watchdog::close(lua_State* L, std::vector<std::string>& errors) {
    forget(L);
    std::vector<std::string>* const outer = std::exchange(t_closeErrors, &errors);
    const bool skips = std::exchange(t_closeSkipsFinalizers, false);
    const bool stopped = std::exchange(t_finalizerStopped, false);
    Share& share = t_groups.finalizers;
    const bool grouped = t_groups.open();
    if (grouped && share.spent_up()) {
        t_closeSkipsFinalizers = true;
        ++share.skipped;
    }
    const auto start = std::chrono::steady_clock::now();
    // A call without a state of its own to hook: the finalizers' threads are hooked instead.
    enter(nullptr);
    if (grouped) {
        _shorten(share.left());
    }
    lua_close(L);
    leave();
    if (grouped) {
        share.spent += std::chrono::steady_clock::now() - start;
        share.stopped = share.stopped || t_finalizerStopped;
    }
    t_closeErrors = outer;
    t_closeSkipsFinalizers = skips;
    t_finalizerStopped = stopped;
}

void Watchdog::_shorten(std::chrono::milliseconds left) {
    if (s_depth.load(std::memory_order_relaxed) == 1) { // a nested call is part of the call it runs in
        s_shortLimitMs.store(left.count(), std::memory_order_relaxed);
        s_shortEpoch.store(s_epoch.load(std::memory_order_relaxed), std::memory_order_relaxed);
    }
}

Watchdog::CloseGroup::CloseGroup(void (*report)(int skipped)) noexcept : m_report(report) {
    if (t_groups.depth++ == 0) {
        t_groups = CloseGroups{};
        t_groups.depth = 1;
    }
}

Watchdog::CloseGroup::~CloseGroup() {
    if (--t_groups.depth > 0) {
        return;
    }
    if (t_groups.finalizers.skipped > 0 && m_report) {
        m_report(t_groups.finalizers.skipped);
    }
    if (t_groups.calls.skipped > 0 && t_groups.callReport) {
        t_groups.callReport(t_groups.calls.skipped);
    }
}

Watchdog::GroupedCall::GroupedCall(void (*report)(int skipped)) noexcept : m_grouped(t_groups.open()) {
    if (!m_grouped) {
        return;
    }
    t_groups.callReport = report;
    if (t_groups.calls.spent_up()) {
        m_runs = false;
        ++t_groups.calls.skipped;
        return;
    }
    ++t_groups.callDepth;
    m_start = std::chrono::steady_clock::now();
    enter(nullptr); // the calls it makes are nested in it, and share its shortened limit
    _shorten(t_groups.calls.left());
}

Watchdog::GroupedCall::~GroupedCall() {
    if (!m_grouped || !m_runs) {
        return;
    }
    const bool stopped = is_stopping();
    leave();
    if (--t_groups.callDepth == 0) {
        t_groups.calls.spent += std::chrono::steady_clock::now() - m_start;
    }
    t_groups.calls.stopped = t_groups.calls.stopped || stopped;
}

} // namespace glue
