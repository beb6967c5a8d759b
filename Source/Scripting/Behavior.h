// Behavior: the component that runs an object's gameplay scripts in a Lua state of its own. A script N is the
// file "<script folder>/N.lua" and must define the global table N; the table's functions named after events
// become the object's handlers, its fields named like properties (p_Speed) are loaded from and saved to the
// level. Owned by its Object; the Lua state is owned here and closed only when no call into it runs.
#pragma once

#include "Core/ComponentTemplates.h"

#include "LuaGlue/Function.h"
#include "LuaGlue/State.h"
#include "LuaGlue/Table.h"
#include "LuaGlue/Value.h"

#include <rapidjson/document.h>

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class LuaEnvironment;

class Behavior : public BaseComponent<Behavior> {
public:
    enum InitPhase : int { NOT_ENABLED = 0, PRE_INIT_DONE = 1, INIT_DONE = 2, RUNNING = 4 };

    Behavior();
    // The copy runs the same scripts in a state of its own and takes the source's property values.
    Behavior(const Behavior& other);
    Behavior& operator=(const Behavior&) = delete;
    ~Behavior() override;

    void load(const rapidjson::Value& value) override;
    void save(rapidjson::Value& value, rapidjson::Document::AllocatorType& allocator) override;
    void init() override;
    void on_enable() override;
    void update() override;
    void on_disable() override;
    void shutdown() override;

    // Runs the script in this state; attaches it when asked and it defined its table. "N.lua" names N.
    void load_script(const std::string& name, bool attach);
    void _unload_script(const std::string& name);
    bool has_script(const std::string& name) const { return m_scripts.count(name) > 0; }
    // Every attached script again, in a fresh state that keeps the property values the scripts still declare
    // with the same kind; a running Behavior runs "Init" and "PostInit" again in it.
    void rebuild();

    // "MessageReceived" with the message; a handler's error goes back to the caller (a script).
    void tell(const std::string& message);
    // Runs code in this state; errors are logged.
    void tell_raw(const std::string& code);
    // The same for the engine's callers: false when the code did not compile or raised an error.
    bool tell_raw_checked(const std::string& code);
    // Calls the function at `path` ("Table.function", from `table` or the globals) with no arguments and
    // returns its first result; nil (and an ERROR line) when it is missing or fails.
    glue::Value execute(const std::string& path, std::optional<glue::Table> table = std::nullopt);
    // The same for the engine's callers, which learn whether the call ran without error.
    glue::Value execute_checked(const std::string& path, bool& succeeded,
                                std::optional<glue::Table> table = std::nullopt);
    // The state has a global table of that name; otherwise an ERROR line.
    bool _is_valid_table(const std::string& name) const;
    // The same without the ERROR line: the table, or nothing.
    std::optional<glue::Table> _script_table(const std::string& name) const;

    // A script's variables; setters do nothing and getters give false, 0 or "" when it is not attached.
    void _set_bool(const std::string& script, const std::string& variable, bool value);
    bool _get_bool(const std::string& script, const std::string& variable) const;
    void _set_number(const std::string& script, const std::string& variable, double value);
    double _get_number(const std::string& script, const std::string& variable) const;
    void _set_string(const std::string& script, const std::string& variable, const std::string& value);
    std::string _get_string(const std::string& script, const std::string& variable) const;

    // A field name marks a property when it has a "_" and a lower-case "p" before the first one.
    static bool is_property_name(const std::string& name);
    static Behavior* cast_from_component(Component* component);
    static void register_types(glue::State& lua);

    const std::map<std::string, std::string>& get_scripts() const { return m_scripts; }
    glue::State* get_state() const { return m_lua.get(); }
    int get_init_phase() const { return m_initPhase; }

private:
    // One of the own handler lists, called in the order they were added: each call is the Lua function's own
    // protected call, nothing copied. Handlers added during a dispatch are called in it; clearing during a
    // dispatch skips the rest at once and drops them when it ends. A handler's error ends the dispatch as a
    // glue::Error with its message and traceback.
    template <class... Args>
    class HandlerList {
    public:
        explicit HandlerList(const char* event) : m_event(event) {}
        const char* event() const { return m_event; } // the name a stopped call is reported under
        void add(glue::Function function) {
            _append({std::move(function), false});
            ++m_live;
        }
        void clear();
        void dispatch(const Args&... args);
        bool empty() const { return m_live == 0; }

    private:
        struct Handler {
            glue::Function m_function;
            bool m_dropped;
        };
        // The first handler is kept inline, the rest in a deque: an update reads the one handler most lists
        // have without another allocation, and adding during a call never moves the running handler.
        std::size_t _size() const { return m_first ? 1 + m_rest.size() : 0; }
        const Handler& _at(std::size_t i) const { return i == 0 ? *m_first : m_rest[i - 1]; }
        void _append(Handler handler);
        void _drop_marked();

        const char* m_event;
        std::optional<Handler> m_first; // engaged whenever m_rest holds any
        std::deque<Handler> m_rest;
        std::size_t m_live = 0; // handlers not dropped
        int m_depth = 0;        // dispatches running now, nested ones included
    };

    void _create_state();
    void _close_state();
    void _register_events();
    void _register_handler(const std::string& field, const glue::Function& function);
    void _drop_handlers();
    void _set_parent_global();
    void _restore_setup();
    // The list's handlers, then the safe point for retired states.
    template <class... Args>
    void _dispatch(HandlerList<Args...>& list, const Args&... args);
    // The handlers alone, their error logged.
    template <class... Args>
    void _dispatch_event(HandlerList<Args...>& list, const Args&... args);
    void _dispatch_shutdown();
    std::shared_ptr<Component> _keep_alive() const;
    void _load_variables(const std::string& script, const rapidjson::Value& variables);
    void _save_script(const std::string& script, const glue::Table& table, rapidjson::Value& out,
                      rapidjson::Document::AllocatorType& allocator) const;
    void _remember_properties();
    void _run_scripts();
    void _apply_kept_properties();
    void _restart_setup();
    void _run_extra_scripts();
    bool _accept_script_name(const std::string& name) const; // an ERROR naming the object when refused
    std::string _owner_name() const;                           // empty without an owner

    std::map<std::string, std::string> m_scripts; // attached scripts, each mapped to "base"
    HandlerList<> m_onPreInit{"PreInit"};
    HandlerList<> m_onInit{"Init"};
    HandlerList<> m_onPostInit{"PostInit"};
    HandlerList<> m_onShutdown{"Shutdown"};
    HandlerList<std::string> m_onMessageReceived{"MessageReceived"};
    std::vector<std::pair<int, int>> m_globalListeners; // (id, type) registered with the environment
    LuaEnvironment* m_luaEnvironment;
    std::unique_ptr<glue::State> m_lua; // null until created
    int m_initPhase = NOT_ENABLED;
    // Beside the phase and the state: an update reads these together, for every object, every frame.
    HandlerList<double> m_onUpdate{"Update"}; // seconds
    // The last known property values of every script named by the level: applied again to each new state
    // (a reload, a Behavior put back on its object) and written back whenever the script's table is missing
    // (it failed to load, or a reload broke it), so that a save drops nothing.
    std::map<std::string, rapidjson::Document> m_keptProperties;
    std::vector<std::string> m_extraScripts; // "Scripts": run without attaching, written back as read
};

// Every Behavior that was initialised (one entry per init); hot reload walks it and drops expired entries.
extern std::vector<std::weak_ptr<Behavior>> g_behaviors;
