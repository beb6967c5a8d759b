// The script of a named object of the game space that a console command acts through ("Player",
// "LevelLoader"): the first object of that name in list order, its Behavior, and whether a level is playing.
#pragma once

#include <string>

class Behavior;

// What a command logs when its target cannot be used; the first object's absence may be only a warning.
struct GameScriptMessages {
    bool m_missingIsWarning = false;
    const char* m_missing;       // no object of that name
    const char* m_noBehavior;    // the object has no Behavior
    const char* m_notRunning;    // its Behavior is not enabled: no level is being played
    const char* m_site;          // the command's function, as the log names the call site
};

// The enabled Behavior of the object, or null after logging why not.
Behavior* find_game_script(const std::string& objectName, const GameScriptMessages& messages);
