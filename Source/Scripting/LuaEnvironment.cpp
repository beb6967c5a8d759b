/*
 * Builds the scripting interface into Lua states and carries engine events into script handlers. A
 * state gets its sandbox rules, vectors, prints, lazily made helper functions and listed binders
 * in one fixed sequence, the same for the global state as for another state passed in. Input
 * arrives through the InputMgr hooks, is turned into an event type and dispatched to that type's
 * listeners, with errors caught and logged on the way out. A state that is still running when it
 * is given up waits in m_retired, and the functions that enter scripts end by closing those that
 * have become idle.
 */
#include "Scripting/LuaEnvironment.h"

#include "Core/Log.h"
#include "Core/Object.h"
#include "Input/InputMgr.h"
#include "Scripting/Behavior.h"
#include "Scripting/Lua.h"
#include "Scripting/LuaHandles.h"
#include "Scripting/ScriptSandbox.h"

#include "LuaGlue/Watchdog.h"

#include <glm/glm.hpp>

#include <algorithm>
#include <cstring>
#include <exception>
#include <utility>

namespace {

// Null until set_selection_source installs a callback; execute then treats every line as having no
// selected object and uses the global state.
LuaEnvironment::SelectionSource g_selectionSource = nullptr;

constexpr glue::Lib GLOBAL_LIBRARIES =
    glue::Lib::base | glue::Lib::coroutine | glue::Lib::string | glue::Lib::io | glue::Lib::package;

// "deepcopy", "merge" and "printCameraPos". deepcopy keeps a table of the copies made, so cyclic tables (a
// metatable whose __index is itself) copy instead of recursing without end.
const char* const LUA_FUNCTIONS_SOURCE = R"(
function deepcopy(orig, copies)
    if type(orig) ~= "table" then
        return orig
    end
    copies = copies or {}
    if copies[orig] ~= nil then
        return copies[orig]
    end
    local copy = {}
    copies[orig] = copy
    for key, value in next, orig, nil do
        copy[deepcopy(key, copies)] = deepcopy(value, copies)
    end
    setmetatable(copy, deepcopy(getmetatable(orig), copies))
    return copy
end

function merge(first, second)
    for key, value in pairs(second) do
        if first[key] ~= nil then
            first[key] = value
        end
    end
end

function printCameraPos()
    local pos = Camera.current():getPos()
    print("pos: [" .. tostring(pos.x) .. ", " .. tostring(pos.y) .. ", " .. tostring(pos.z) .. "]")
end
)";

// The leading "=" makes Lua show the rest of the name unchanged in error messages, instead of
// quoting the source text.
const char* const LUA_FUNCTIONS_NAME = "=LuaEnvironment";
// Must match the functions defined in LUA_FUNCTIONS_SOURCE: a name is looked up among the globals
// after the chunk has run, so one the chunk does not define reads as nil.
const char* const LUA_FUNCTION_NAMES[] = {"deepcopy", "merge", "printCameraPos"};

// Writer callback for lua_dump, which may deliver the chunk in several pieces. Returning 0 asks
// for the next piece; any other value would stop the dump.
int append_chunk(lua_State*, const void* data, size_t size, void* chunk) {
    static_cast<std::string*>(chunk)->append(static_cast<const char*>(data), size);
    return 0;
}

// The functions written in Lua, compiled once for the process: every state loads this instead of compiling
// the source again. Made here from our own source, never read from a file; empty when compiling failed.
const std::string& lua_functions_chunk() {
    // The initialiser runs on the first call and its result is kept for the process. The temporary
    // state needs no libraries, because the source is only compiled there, not run.
    static const std::string chunk = [] {
        std::string compiled;
        lua_State* L = luaL_newstate();
        if (L && luaL_loadbufferx(L, LUA_FUNCTIONS_SOURCE, std::strlen(LUA_FUNCTIONS_SOURCE), LUA_FUNCTIONS_NAME,
                                  "t") == LUA_OK) {
            // The last argument, 0, keeps the debug information, so errors in these functions
            // still carry line numbers when loaded from the binary form.
            lua_dump(L, append_chunk, &compiled, 0);
        }
        if (L) {
            lua_close(L);
        }
        return compiled;
    }();
    return chunk;
}

