// Keybinds: named game actions bound to GLFW key codes, read from the default and the player's JSON files and
// written back to the player's file. Static members only, over one process-wide table; main thread only.
#pragma once

#include <rapidjson/fwd.h>

#include <map>
#include <string>

namespace glue {
class State;
}

// Action name (always lower case) -> key code, in byte-wise order. Loading adds or overwrites; nothing clears it.
extern std::map<std::string, int> g_keybindings;
extern std::string g_keybindingsPath;          // the player's file: the save folder + "Keybindings.json"
extern std::string g_defaultKeybindingsPath;   // "Data/DefaultKeybindings.json"

class Keybinds {
public:
    // Start-up: sets both paths, loads the defaults, then the player's file over them; creates the player's
    // file from the defaults when it is missing (never from a default file that could not be read).
    static void init_from_files(const std::string& saveFolder);

    // Reads a bindings file into the table. False when it cannot be read or is no JSON array (an ERROR);
    // elements of the wrong shape (a "Binding" that is no key code from 0 to GLFW_KEY_LAST) are skipped with a
    // WARNING and the rest are kept.
    static bool _load(const std::string& path);

    // Writes the whole table to the player's file, whole or not at all; on failure the old file stays.
    static void save_keybinds();

    // Loads the defaults over the table (actions they do not name keep their keys), then saves.
    static void reset_bindings();

    static int get_key(const std::string& action);               // -1 when unbound; the table is unchanged
    static std::string get_key_name(const std::string& action);  // enters an unbound action with code 0
    static void set_key(const std::string& action, int key);     // the rebinding widget's change

    // Binds the Lua table "Keybinds" (its binder is in the Lua binder list).
    static void register_types(glue::State& lua);

private:
    // The table as the player's file holds it: a pretty-printed JSON array in the table's order.
    static std::string _to_json();
    static void _read_element(const rapidjson::Value& element, size_t index, const std::string& path);
};
