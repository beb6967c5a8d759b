// LevelEditor: the in-game editor singleton. Holds the editor's windows by name; every log statement reaches
// the console through it. Created on first use (any log statement), so its constructor needs no other manager.
#pragma once

#include <map>
#include <memory>
#include <string>

class ConsoleWindow;
class EditorWindow;

// Debug > "Blur Level": blur passes of the post-effect chain (two each); 0 or more.
extern int g_blurLevel;

class LevelEditor {
public:
    static LevelEditor& get_instance();

    // Enters `window` under `name`, replacing any window of that name.
    void add_window(const std::string& name, std::shared_ptr<EditorWindow> window);
    // The console registered as "Console"; empty when there is none. Adds no entry to the window map.
    std::weak_ptr<ConsoleWindow> get_console_window() const;
    // Removes every window (tests, and the end of the program).
    void clear_windows();

private:
    LevelEditor() = default;

    std::map<std::string, std::shared_ptr<EditorWindow>> m_windows;
};
