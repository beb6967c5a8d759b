// A key-bindings file from anywhere, read as the defaults and the player's file are read: nothing may crash,
// leak or trip a sanitizer; at start-up the player's file is only read, never rewritten; and what the table
// then holds saves to a file that reads back quietly into the same table.
#include "FuzzSupport.h"

#include "Core/JsonReader.h"
#include "Core/Log.h"
#include "Input/Keybinds.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fuzz::Sandbox sandbox;
    const std::string text(reinterpret_cast<const char*>(data), size);
    sandbox.write("Keybindings.json", text);

    // The player's file at start-up, over the game's own defaults.
    g_keybindings.clear();
    Keybinds::init_from_files(sandbox.folder());
    std::string after;
    if (!read_text_file(g_keybindingsPath, after) || after != text) {
        fuzz::fail("start-up rewrote the player's file");
    }

    // The same text as a file read over an empty table, saved, and read back.
    g_keybindings.clear();
    Keybinds::_load(g_keybindingsPath);
    const std::map<std::string, int> read = g_keybindings;
    g_keybindingsPath = sandbox.path("Saved.json");
    Keybinds::save_keybinds();
    g_keybindings.clear();
    const fuzz::LogCount log;
    if (!Keybinds::_load(g_keybindingsPath) || !log.lines(LOG_LEVEL_WARNING).empty() ||
        !log.lines(LOG_LEVEL_ERROR).empty()) {
        fuzz::fail("saved bindings do not read back quietly");
    }
    if (g_keybindings != read) {
        fuzz::fail("saved bindings read back into another table");
    }
    return 0;
}
