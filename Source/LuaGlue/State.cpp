// State: life of the Lua state, its libraries and protected execution.
#include "LuaGlue/State.h"

#include "LuaGlue/Error.h"
#include "LuaGlue/LazyGlobal.h"
#include "LuaGlue/PatternLibrary.h"
#include "LuaGlue/ProtectedCall.h"
#include "LuaGlue/Watchdog.h"

#include <cstdlib>

namespace glue {

namespace {

// Owns one Lua state from creation to close: its memory is counted, its chosen libraries opened,
// its chunks run under a traceback handler, and its globals read or registered for later making. A
// null m_L marks a closed or moved-from State, and the entry points test it before touching Lua.
// The allocator's counters live in a heap block of their own, while the core shared with
// references is dropped ahead of the state itself. Errors in run and run_file come back as a
// Result, whereas one raised outside a protected call reaches panic and becomes a C++ exception.
struct Library {
    Lib flag;
    const char* name;
    lua_CFunction open;
};

constexpr Library kLibraries[] = {
    {Lib::base, "_G", luaopen_base},
    {Lib::package, LUA_LOADLIBNAME, luaopen_package},
    {Lib::coroutine, LUA_COLIBNAME, luaopen_coroutine},
    {Lib::string, LUA_STRLIBNAME, luaopen_string},
    {Lib::os, LUA_OSLIBNAME, luaopen_os},
    {Lib::math, LUA_MATHLIBNAME, luaopen_math},
    {Lib::table, LUA_TABLIBNAME, luaopen_table},
    {Lib::io, LUA_IOLIBNAME, luaopen_io},
    {Lib::utf8, LUA_UTF8LIBNAME, luaopen_utf8},
    {Lib::debug, LUA_DBLIBNAME, luaopen_debug},
};

// Every state's bytes together, and the most they may take (0: no limit). Main thread only, as every state.
std::size_t s_sharedUsed = 0;
std::size_t s_sharedLimit = 0;

// realloc with a count of the bytes in use. Lua's shrinking and freeing never fail; growing past a limit
// does, and Lua then collects garbage and retries before it reports "not enough memory".
void* allocate(void* memory, void* block, std::size_t oldSize, std::size_t newSize) {
    auto& counts = *static_cast<detail::Memory*>(memory);
    // For a new block Lua passes a type code in oldSize instead of a size, so it must not enter
    // the count.
    const std::size_t held = block ? oldSize : 0;
    if (newSize == 0) {
        std::free(block);
        counts.used -= held;
        s_sharedUsed -= held;
        return nullptr;
    }
    // Only growth is tested, so shrinking still succeeds when use is already above a lowered
    // limit. With used 1000, held 100, newSize 150 and limit 1040, the total would be 1050 and the
    // request is refused.
    if (newSize > held) {
        if (counts.limit != 0 && counts.used - held + newSize > counts.limit) {
            return nullptr;
        }
        if (s_sharedLimit != 0 && s_sharedUsed - held + newSize > s_sharedLimit) {
            if (!counts.refusalTold && counts.onSharedRefusal) {
                // Set before the callback, so a refusal during the report does not start another.
                // The callback runs in the middle of a Lua allocation and must not call into this
                // state.
                counts.refusalTold = true;
                counts.onSharedRefusal();
            }
            return nullptr;
        }
    }
    void* grown = std::realloc(block, newSize);
    // When realloc fails the old block remains valid and Lua still owns it, so both counts stay as
    // they were.
    if (grown) {
        counts.used = counts.used - held + newSize;
        s_sharedUsed = s_sharedUsed - held + newSize;
    }
    return grown;
}

// Leaves the finished table on top of the stack. If a name occurs twice, the later value wins.
void make_constants(lua_State* L, const detail::LazyGlobal& global) {
    const auto* constants = static_cast<const Constant*>(global.data);
    lua_createtable(L, 0, static_cast<int>(global.size));
    for (std::size_t i = 0; i < global.size; ++i) {
        lua_pushinteger(L, constants[i].value);
        lua_setfield(L, -2, constants[i].name);
    }
}

// Calls the maker with the global's name as its one argument and leaves exactly one result, nil if
// it returned nothing. The call is unprotected, so an error passes on to whoever asked for the
// global.
void make_by_function(lua_State* L, const detail::LazyGlobal& global) {
    lua_pushcfunction(L, global.make);
    lua_pushstring(L, global.name.c_str());
    lua_call(L, 1, 1);
}

// Lua aborts the process if a panic function returns, so this one throws. An error value that is
// neither string nor number, such as a table, has no text and gets the fixed message.
int panic(lua_State* L) {
    const char* message = lua_tostring(L, -1);
    throw Error(message ? message : "unprotected Lua error");
}

} // namespace

State::State(Lib libs)
    : m_memory(std::make_unique<detail::Memory>()), m_L(lua_newstate(allocate, m_memory.get())),
      m_core(std::make_shared<detail::StateCore>()) {
    if (!m_L) {
        throw Error("not enough memory for a Lua state");
    }
    m_core->L = m_L;
    detail::set_core(m_L, m_core.get());
    lua_atpanic(m_L, panic);
    open(libs);
}

State::State(State&& other) noexcept
    : m_memory(std::move(other.m_memory)), m_L(std::exchange(other.m_L, nullptr)), m_core(std::move(other.m_core)),
      m_closeReport(std::move(other.m_closeReport)) {}

State& State::operator=(State&& other) noexcept {
    if (this != &other) {
        // The old state must be closed while its own counters still exist, since freeing its
        // blocks goes through them.
        close();
        m_memory = std::move(other.m_memory);
        m_L = std::exchange(other.m_L, nullptr);
        m_core = std::move(other.m_core);
        m_closeReport = std::move(other.m_closeReport);
    }
    return *this;
}

State::~State() {
    close();
}

void State::open(Lib libs) {
    if (!m_L) {
        return;
    }
    for (const Library& library : kLibraries) {
        if (has(libs, library.flag)) {
            // Stores the module as a global as well and leaves a copy on the stack, which the pop
            // removes.
            luaL_requiref(m_L, library.name, library.open, 1);
            lua_pop(m_L, 1);
        }
    }
    // The guards and the pattern functions come after the loop because they work on libraries that
    // must already be open.
    if (has(libs, Lib::base)) {
        Watchdog::guard_handlers(m_L);
    }
    if (has(libs, Lib::coroutine)) {
        Watchdog::guard_coroutines(m_L);
    }
    if (has(libs, Lib::string)) {
        PatternLibrary::install(m_L);
    }
}

void State::close() {
    if (!m_L) {
        return;
    }
    // References die first, so the finalisers lua_close runs find them inert instead of touching the state.
    detail::set_core(m_L, nullptr);
    m_core.reset();
    std::vector<std::string> errors;
    // m_L becomes null before the closing starts, so code reached from a finaliser sees this State
    // as closed. Errors are gathered first and reported once the call is over.
    Watchdog::close(std::exchange(m_L, nullptr), errors);
    for (const std::string& error : errors) {
        if (m_closeReport) {
            m_closeReport(error);
        }
    }
}

// Zero lifts the limit. A value below the current use frees nothing; it only makes further growth
// fail.
void State::set_memory_limit(std::size_t bytes) {
    if (m_memory) {
        m_memory->limit = bytes;
    }
}

void State::set_shared_memory_limit(std::size_t bytes) {
    s_sharedLimit = bytes;
}

std::size_t State::get_shared_memory_limit() {
    return s_sharedLimit;
}

std::size_t State::get_shared_memory_used() {
    return s_sharedUsed;
}

void State::set_memory_report(std::function<void()> report) {
    if (m_memory) {
        m_memory->onSharedRefusal = std::move(report);
    }
}

Result State::run(const std::string& code, const std::string& chunkName) {
    if (!m_L) {
        return detail::closed_result();
    }
    detail::CallScope scope(m_L);
    lua_pushcfunction(m_L, detail::traceback_handler);
    // Without a name the code itself serves as one, and Lua shortens it in messages to a form like
    // [string "x = 1"].
    const char* name = chunkName.empty() ? code.c_str() : chunkName.c_str();
    return _run_loaded(luaL_loadbufferx(m_L, code.data(), code.size(), name, "t"));
}

Result State::run_file(const std::string& path) {
    if (!m_L) {
        return detail::closed_result();
    }
    detail::CallScope scope(m_L);
    lua_pushcfunction(m_L, detail::traceback_handler);
    // Text only: a damaged precompiled chunk could crash the interpreter.
    return _run_loaded(luaL_loadfilex(m_L, path.c_str(), "t"));
}

// Expects the traceback handler directly below what the load pushed, be it the chunk or an error
// message.
Result State::_run_loaded(int loadStatus) {
    if (loadStatus != LUA_OK) {
        return detail::call_result(m_L, loadStatus);
    }
    // With the handler at index 1 and the chunk at 2, lua_gettop gives 2 and the handler index is
    // 1. Asking for 0 results discards whatever the chunk returns.
    return detail::call_result(m_L, lua_pcall(m_L, 0, 0, lua_gettop(m_L) - 1));
}

void State::_push_globals() const {
    lua_rawgeti(m_L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
}

Table State::globals() const {
    if (!m_L) {
        return {};
    }
    _push_globals();
    // The Table holds its own registry reference, so the stack copy can go.
    Table table(m_L, -1);
    lua_pop(m_L, 1);
    return table;
}

Value State::get(const char* name) const {
    if (!m_L) {
        return {};
    }
    _push_globals();
    lua_pushstring(m_L, name);
    // A raw read runs no metamethod, so a lazy global not made yet shows up as nil. Once it has
    // been made, the nil is dropped and the name read again.
    if (lua_rawget(m_L, -2) == LUA_TNIL && detail::make_lazy_global(m_L, name)) {
        lua_pop(m_L, 1);
        lua_pushstring(m_L, name);
        lua_rawget(m_L, -2);
    }
    Value value(m_L, -1);
    // Removes the value and the globals table; both paths above leave just these two.
    lua_pop(m_L, 2);
    return value;
}

// The two sizes only reserve room and do not bound the table. The result and the global refer to
// the same Lua table.
Table State::new_table(const char* name, int arraySize, int fieldCount) {
    Table table = create_table(arraySize, fieldCount);
    set(name, table);
    return table;
}

Table State::create_table(int arraySize, int fieldCount) {
    if (!m_L) {
        return {};
    }
    lua_createtable(m_L, arraySize, fieldCount);
    Table table(m_L, -1);
    lua_pop(m_L, 1);
    return table;
}

// Only the address and length of the constants are handed on, and make_constants reads them later,
// so the array must still exist when the table is built.
void State::set_constants(const char* name, std::span<const Constant> constants) {
    if (!m_L) {
        return;
    }
    detail::add_lazy_global(m_L, {name, make_constants, constants.data(), constants.size()});
}

// Nothing is called here; make runs later through make_by_function.
void State::set_lazy(const char* name, lua_CFunction make) {
    if (m_L) {
        detail::add_lazy_global(m_L, {name, make_by_function, nullptr, 0, make});
    }
}

} // namespace glue
