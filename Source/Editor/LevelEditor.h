// LevelEditor: the in-game editor singleton. Holds the editor's windows by name; every log statement reaches
// the console through it. Created on first use (any log statement), so its constructor needs no other manager.
#pragma once

#include <map>
#include <memory>
#include <string>

class ConsoleWindow;
class EditorWindow;
class Object;

class LevelEditor {
public:
    static LevelEditor& get_instance();

    // Enters `window` under `name`, replacing any window of that name.
    void add_window(const std::string& name, std::shared_ptr<EditorWindow> window);
    // The console registered as "Console"; empty when there is none. Adds no entry to the window map.
    std::weak_ptr<ConsoleWindow> get_console_window() const;
    // Removes every window (tests, and the end of the program).
    void clear_windows();

    // The selection: held weakly, so a destroyed object reads as no selection. A locked selection (made in
    // the Archetypes window) is neither moved nor duplicated, cut, copied or deleted.
    void select_object(bool lock, const std::shared_ptr<Object>& object);
    void clear_selection();
    std::shared_ptr<Object> get_selection() const { return m_selection.lock(); }
    bool is_selection_locked() const { return m_selectionLocked; }

private:
    LevelEditor() = default;

    std::weak_ptr<Object> m_selection;
    std::map<std::string, std::shared_ptr<EditorWindow>> m_windows;
    bool m_selectionLocked = false;
};