// Made in a state the first time a script reads one of the functions: runs the chunk that defines all three
// and returns the one asked for (name).
int define_lua_functions(lua_State* L) {
    const std::string& chunk = lua_functions_chunk();
    // The height to return to after a failed attempt, which leaves an error message on the stack.
    // A successful chunk returns no values, so the height is then unchanged.
    const int top = lua_gettop(L);
    if (chunk.empty() || luaL_loadbufferx(L, chunk.data(), chunk.size(), LUA_FUNCTIONS_NAME, "b") != LUA_OK ||
        lua_pcall(L, 0, 0, 0) != LUA_OK) {
        lua_settop(L, top);
        // Second attempt, from the source text, when the compiled chunk is empty, does not load or
        // fails while running. Mode "t" accepts text only, just as "b" above accepts binary only.
        if (luaL_loadbufferx(L, LUA_FUNCTIONS_SOURCE, std::strlen(LUA_FUNCTIONS_SOURCE), LUA_FUNCTIONS_NAME, "t") !=
                LUA_OK ||
            lua_pcall(L, 0, 0, 0) != LUA_OK) {
            LOG_ERROR("The functions written in Lua cannot be defined: ", lua_tostring(L, -1));
        }
        // Comes after the log line, since the error message is read from the top of the stack.
        lua_settop(L, top);
    }
    lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    lua_pushvalue(L, 1);
    // A raw read skips metamethods, so a function that could not be defined gives nil here instead
    // of starting another lookup for the same missing global.
    lua_rawget(L, -2);
    return 1;
}

// A function-local static, so the folder exists on first use even when the environment is built
// during static initialisation.
std::string& script_folder() {
    static std::string folder = "Data/Scripts/";
    return folder;
}

// The two-component vectors: "*" and "/" work component by component.
template <class V>
void bind_vec2(glue::State& lua, const char* name) {
    // Both operands of "*" and "/" are vectors here: vec2(2, 3) * vec2(4, 5) gives (8, 15). The
    // constructor taking a vec3 keeps x and y and drops z.
    lua.new_usertype<V>(name)
        .template ctors<void(), void(typename V::value_type, typename V::value_type), void(const V&),
                        void(const glm::vec3&)>()
        .field("x", &V::x)
        .field("y", &V::y)
        .meta(glue::Meta::add, [](const V& a, const V& b) { return a + b; })
        .meta(glue::Meta::sub, [](const V& a, const V& b) { return a - b; })
        .meta(glue::Meta::mul, [](const V& a, const V& b) { return a * b; })
        .meta(glue::Meta::div, [](const V& a, const V& b) { return a / b; });
}

// Leaves "*" and "/" out and returns the usertype, so the caller decides whether to pass it on to
// bind_scaling.
template <class V>
glue::Usertype<V> bind_vec3(glue::State& lua, const char* name) {
    using T = typename V::value_type;
    auto type = lua.new_usertype<V>(name);
    type.template ctors<void(), void(T, T, T), void(const V&)>()
        .field("x", &V::x)
        .field("y", &V::y)
        .field("z", &V::z)
        .meta(glue::Meta::add, [](const V& a, const V& b) { return a + b; })
        .meta(glue::Meta::sub, [](const V& a, const V& b) { return a - b; });
    return type;
}

template <class V>
glue::Usertype<V> bind_vec4(glue::State& lua, const char* name) {
    using T = typename V::value_type;
    auto type = lua.new_usertype<V>(name);
    type.template ctors<void(), void(T, T, T, T), void(const V&)>()
        .field("x", &V::x)
        .field("y", &V::y)
        .field("z", &V::z)
        .field("w", &V::w)
        .meta(glue::Meta::add, [](const V& a, const V& b) { return a + b; })
        .meta(glue::Meta::sub, [](const V& a, const V& b) { return a - b; });
    return type;
}

// "*" and "/" by a number.
template <class V>
void bind_scaling(glue::Usertype<V> type) {
    using T = typename V::value_type;
    // The number has the vector's own component type, float for vec3 and double for dvec3. For
    // example, vec3(1, 2, 3) * 2 gives (2, 4, 6).
    type.meta(glue::Meta::mul, [](const V& v, T k) { return v * k; })
        .meta(glue::Meta::div, [](const V& v, T k) { return v / k; });
}

} // namespace

