/*
 * Runs the Lua scripts of one object in a Lua state of its own and carries their property values
 * between that state, the saved level and any later state. Loading, a rebuild or a late init
 * creates the state, runs the scripts and then writes the stored values over the script defaults;
 * enabling collects the functions in the script tables as event handlers. PreInit is dispatched on
 * enabling, then Init, PostInit and Update by successive updates. Handlers refer to functions in
 * the state, so they are dropped before it is given up, and a replaced state is retired to the
 * LuaEnvironment instead of being destroyed on the spot.
 */
#include "Scripting/Behavior.h"

#include "Core/ComponentRegistry.h"
#include "Core/EngineState.h"
#include "Core/Log.h"
#include "Core/Object.h"
#include "Core/Timer.h"
#include "Scripting/Lua.h"
#include "Scripting/LuaEnvironment.h"
#include "Scripting/LuaHandles.h"
#include "Scripting/ScriptSandbox.h"

#include "LuaGlue/Watchdog.h"

#include <algorithm>
#include <cmath>
#include <exception>

// Weak entries, so the list never keeps a Behavior alive; whoever reads it has to lock an entry
// and allow for an expired one.
std::vector<std::weak_ptr<Behavior>> g_behaviors;

namespace {

constexpr glue::Lib BEHAVIOR_LIBRARIES = glue::Lib::base | glue::Lib::coroutine | glue::Lib::string |
                                         glue::Lib::io | glue::Lib::package | glue::Lib::table |
                                         glue::Lib::math;

const std::string SCRIPT_EXTENSION = ".lua";

// The call sites the log names for lines of the helpers that load, save and call for them.
const char* const LOAD_SITE = "Behavior::load";
const char* const SAVE_SITE = "Behavior::save";
const char* const EXECUTE_SITE = "Behavior::execute";

// Closes the states retired meanwhile once an entry point into Lua is left, however it is left.
class SafePoint {
public:
    // The environment is held by its own pointer, not through the Behavior, because the Behavior
    // may be destroyed before this guard is.
    explicit SafePoint(LuaEnvironment* environment) : m_environment(environment) {}
    SafePoint(const SafePoint&) = delete;
    SafePoint& operator=(const SafePoint&) = delete;
    ~SafePoint() { m_environment->release_retired_states(); }

private:
    LuaEnvironment* m_environment;
};

// Cuts at the first ".lua", so "Player.lua" and "Player" both give "Player" and share one entry in
// the maps.
std::string script_name(const std::string& name) {
    const size_t extension = name.find(SCRIPT_EXTENSION);
    return extension == std::string::npos ? name : name.substr(0, extension);
}

// Follows Lua's own rule: only nil and false count as false, so 0 and an empty string are true.
bool is_truthy(const glue::Value& value) {
    const glue::Type type = value.type();
    return type != glue::Type::nil && !(type == glue::Type::boolean && !*value.to<bool>());
}

// The string-keyed property fields of a script table, by name: Lua's own order differs from state to state,
// and a saved level must not change when nothing in it did.
std::vector<std::pair<std::string, glue::Value>> property_fields(const glue::Table& table) {
    std::vector<std::pair<std::string, glue::Value>> fields;
    table.for_each([&fields](const glue::Value& key, const glue::Value& value) {
        if (key.type() == glue::Type::string) {
            std::string name = *key.to<std::string>();
            if (Behavior::is_property_name(name)) {
                fields.emplace_back(std::move(name), value);
            }
        }
    });
    std::sort(fields.begin(), fields.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return fields;
}

bool is_integral(double value) {
    // The bound lies below 2^53, up to which a double holds each integer exactly, so the cast to
    // lua_Integer neither overflows nor rounds. NaN and infinity are ruled out first.
    return std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 9.0e15;
}

// A number of `json` written into `table`: an integer where the field held one and the number is integral.
void set_number(glue::Table& table, const std::string& name, bool wasInteger, const rapidjson::Value& json) {
    // For an integer field, 7 and 7.0 both become the integer 7, while 7.5 is stored as a float; a
    // float field given 7 gets 7.0. Trying GetInt64 first keeps large integers exact that would
    // round as doubles. `json` has to be a number.
    if (wasInteger && json.IsInt64()) {
        table.set(name, static_cast<lua_Integer>(json.GetInt64()));
    } else if (wasInteger && is_integral(json.GetDouble())) {
        table.set(name, static_cast<lua_Integer>(json.GetDouble()));
    } else {
        table.set(name, json.GetDouble());
    }
}

enum class Written { boolean, number, string, skipped, not_finite, unknown };

// One property value as JSON.
Written to_json(const glue::Value& value, rapidjson::Value& out, rapidjson::Document::AllocatorType& allocator) {
    switch (value.type()) {
    case glue::Type::boolean:
        out.SetBool(*value.to<bool>());
        return Written::boolean;
    case glue::Type::number:
        // Always a double (7.0), also for a Lua integer: a level's 7.0 loaded into an integer field must save
        // back as it was.
        if (const double number = *value.to<double>(); std::isfinite(number)) {
            out.SetDouble(number);
            return Written::number;
        }
        // JSON has no form for NaN or infinity, so the caller is told and can leave the member
        // out.
        return Written::not_finite;
    case glue::Type::string: {
        const std::string text = *value.to<std::string>();
        // The allocator overload copies the characters; a plain reference would dangle once `text`
        // goes out of scope.
        out.SetString(text.c_str(), static_cast<rapidjson::SizeType>(text.size()), allocator);
        return Written::string;
    }
    case glue::Type::function:
    case glue::Type::userdata:
        return Written::skipped;
    default:
        return Written::unknown;
    }
}

// A property value copied from one state's table into another's; false for a kind that cannot be copied.
bool copy_value(const glue::Value& value, glue::Table& into, const std::string& name) {
    switch (value.type()) {
    case glue::Type::boolean:
        into.set(name, *value.to<bool>());
        return true;
    case glue::Type::number:
        // Lua tells integers from floats, and the copy keeps that distinction.
        value.is_integer() ? into.set(name, *value.to<lua_Integer>()) : into.set(name, *value.to<double>());
        return true;
    case glue::Type::string:
        into.set(name, *value.to<std::string>());
        return true;
    case glue::Type::function:
    case glue::Type::userdata:
        // Counts as handled though nothing is written: the target state's scripts define their own
        // functions, and a reference into one state means nothing in another.
        return true;
    default:
        return false;
    }
}

// Expired entries are dropped now and then: a weak reference keeps a freed Behavior's allocation, and a long
// session of level loads would otherwise keep all of them.
void remember_behavior(std::weak_ptr<Behavior> behavior) {
    static size_t pruneAt = 64;
    if (g_behaviors.size() >= pruneAt) {
        std::erase_if(g_behaviors, [](const std::weak_ptr<Behavior>& entry) { return entry.expired(); });
        // Doubling the limit after each sweep keeps the cost per added entry low. If 40 of 64
        // entries survive, the next sweep waits for 80; if 10 survive, it waits for 64.
        pruneAt = std::max<size_t>(64, 2 * g_behaviors.size());
    }
    g_behaviors.push_back(std::move(behavior));
}

void report_skipped_shutdowns(int skipped) {
    const double seconds = static_cast<double>(glue::Watchdog::get_limit().count()) / 1000.0;
    LOG_ERROR("The \"Shutdown\" handlers of closing objects ran into the limit of ", seconds, " s for them all: ",
              skipped, " objects closed without running theirs");
}

// Runs during static initialisation, before main; the Lua binder is appended only if the component
// registration returns true.
const bool s_registered =
    register_component<Behavior>("Behavior") && append_lua_binder(&Behavior::register_types);

} // namespace

// The first handler sits in the optional and later ones in a deque. Appending to a deque leaves
// references to its elements valid, which matters because dispatch holds one while a handler runs.
template <class... Args>
void Behavior::HandlerList<Args...>::_append(Handler handler) {
    if (m_first) {
        m_rest.push_back(std::move(handler));
    } else {
        m_first.emplace(std::move(handler));
    }
}

// Rebuilds the list from the unmarked handlers in their old order. If the first is marked and the
// rest are one marked and one live, the live one moves into m_first. Destroying entries here is
// possible only because no dispatch is on the stack any more.
template <class... Args>
void Behavior::HandlerList<Args...>::_drop_marked() {
    std::optional<Handler> first = std::move(m_first);
    std::deque<Handler> rest = std::move(m_rest);
    // A moved-from optional still counts as filled, so without this reset _append would never use
    // m_first again.
    m_first.reset();
    m_rest.clear();
    if (first && !first->m_dropped) {
        _append(std::move(*first));
    }
    for (Handler& handler : rest) {
        if (!handler.m_dropped) {
            _append(std::move(handler));
        }
    }
}

// Outside a dispatch the handlers go at once. During one, the function being called may be among
// them, so they are only marked, and the outermost dispatch removes them when it ends.
template <class... Args>
void Behavior::HandlerList<Args...>::clear() {
    m_live = 0;
    if (m_depth == 0) {
        m_first.reset();
        m_rest.clear();
        return;
    }
    if (m_first) {
        m_first->m_dropped = true;
    }
    for (Handler& handler : m_rest) {
        handler.m_dropped = true;
    }
}

template <class... Args>
void Behavior::HandlerList<Args...>::dispatch(const Args&... args) {
    // A handler can lead back into the same list, so the depth is counted, and the destructor
    // lowers it even when a failing handler throws.
    struct Depth {
        HandlerList& m_list;
        explicit Depth(HandlerList& list) : m_list(list) { ++m_list.m_depth; }
        ~Depth() {
            // Only clear() drops handlers, and it leaves m_live behind the list's size.
            if (--m_list.m_depth == 0 && m_list.m_live != m_list._size()) {
                m_list._drop_marked();
            }
        }
    };
    const Depth depth(*this);
    // The size is read anew at each step, so entries appended by a running handler are reached in
    // the same pass. Walking by index also avoids iterators, which appending to the deque would
    // invalidate.
    for (std::size_t i = 0; i < _size(); ++i) {
        const Handler& handler = _at(i);
        if (handler.m_dropped) {
            continue;
        }
        const glue::Result result = handler.m_function.call(args...);
        if (result.failed()) {
            // The first failure ends the pass and the handlers after it do not run.
            // _dispatch_event logs the error; tell lets it through to its caller.
            throw glue::Error(result.text());
        }
    }
}

Behavior::Behavior() : m_luaEnvironment(LuaEnvironment::get_instance()) {}

// Lua values belong to their state, so the copy runs the scripts in a state of its own and then
// takes over the properties one by one. The kept values are rapidjson documents, which cannot be
// copied by assignment and need CopyFrom with the target's allocator.
Behavior::Behavior(const Behavior& other)
    : BaseComponent<Behavior>(other), m_scripts(other.m_scripts), m_luaEnvironment(other.m_luaEnvironment),
      m_extraScripts(other.m_extraScripts) {
    for (const auto& [name, kept] : other.m_keptProperties) {
        m_keptProperties[name].CopyFrom(kept, m_keptProperties[name].GetAllocator());
    }
    // With no state to read from, the script names and kept values are enough: init later creates
    // the state and applies them.
    if (!other.m_lua) {
        return;
    }
    rebuild();
    for (const auto& [name, base] : m_scripts) {
        if (!_is_valid_table(name) || !other._is_valid_table(name)) {
            continue;
        }
        // Comes after the rebuild because the live values are newer than the kept ones that the
        // rebuild has just applied.
        glue::Table into = *_script_table(name);
        for (const auto& [field, value] : property_fields(*other._script_table(name))) {
            if (!copy_value(value, into, field)) {
                LOG_WARNING("Could not deduce type of var '", field, "'");
            }
        }
    }
}

Behavior::~Behavior() {
    // The handlers hold functions of the Lua state and have to go before the state does.
    _drop_handlers();
    _close_state();
}

// Replaces everything the Behavior had. For each script the order matters: it runs first, to
// create its table and defaults, and only then can the saved values be matched against them.
void Behavior::load(const rapidjson::Value& value) {
    _drop_handlers();
    _create_state();
    m_scripts.clear();
    m_keptProperties.clear();
    m_extraScripts.clear();
    const auto scripts = value.FindMember("BehaviorScripts");
    if (scripts != value.MemberEnd() && scripts->value.IsObject()) {
        for (const auto& member : scripts->value.GetObject()) {
            if (!member.value.IsObject()) {
                continue;
            }
            const std::string name = script_name(member.name.GetString());
            // Stored before the name is checked, so the values of a refused or broken script
            // survive and are written back by the next save.
            m_keptProperties[name].CopyFrom(member.value, m_keptProperties[name].GetAllocator());
            if (_accept_script_name(name)) {
                load_script(name, true);
                _load_variables(name, member.value);
            }
        }
    }
    const auto extra = value.FindMember("Scripts");
    if (extra != value.MemberEnd() && extra->value.IsArray()) {
        for (const auto& element : extra->value.GetArray()) {
            if (element.IsString()) {
                m_extraScripts.emplace_back(element.GetString());
                _accept_script_name(m_extraScripts.back()); // kept to be written back, but run only when accepted
            }
        }
    }
    _run_extra_scripts();
    // Matters when the object is already initialised or enabled; otherwise init and on_enable do
    // this work later.
    _restore_setup();
}

// The script's current value decides what is accepted: a field holding 3 takes a saved 5 but
// ignores a saved "fast" and keeps 3. Fields the script no longer declares are not created again.
void Behavior::_load_variables(const std::string& script, const rapidjson::Value& variables) {
    std::optional<glue::Table> table = _script_table(script);
    for (const auto& variable : variables.GetObject()) {
        if (!table) {
            LOG_ERROR_AT(LOAD_SITE, "Loading of script '", script, "' aborted!");
            continue;
        }
        const std::string name = variable.name.GetString();
        const glue::Value current = table->get(name);
        const rapidjson::Value& json = variable.value;
        switch (current.type()) {
        case glue::Type::nil:
            break; // the script no longer has it
        case glue::Type::boolean:
            if (json.IsBool()) {
                table->set(name, json.GetBool());
            }
            break;
        case glue::Type::number:
            if (json.IsNumber()) {
                set_number(*table, name, current.is_integer(), json);
            }
            break;
        case glue::Type::string:
            if (json.IsString()) {
                // Passing the length keeps text that contains zero bytes whole.
                table->set(name, std::string(json.GetString(), json.GetStringLength()));
            }
            break;
        case glue::Type::function:
        case glue::Type::userdata:
            break;
        default:
            LOG_WARNING_AT(LOAD_SITE, "Could not deduce type of var '", name, "'");
        }
    }
}

void Behavior::save(rapidjson::Value& value, rapidjson::Document::AllocatorType& allocator) {
    std::map<std::string, bool> names; // every script to write, attached or kept
    for (const auto& [name, base] : m_scripts) {
        names[name] = true;
    }
    for (const auto& [name, kept] : m_keptProperties) {
        // emplace leaves an existing entry alone, so a script that is both attached and kept stays
        // marked as attached. The ordered map also makes the output follow the names, not the
        // order of attaching.
        names.emplace(name, false);
    }
    if (!names.empty()) {
        rapidjson::Value scripts(rapidjson::kObjectType);
        for (const auto& [name, attached] : names) {
            rapidjson::Value object(rapidjson::kObjectType);
            const std::optional<glue::Table> table = attached ? _script_table(name) : std::nullopt;
            if (table) {
                // The live table wins over the kept values. A script with neither still gets an
                // empty object, so its name is found again on loading.
                _save_script(name, *table, object, allocator);
            } else if (const auto kept = m_keptProperties.find(name); kept != m_keptProperties.end()) {
                LOG_WARNING("Script '", name, "' is not running; its saved values are written back unchanged");
                object.CopyFrom(kept->second, allocator);
            }
            // AddMember moves `object` into `scripts` and leaves it null, so it must not be used
            // afterwards.
            scripts.AddMember(rapidjson::Value(name.c_str(), allocator), object, allocator);
        }
        value.AddMember("BehaviorScripts", scripts, allocator);
    }
    if (!m_extraScripts.empty()) {
        rapidjson::Value extra(rapidjson::kArrayType);
        for (const std::string& name : m_extraScripts) {
            extra.PushBack(rapidjson::Value(name.c_str(), allocator), allocator);
        }
        value.AddMember("Scripts", extra, allocator);
    }
}

void Behavior::_save_script(const std::string& script, const glue::Table& table, rapidjson::Value& out,
                            rapidjson::Document::AllocatorType& allocator) const {
    LOG_INFO_AT(SAVE_SITE, "===== Begin Save of Script '", script, ".lua': =====");
    const Timer timer;
    for (const auto& [name, value] : property_fields(table)) {
        rapidjson::Value json;
        switch (to_json(value, json, allocator)) {
        case Written::boolean:
            LOG_INFO_AT(SAVE_SITE, "Saved bool member '", name, "'");
            break;
        case Written::number:
            LOG_INFO_AT(SAVE_SITE, "Saved number member '", name, "'");
            break;
        case Written::string:
            LOG_INFO_AT(SAVE_SITE, "Saved string member '", name, "'");
            break;
        case Written::skipped:
            // Functions and userdata are passed over without a message, since a script table
            // normally holds them.
            continue;
        case Written::not_finite:
            LOG_WARNING_AT(SAVE_SITE, "Number member '", name, "' is not finite and is not saved");
            continue;
        case Written::unknown:
            LOG_WARNING_AT(SAVE_SITE, "Could not deduce type of var '", name, "'");
            continue;
        }
        out.AddMember(rapidjson::Value(name.c_str(), allocator), json, allocator);
    }
    LOG_INFO_AT(SAVE_SITE, "===== Save Complete! (", timer.elapsed(), "s) =====");
}

void Behavior::init() {
    // A Behavior put back on its object (an undone removal) or copied from one without a state runs its
    // scripts again, with the values it had.
    if (!m_lua) {
        _create_state();
        _run_scripts();
    }
    // Set after the scripts have run, as in a rebuild, so a script's top-level code cannot count
    // on `parent`; its handlers can.
    _set_parent_global();
    // A weak entry needs the owning shared pointer, which exists only if the owner's component map
    // holds this very Behavior.
    if (const std::shared_ptr<Component> self = _keep_alive()) {
        remember_behavior(std::static_pointer_cast<Behavior>(self));
    }
}

void Behavior::on_enable() {
    // The handlers must be registered before the dispatch below, or PreInit would find an empty
    // list.
    _register_events();
    m_initPhase = PRE_INIT_DONE;
    const std::shared_ptr<Component> self = _keep_alive(); // a handler may empty the space that holds it
    _dispatch(m_onPreInit);
}

// The update pass holds the object meanwhile, and defers its destruction: no keep-alive needed here.
void Behavior::update() {
    switch (m_initPhase) {
    case PRE_INIT_DONE:
        // The phase advances before the handlers run. If an Init handler causes a rebuild,
        // _restart_setup can set the phase back; assigning it after the dispatch would overwrite
        // that. From enabling on, the first update runs Init, the second PostInit and the third
        // the first Update.
        m_initPhase = INIT_DONE;
        _dispatch(m_onInit);
        break;
    case INIT_DONE:
        m_initPhase = RUNNING;
        _dispatch(m_onPostInit);
        break;
    case RUNNING: {
        const double dt = EngineState::get_instance().m_gameSpace.get_scaled_dt();
        _dispatch(m_onUpdate, dt);
        break;
    }
    default:
        break;
    }
}

void Behavior::on_disable() {
    const std::shared_ptr<Component> self = _keep_alive();
    // The Shutdown handlers have to run before the lists are emptied. Enabling again registers
    // everything afresh and starts over at PreInit.
    _dispatch_shutdown();
    _drop_handlers();
}

// At a level change and at the end of the game the objects' "Shutdown" handlers share one limit.
void Behavior::_dispatch_shutdown() {
    if (m_onShutdown.empty()) {
        return;
    }
    const SafePoint safePoint(m_luaEnvironment);
    const glue::Watchdog::GroupedCall call(&report_skipped_shutdowns);
    // When the shared limit does not allow another call, this object's handlers are skipped, and
    // the rest of its closing goes on as usual.
    if (call.runs()) {
        _dispatch_event(m_onShutdown);
    }
}

void Behavior::shutdown() {
    // The values are read from the script tables, so this has to come before the state is closed.
    // init uses them if the Behavior is put back.
    _remember_properties();
    _drop_handlers();
    _close_state();
}

// Does nothing without a state or for a name the sandbox refuses. Running and attaching are
// separate: `attach` records the script only if it leaves a true global of its own name, so
// "Player" needs a global Player.
void Behavior::load_script(const std::string& name, bool attach) {
    if (!m_lua) {
        return;
    }
    const std::string script = script_name(name);
    if (!ScriptSandbox::is_script_name(script)) {
        return;
    }
    Lua::script_file(*m_lua, LuaEnvironment::get_script_path(script));
    if (attach && is_truthy(m_lua->get(script.c_str()))) {
        m_scripts[script] = "base";
    }
}

void Behavior::_unload_script(const std::string& name) {
    m_scripts.erase(name);
    // The kept values are erased too; save writes every kept entry and would otherwise bring the
    // script back.
    m_keptProperties.erase(name);
    LOG_INFO("Unloaded script '", name, ".lua'");
    rebuild();
}

// The properties are remembered while the old tables still exist, and the handlers go before their
// state is retired. Since that state is not destroyed at once, a rebuild can be started from one
// of its own running handlers.
void Behavior::rebuild() {
    LOG_INFO("===== Begin Rebuild ======");
    const Timer timer;
    _remember_properties();
    _drop_handlers();
    _create_state();
    _run_scripts();
    _restore_setup();
    _restart_setup();
    LOG_INFO("===== Rebuild Complete! (", timer.elapsed(), "s) =====");
}

void Behavior::_run_scripts() {
    for (const auto& [name, base] : m_scripts) {
        // The names are already in m_scripts, hence no attaching. A script that fails now stays
        // listed, so a later rebuild tries it again.
        load_script(name, false);
    }
    // The attached scripts may rely on what the unattached ones define, as they did in the old state.
    _run_extra_scripts();
    // Applied last, so nothing the scripts assign while running can overwrite the kept values.
    _apply_kept_properties();
}

// Logs the refusal, while load_script and _run_extra_scripts make the same test silently. As load
// calls it for each name it reads, rebuilding does not repeat the error.
bool Behavior::_accept_script_name(const std::string& name) const {
    if (ScriptSandbox::is_script_name(name)) {
        return true;
    }
    LOG_ERROR("Script '", name, "' refused on object '", _owner_name(), "': scripts are named plainly below '", LuaEnvironment::get_script_folder(),
              "' (no '..', absolute path or link leading out)");
    return false;
}

std::string Behavior::_owner_name() const {
    return get_owner() ? get_owner()->get_name() : std::string();
}

// The designer's values outlive the state: each one the new script still declares with the same kind is
// written back, so only new or retyped properties take the script's defaults.
void Behavior::_apply_kept_properties() {
    for (const auto& [name, base] : m_scripts) {
        const auto kept = m_keptProperties.find(name);
        // The table is checked first because _load_variables would log an error for each value of
        // a script that did not run.
        if (kept != m_keptProperties.end() && _script_table(name)) {
            _load_variables(name, kept->second);
        }
    }
}

// A running object set itself up in "Init" and "PostInit" from the old state's tables; the new state has
// none of that, so both run again at the next updates.
void Behavior::_restart_setup() {
    // PreInit is not repeated. An object in RUNNING gets Init at the next update, PostInit at the
    // one after, and then Update again.
    if (is_enabled() && m_initPhase > PRE_INIT_DONE) {
        m_initPhase = PRE_INIT_DONE;
    }
}

void Behavior::_run_extra_scripts() {
    for (const std::string& name : m_extraScripts) {
        if (m_lua && ScriptSandbox::is_script_name(name)) {
            Lua::script_file(*m_lua, LuaEnvironment::get_script_path(name));
        }
    }
}

// Takes a snapshot of each running script's properties, for use by the next state or by save.
void Behavior::_remember_properties() {
    for (const auto& [name, base] : m_scripts) {
        const std::optional<glue::Table> table = _script_table(name);
        if (!table) {
            continue; // keeps what was remembered before
        }
        rapidjson::Document& kept = m_keptProperties[name];
        // Starts from an empty object, so a field that has gone from the table is not carried on.
        kept.SetObject();
        for (const auto& [field, value] : property_fields(*table)) {
            rapidjson::Value json;
            const Written written = to_json(value, json, kept.GetAllocator());
            if (written == Written::boolean || written == Written::number || written == Written::string) {
                kept.AddMember(rapidjson::Value(field.c_str(), kept.GetAllocator()), json, kept.GetAllocator());
            }
        }
    }
}

void Behavior::tell(const std::string& message) {
    // Declared before `self` and so destroyed after it: if letting go of `self` destroys the
    // Behavior, the state it retires can still be released here.
    const SafePoint safePoint(m_luaEnvironment);
    const std::shared_ptr<Component> self = _keep_alive();
    const glue::Watchdog::Label label(m_onMessageReceived.event());
    // Nothing catches errors here, so a glue::Error from a failing handler reaches the caller.
    m_onMessageReceived.dispatch(message);
}

void Behavior::tell_raw(const std::string& code) { tell_raw_checked(code); }

// False means either that there is no state or that the code failed.
bool Behavior::tell_raw_checked(const std::string& code) {
    const SafePoint safePoint(m_luaEnvironment);
    return m_lua && Lua::script(*m_lua, code);
}

glue::Value Behavior::execute(const std::string& path, std::optional<glue::Table> table) {
    bool succeeded = false;
    return execute_checked(path, succeeded, std::move(table));
}

// `succeeded` exists because a function may rightly return nil, which looks the same as the empty
// value returned on failure. The function is called without arguments and only its first result is
// passed on.
glue::Value Behavior::execute_checked(const std::string& path, bool& succeeded, std::optional<glue::Table> table) {
    succeeded = false;
    const SafePoint safePoint(m_luaEnvironment);
    if (!m_lua) {
        LOG_ERROR_AT(EXECUTE_SITE, "No Lua state to call '", path, "' in");
        return {};
    }
    glue::Table scope = table ? *table : m_lua->globals();
    std::string rest = path;
    // Each part before a dot must name a table. For "Player.weapon.fire" the scope goes from the
    // globals, or the given table, to Player and then to weapon, leaving "fire" as the function to
    // look up.
    for (size_t dot = rest.find('.'); dot != std::string::npos; dot = rest.find('.')) {
        const std::string name = rest.substr(0, dot);
        std::optional<glue::Table> inner = scope.get(name).to<glue::Table>();
        if (!inner) {
            LOG_ERROR_AT(EXECUTE_SITE, "'", name, "' is not a table (calling '", path, "')");
            return {};
        }
        scope = *inner;
        rest.erase(0, dot + 1);
    }
    const std::optional<glue::Function> function = scope.get(rest).to<glue::Function>();
    if (!function) {
        LOG_ERROR_AT(EXECUTE_SITE, "'", rest, "' is not a function (calling '", path, "')");
        return {};
    }
    glue::Value first;
    if (const glue::Result result = function->call_and_get(first); !result.ok()) {
        LOG_ERROR_AT(EXECUTE_SITE, result.text());
        return {};
    }
    succeeded = true;
    return first;
}

// The logging form of _script_table, for callers to whom a missing table is an error and not an
// expected case.
bool Behavior::_is_valid_table(const std::string& name) const {
    if (_script_table(name)) {
        return true;
    }
    LOG_ERROR("Bad table ref '", name, "'.");
    return false;
}

std::optional<glue::Table> Behavior::_script_table(const std::string& name) const {
    if (!m_lua) {
        return std::nullopt;
    }
    // Looked up afresh on each call, since a script may assign a new table to its global and a
    // rebuild replaces the whole state. The result belongs to the current state and should not be
    // held across a rebuild.
    return m_lua->get(name.c_str()).to<glue::Table>();
}

void Behavior::_set_bool(const std::string& script, const std::string& variable, bool value) {
    if (std::optional<glue::Table> table = has_script(script) ? _script_table(script) : std::nullopt) {
        table->set(variable, value);
    }
}

bool Behavior::_get_bool(const std::string& script, const std::string& variable) const {
    const std::optional<glue::Table> table = has_script(script) ? _script_table(script) : std::nullopt;
    // Goes by Lua truth, not by type: a field holding 0 reads as true, a missing one as false.
    return table && is_truthy(table->get(variable));
}

void Behavior::_set_number(const std::string& script, const std::string& variable, double value) {
    if (std::optional<glue::Table> table = has_script(script) ? _script_table(script) : std::nullopt) {
        table->set(variable, value);
    }
}

double Behavior::_get_number(const std::string& script, const std::string& variable) const {
    const std::optional<glue::Table> table = has_script(script) ? _script_table(script) : std::nullopt;
    // A missing table and a value that does not convert both read as 0, so the result alone does
    // not show whether the variable exists.
    return table ? table->get(variable).to<double>().value_or(0.0) : 0.0;
}

void Behavior::_set_string(const std::string& script, const std::string& variable, const std::string& value) {
    if (std::optional<glue::Table> table = has_script(script) ? _script_table(script) : std::nullopt) {
        table->set(variable, value);
    }
}

std::string Behavior::_get_string(const std::string& script, const std::string& variable) const {
    const std::optional<glue::Table> table = has_script(script) ? _script_table(script) : std::nullopt;
    return table ? table->get(variable).to<std::string>().value_or(std::string()) : std::string();
}

// There has to be an underscore with a 'p' somewhere before the first one: "p_speed" and "hp_max"
// qualify, "max_p" and "position" do not. Without any 'p', find gives npos, which is never below
// the underscore's position.
bool Behavior::is_property_name(const std::string& name) {
    const size_t underscore = name.find('_');
    return underscore != std::string::npos && name.find('p') < underscore;
}

Behavior* Behavior::cast_from_component(Component* component) {
    return dynamic_cast<Behavior*>(component);
}

void Behavior::_create_state() {
    _close_state();
    try {
        m_lua = std::make_unique<glue::State>(BEHAVIOR_LIBRARIES);
        // Captures `this`, which holds only while the Behavior owns the state; _close_state puts a
        // report in its place that does not need it.
        m_lua->set_memory_report([this] { ScriptSandbox::report_shared_refusal("object '" + _owner_name() + "'"); });
        LuaEnvironment::register_types(*m_lua);
    } catch (const std::exception& error) {
        LOG_ERROR("Could not build a Lua state: ", error.what());
        // Gives up a state whose setup failed halfway, so a set m_lua means that the types are
        // registered.
        _close_state();
    }
}

void Behavior::_close_state() {
    if (m_lua) {
        // The state may close after this Behavior has gone (it is retired while a call runs): the name is copied.
        const std::string object = _owner_name();
        m_lua->set_memory_report([object] { ScriptSandbox::report_shared_refusal("object '" + object + "'"); });
        m_lua->set_close_report([object](const std::string& error) {
            LOG_ERROR("A finalizer of object '", object, "' failed as its scripts closed: ", error);
        });
        // Ownership goes to the environment because a call into this state may still be on the
        // stack; the state can close once a SafePoint is left.
        m_luaEnvironment->retire_state(std::move(m_lua));
    }
}

// Makes no check for handlers registered earlier, so the lists have to be empty: load, rebuild and
// on_disable drop them first.
void Behavior::_register_events() {
    for (const auto& [name, base] : m_scripts) {
        if (!_is_valid_table(name)) {
            continue;
        }
        // The functions are gathered first, so the walk over the Lua table is finished before any
        // of them is registered.
        std::vector<std::pair<std::string, glue::Function>> handlers;
        _script_table(name)->for_each([&handlers](const glue::Value& key, const glue::Value& value) {
            if (key.type() == glue::Type::string && value.type() == glue::Type::function) {
                handlers.emplace_back(*key.to<std::string>(), *value.to<glue::Function>());
            }
        });
        for (const auto& [field, function] : handlers) {
            _register_handler(field, function);
        }
    }
}

void Behavior::_register_handler(const std::string& field, const glue::Function& function) {
    const int type = LuaEnvironment::find_event(field);
    switch (type) {
    case INIT:
        m_onInit.add(function);
        break;
    case UPDATE:
        m_onUpdate.add(function);
        break;
    case SHUTDOWN:
        m_onShutdown.add(function);
        break;
    case MESSAGE_RECEIVED:
        m_onMessageReceived.add(function);
        break;
    // The environment does not know this field as an event. PreInit and PostInit are phases of the
    // Behavior itself; any other name is an ordinary script function and is ignored.
    case -1:
        if (field == "PreInit") {
            m_onPreInit.add(function);
        } else if (field == "PostInit") {
            m_onPostInit.add(function);
        }
        break;
    default:
        // Events not kept in this object's own lists go to the environment, and the handle is
        // noted so that _drop_handlers can take the listener out again.
        if (const LuaListenerHandle handle = m_luaEnvironment->_add_event_listener(type, function); handle.valid) {
            m_globalListeners.emplace_back(handle.id, handle.type);
        }
    }
}

void Behavior::_drop_handlers() {
    // These listeners live in the environment and would go on being called after their script's
    // state was replaced.
    for (const auto& [id, type] : m_globalListeners) {
        m_luaEnvironment->_remove_event_listener(id, type);
    }
    m_globalListeners.clear();
    m_onPreInit.clear();
    m_onInit.clear();
    m_onPostInit.clear();
    m_onUpdate.clear();
    m_onShutdown.clear();
    m_onMessageReceived.clear();
}

void Behavior::_set_parent_global() {
    if (m_lua) {
        m_lua->set("parent", get_owner());
    }
}

void Behavior::_restore_setup() {
    // Before init there is nothing to restore, and init sets the global itself; likewise on_enable
    // registers the handlers of a Behavior that is not yet enabled.
    if (is_initialized() && get_owner()) {
        _set_parent_global();
    }
    if (is_enabled()) {
        _register_events();
    }
}

template <class... Args>
void Behavior::_dispatch(HandlerList<Args...>& list, const Args&... args) {
    // Returns before the guard is built, so an object without handlers for the event does not
    // trigger a release of retired states.
    if (list.empty()) {
        return;
    }
    const SafePoint safePoint(m_luaEnvironment);
    _dispatch_event(list, args...);
}

// Ends every error of a handler in the log, so one broken script does not stop the caller. The
// list stays as it is, and its handlers run again at the next event.
template <class... Args>
void Behavior::_dispatch_event(HandlerList<Args...>& list, const Args&... args) {
    const glue::Watchdog::Label label(list.event());
    try {
        list.dispatch(args...);
    } catch (const glue::Error& error) {
        LOG_ERROR(error.what());
    } catch (...) {
        LOG_ERROR("Unexpected error occured while dispatching event.");
    }
}

// Callers hold the result while handlers run, so that a script removing this component does not
// free it in the middle of a call.
std::shared_ptr<Component> Behavior::_keep_alive() const {
    const Object* owner = get_owner();
    if (!owner) {
        return nullptr;
    }
    const auto it = owner->get_components().find(get_type_id());
    // The map may hold another component under this type id, or none, if this Behavior is not
    // attached; comparing the pointers avoids keeping the wrong one alive.
    return it != owner->get_components().end() && it->second.get() == this ? it->second : nullptr;
}

// Scripts get the forms without a success flag: a failed execute gives an empty value and tellRaw
// gives no result. "new" does not create anything but casts a Component, giving null if it is no
// Behavior.
void Behavior::register_types(glue::State& lua) {
    lua.new_usertype<Behavior>("Behavior")
        .base<Component>()
        .func("execute",
              [](Behavior& behavior, const std::string& path, std::optional<glue::Table> table) {
                  return behavior.execute(path, std::move(table));
              })
        .func("tellRaw", &Behavior::tell_raw)
        .func("tell", &Behavior::tell)
        .func("hasScript", &Behavior::has_script)
        .func("new", &Behavior::cast_from_component);
}
