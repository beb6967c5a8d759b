// LuaEnvironment: the scripting singleton. Owns the global Lua state (console lines and "slurp" run there), the
// fifteen event lists through which input events reach script handlers, and the states whose close had to
// wait because a call into them was still running. Built during static initialisation, when the Behavior
// prototype is made; main thread only.
#pragma once

#include "Core/Delegate.h"
#include "Core/FileWatcher.h"
#include "Scripting/LuaBinderList.h"

#include "LuaGlue/Function.h"
#include "LuaGlue/State.h"

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class Object;

enum LuaEventType : int {
    KEY_PRESS = 0,
    KEY_DOWN,
    KEY_RELEASE,
    MOUSE_PRESS,
    MOUSE_DOWN,
    MOUSE_RELEASE,
    MOUSE_MOVE,
    INIT,
    UPDATE,
    SHUTDOWN,
    MESSAGE_RECEIVED,
    GAME_INIT,
    GAME_SHUTDOWN,
    HUD_INIT,
    HUD_SHUTDOWN,
    LUA_EVENT_COUNT
};

// What registering a listener gave back; an invalid handle carries no listener.
struct LuaListenerHandle {
    bool valid = false;
    int id = 0;   // from the list's add
    int type = 0; // LuaEventType
};

class LuaEnvironment {
public:
    // Listeners take a number and an optional second one (a key code and nil, or the cursor's x and y).
    using EventList = Delegate<double, std::optional<double>>;

    static LuaEnvironment* get_instance();
    LuaEnvironment(const LuaEnvironment&) = delete;
    LuaEnvironment& operator=(const LuaEnvironment&) = delete;
    ~LuaEnvironment();

    // Puts `lua` under the script rules (ScriptSandbox), then builds the whole interface into it: vectors, the
    // print functions, the functions written in Lua, then every binder of the list in list order.
    static void register_types(glue::State& lua);

    // The event names scripts use, indexed by LuaEventType; -1 for a name that is none of them.
    static const std::array<const char*, LUA_EVENT_COUNT>& get_event_names();
    static int find_event(const std::string& name);

    // Only the six key and mouse-button lists take listeners; other types give an invalid handle.
    LuaListenerHandle _add_event_listener(int type, glue::Function handler);
    void _remove_event_listener(int id, int type);
    const EventList& get_event_list(int type) const { return m_events.at(type); }

    // State 1 pressed, 2 held, 0 released; a handler's error is logged and ends that dispatch.
    void send_key_event(int key, int state);
    void send_mb_event(int button, int state);
    void send_mouse_move_event(double x, double y);

    // Plugs the three send functions into InputMgr's script hooks (done once at construction).
    void hook_input();

    // The console's fallback for a line that names no command: runs in the script state of the object
    // selected in the editor, or in the global state when no object with a script is selected.
    void execute(const std::string& line);
    // What execute asks for the selected object; installed by the editor. Null: nothing is selected.
    using SelectionSource = std::shared_ptr<Object> (*)();
    static void set_selection_source(SelectionSource source);

    // Closes `state` now, or once no call into it runs any more (release_retired_states).
    void retire_state(std::unique_ptr<glue::State> state);
    // The safe point for retired states: closes every one that is no longer busy. Inline: every call into a
    // script passes here, and there is rarely anything to close.
    void release_retired_states() {
        if (!m_retired.empty()) {
            _release_idle_states();
        }
    }
    std::size_t get_retired_count() const { return m_retired.size(); }

    // Where scripts are read: "Data/Scripts/" unless set (tests point it at their fixtures).
    static void set_script_folder(const std::string& folder);
    static const std::string& get_script_folder();
    static std::string get_script_path(const std::string& name); // folder + name + ".lua"

    glue::State m_lua; // the global state: base, coroutine, string, io and package only
    // The script folder with its sub-folders, polled whenever the cursor enters the window or the window gains
    // the focus (hot reload).
    FileWatcher m_watcher;

    // A changed script: every live Behavior that has it attached is rebuilt. Only MODIFIED counts.
    void _on_watcher_event(const std::string& path, utils::FileStatus status);
    // The script name in a watcher path: the folder's text and the last four characters (".lua") cut off.
    std::string _script_name_of(const std::string& path) const;

private:
    LuaEnvironment();

    static void _register_vectors(glue::State& lua);
    static void _register_prints(glue::State& lua);
    static void _register_lua_functions(glue::State& lua);
    void _release_idle_states();

    std::array<EventList, LUA_EVENT_COUNT> m_events;
    std::vector<std::unique_ptr<glue::State>> m_retired; // closed once no call into them runs
    int m_cursorListener = -1; // the watcher's poll among InputMgr's cursor-entered listeners
    int m_focusListener = -1;  // and among its focus-gained listeners
};