// The environment is built on the first call. Code that runs inside the constructor, binders
// included, must not call this, because re-entering the initialisation of a function-local static
// is undefined behaviour.
LuaEnvironment* LuaEnvironment::get_instance() {
    static LuaEnvironment instance;
    return &instance;
}

// The watcher is given the script folder as it stands now, so a different folder has to be set
// before the first get_instance call.
LuaEnvironment::LuaEnvironment() : m_lua(GLOBAL_LIBRARIES), m_watcher(get_script_folder(), true) {
    glue::Watchdog::set_limit(ScriptSandbox::CALL_LIMIT);
    glue::State::set_shared_memory_limit(ScriptSandbox::SHARED_MEMORY_LIMIT);
    m_lua.set_memory_report([] { ScriptSandbox::report_shared_refusal("the global state"); });
    // Runs before the append watcher is installed: binders already in the list are applied by this
    // call, later ones by the watcher, and none by both.
    register_types(m_lua);
    // Binders appended later in static initialisation still reach the global state.
    get_lua_binders().set_on_append([this](LuaBinder binder) { binder(m_lua); });
    hook_input();
    // Hot reload: the cursor entering the window, or the window gaining the focus, are the moments the script
    // folder is looked at.
    m_cursorListener = InputMgr::get_instance().get_cursor_entered().add([this] { m_watcher.poll(); });
    m_focusListener = InputMgr::get_instance().get_focus_gained().add([this] { m_watcher.poll(); });
    m_watcher.m_onFileChanged.add(
        [this](const std::string& path, utils::FileStatus status) { _on_watcher_event(path, status); });
}

// Everything undone here holds a lambda that captured `this` and would otherwise call into a
// destroyed object. Members then go in reverse order of declaration, so the retired states and the
// listeners' handlers are destroyed before m_lua.
LuaEnvironment::~LuaEnvironment() {
    // The binder list and the input manager outlive the environment.
    get_lua_binders().set_on_append(nullptr);
    InputHooks& hooks = InputMgr::get_instance().get_hooks();
    hooks.m_keyEvent = nullptr;
    hooks.m_mouseButtonEvent = nullptr;
    hooks.m_mouseMoveEvent = nullptr;
    InputMgr::get_instance().get_cursor_entered().remove(m_cursorListener);
    InputMgr::get_instance().get_focus_gained().remove(m_focusListener);
}

// With the directory text "Data/Scripts/" (13 characters), "Data/Scripts/Enemy/Boss.lua" leaves
// "Enemy/Boss.lua" and then "Enemy/Boss", so sub-folders stay part of the name. A path no longer
// than the folder gives an empty name, and a rest shorter than four characters is returned uncut.
std::string LuaEnvironment::_script_name_of(const std::string& path) const {
    const size_t folder = m_watcher.get_directory_text().size();
    const std::string rest = path.size() > folder ? path.substr(folder) : std::string();
    return rest.size() < 4 ? rest : rest.substr(0, rest.size() - 4);
}

void LuaEnvironment::_on_watcher_event(const std::string& path, utils::FileStatus status) {
    if (status != utils::FileStatus::MODIFIED) {
        return; // a new script is attached by nobody; an erased one leaves running states alone
    }
    LOG_INFO("!!! Script '", path, "' has been modified !!!");
    const std::string name = _script_name_of(path);
    std::erase_if(g_behaviors, [](const std::weak_ptr<Behavior>& entry) { return entry.expired(); });
    // A copy: a rebuild runs scripts, and they may make objects whose Behavior joins the list.
    const std::vector<std::weak_ptr<Behavior>> behaviors = g_behaviors;
    for (const std::weak_ptr<Behavior>& entry : behaviors) {
        // The lock keeps the Behavior alive through its own rebuild, and gives null for one that
        // an earlier rebuild in this loop destroyed.
        const std::shared_ptr<Behavior> behavior = entry.lock();
        if (behavior && behavior->has_script(name)) {
            behavior->rebuild();
        }
    }
    release_retired_states();
}

// The sandbox rules come first, so everything after them is added to a state already under those
// rules. Binders come last and find the vector types and print functions already registered.
void LuaEnvironment::register_types(glue::State& lua) {
    ScriptSandbox::apply(lua);
    _register_vectors(lua);
    _register_prints(lua);
    _register_lua_functions(lua);
    for (const LuaBinder binder : get_lua_binders()) {
        binder(lua);
    }
}

void LuaEnvironment::_register_vectors(glue::State& lua) {
    bind_vec2<glm::vec2>(lua, "vec2");
    bind_scaling(bind_vec3<glm::vec3>(lua, "vec3"));
    bind_scaling(bind_vec4<glm::vec4>(lua, "vec4"));
    bind_vec2<glm::dvec2>(lua, "dvec2");
    bind_scaling(bind_vec3<glm::dvec3>(lua, "dvec3"));
    bind_vec4<glm::dvec4>(lua, "dvec4");
}

void LuaEnvironment::_register_prints(glue::State& lua) {
    // Set at once rather than lazily, because the base library has already defined a "print" that
    // this one must replace.
    lua.set_function("print", &Lua::debug_printf);
    // New names, made when first read: the globals table keeps its size while the state is built.
    lua.set_lazy("print_warn", [](lua_State* L) {
        glue::push_function(L, &Lua::warn_printf);
        return 1;
    });
    lua.set_lazy("print_err", [](lua_State* L) {
        glue::push_function(L, &Lua::err_printf);
        return 1;
    });
}

void LuaEnvironment::_register_lua_functions(glue::State& lua) {
    // All three names share one maker. Reading any of them runs the whole chunk, which defines the
    // other two as ordinary globals as well.
    for (const char* name : LUA_FUNCTION_NAMES) {
        lua.set_lazy(name, define_lua_functions);
    }
}

const std::array<const char*, LUA_EVENT_COUNT>& LuaEnvironment::get_event_names() {
    // The position is the event type, so the order must follow LuaEventType exactly: "MouseMove"
    // stands at index 6, the value of MOUSE_MOVE. A new event needs its name and its enumerator at
    // the same place.
    static const std::array<const char*, LUA_EVENT_COUNT> names = {
        "KeyPress",        "KeyDown",  "KeyRelease",   "MousePress", "MouseDown",
        "MouseRelease",    "MouseMove", "Init",        "Update",     "Shutdown",
        "MessageReceived", "GameInit", "GameShutdown", "HUDInit",    "HUDShutdown"};
    return names;
}

// The comparison is exact, case included: "Update" gives 8, "update" gives -1. _add_event_listener
// answers -1 with a warning and an invalid handle.
int LuaEnvironment::find_event(const std::string& name) {
    const auto& names = get_event_names();
    const auto it = std::find(names.begin(), names.end(), name);
    return it == names.end() ? -1 : static_cast<int>(it - names.begin());
}

LuaListenerHandle LuaEnvironment::_add_event_listener(int type, glue::Function handler) {
    if (type < 0 || type >= LUA_EVENT_COUNT) {
        LOG_WARNING("'", type, "' is not a valid event string.");
        return {};
    }
    // The first six types, 0 to 5, are the key and mouse-button events. Later ones are valid
    // names, so they are turned down without a warning.
    if (type > MOUSE_RELEASE) {
        return {};
    }
    EventList& list = m_events[type];
    // The listener needs its own id to remove itself, but the id is known only once add has
    // returned. The lambda therefore shares this cell, which is filled in by the assignment below.
    const auto id = std::make_shared<int>(0);
    *id = list.add([&list, id, handler = std::move(handler)](double a, std::optional<double> b) {
        const glue::Result result = b ? handler.call(ScriptNumber{a}, ScriptNumber{*b})
                                      : handler.call(ScriptNumber{a}, nullptr);
        if (result.status == glue::Status::closed) {
            list.remove(*id); // its script is gone
        } else if (result.failed()) {
            // Thrown out of the dispatch to dispatch_list, which turns it into text for the log;
            // listeners further down the list are not called for this event.
            throw glue::Error(result.message);
        }
    });
    return {true, *id, type};
}

void LuaEnvironment::_remove_event_listener(int id, int type) {
    if (type >= 0 && type <= MOUSE_RELEASE) {
        m_events[type].remove(id);
    }
}

namespace {

// Dispatches one list; the error that ended it, empty when none did.
std::string dispatch_list(LuaEnvironment::EventList& list, double a, std::optional<double> b) {
    // A script's own error is passed on as it is, while another standard exception gets a prefix
    // that marks it as unexpected.
    try {
        list.dispatch(a, b);
    } catch (const glue::Error& error) {
        return error.what();
    } catch (const std::exception& error) {
        return std::string("Unexpected error in an input handler: ") + error.what();
    }
    return {};
}

// Picks one of the caller's three event types by state; for keys, state 2 gives KEY_DOWN. Any
// other state gives -1, and the callers then drop the event before using it as an index.
int button_event(int state, int pressed, int held, int released) {
    switch (state) {
    case 1:
        return pressed;
    case 2:
        return held;
    case 0:
        return released;
    default:
        return -1;
    }
}

} // namespace

void LuaEnvironment::send_key_event(int key, int state) {
    const int type = button_event(state, KEY_PRESS, KEY_DOWN, KEY_RELEASE);
    if (type < 0) {
        return;
    }
    // A named local, so the event's name stays set as the watchdog label for the whole dispatch.
    const glue::Watchdog::Label label(get_event_names()[type]);
    if (const std::string error = dispatch_list(m_events[type], key, std::nullopt); !error.empty()) {
        LOG_ERROR(error);
    }
    // A handler may cause its own state to be retired while that state is still running; by now
    // the dispatch has returned and the state can close.
    release_retired_states();
}

void LuaEnvironment::send_mb_event(int button, int state) {
    const int type = button_event(state, MOUSE_PRESS, MOUSE_DOWN, MOUSE_RELEASE);
    if (type < 0) {
        return;
    }
    const glue::Watchdog::Label label(get_event_names()[type]);
    if (const std::string error = dispatch_list(m_events[type], button, std::nullopt); !error.empty()) {
        LOG_ERROR(error);
    }
    release_retired_states();
}

void LuaEnvironment::send_mouse_move_event(double x, double y) {
    const glue::Watchdog::Label label(get_event_names()[MOUSE_MOVE]);
    if (const std::string error = dispatch_list(m_events[MOUSE_MOVE], x, y); !error.empty()) {
        LOG_ERROR(error);
    }
    release_retired_states();
}

void LuaEnvironment::set_selection_source(SelectionSource source) { g_selectionSource = source; }

void LuaEnvironment::execute(const std::string& line) {
    // Held until the function returns, so the selected object outlives the line even when that
    // line destroys it.
    const std::shared_ptr<Object> selected = g_selectionSource ? g_selectionSource() : nullptr;
    if (Behavior* behavior = selected ? selected->get_component<Behavior>() : nullptr) {
        behavior->tell_raw(line);
    } else {
        Lua::script(m_lua, line);
    }
    release_retired_states();
}

// Takes ownership in either case; a null pointer is accepted and does nothing.
void LuaEnvironment::retire_state(std::unique_ptr<glue::State> state) {
    if (state && state->busy()) {
        m_retired.push_back(std::move(state));
    }
    // An idle state closes here, as `state` goes.
}

void LuaEnvironment::_release_idle_states() {
    // Closing runs finalisers, which may retire further states: take the idle ones out first.
    std::vector<std::unique_ptr<glue::State>> idle;
    for (auto it = m_retired.begin(); it != m_retired.end();) {
        if ((*it)->busy()) {
            ++it;
        } else {
            // The state is moved out before its slot is erased, so nothing closes inside the loop.
            // `idle` is destroyed on return, when a finaliser that adds to m_retired can no longer
            // disturb the iteration.
            idle.push_back(std::move(*it));
            it = m_retired.erase(it);
        }
    }
}

void LuaEnvironment::set_script_folder(const std::string& folder) {
    script_folder() = folder;
}

const std::string& LuaEnvironment::get_script_folder() {
    return script_folder();
}

std::string LuaEnvironment::get_script_path(const std::string& name) {
    // The parts are joined without a separator, so the folder must end in a slash: "Data/Scripts/"
    // and "Player" give "Data/Scripts/Player.lua".
    return script_folder() + name + ".lua";
}

void LuaEnvironment::hook_input() {
    // Each hook is a single slot, so assigning replaces whatever was plugged in before; the
    // destructor empties the same three.
    InputHooks& hooks = InputMgr::get_instance().get_hooks();
    hooks.m_keyEvent = [this](int key, int state) { send_key_event(key, state); };
    hooks.m_mouseButtonEvent = [this](int button, int state) { send_mb_event(button, state); };
    hooks.m_mouseMoveEvent = [this](double x, double y) { send_mouse_move_event(x, y); };
}
