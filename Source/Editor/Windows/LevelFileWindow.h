// LevelFileWindow: what the Save, Load and RevertSave windows share: the level name typed or picked, emptied
// whenever the window opens, the list of level files with their modification times, and loading a level into
// the game space for editing. Owned by the LevelEditor like every window.
#pragma once

#include "Editor/Windows/ConfirmPrompt.h"
#include "Editor/Windows/EditorWindow.h"

#include <filesystem>
#include <string>
#include <vector>

class LevelMgr;

class LevelFileWindow : public EditorWindow {
public:
    explicit LevelFileWindow(glm::vec2 size);

    // A window opens empty: no name, no refusal, no question.
    void on_open() override;
    const std::string& get_level_name() const { return m_levelName; }
    const std::string& get_refusal() const { return m_refusal; }
    ConfirmPrompt& get_prompt() { return m_prompt; }

    // The level files: the entries of the levels folder whose names end in ".json" (a save's temporary file
    // does not), in the file system's order; the folders are made first when missing.
    static std::vector<std::filesystem::path> list_level_files();
    // A file name holding "_1.json", "_2.json" or "_3.json": an autosave's.
    static bool is_autosave_file(const std::string& fileName);
    // The file's last modification, local time, as the 24-character date text and a newline
    // ("Sun Dec 20 14:04:05 2026\n"); empty when its status cannot be read.
    static std::string get_modification_text(const std::filesystem::path& file);
    // The loaded level is shown but stays idle, as in editing: its display components only are enabled.
    static void _on_level_loaded(LevelMgr& levels);

protected:
    enum class LoadResult { LOADED, REFUSED, MISSING, ASKED };

    struct ListEntry {
        std::string m_label;
        std::string m_value;   // the level name a click picks
        std::filesystem::path m_file;
    };

    // The list's child region: a button for each entry, its modification time right-aligned beside it (read
    // for the rows in view only); true when one was clicked (its value is then the level name).
    bool _draw_list(const std::vector<ListEntry>& entries);
    // The "Load" button and the name field beside it; true on the button or Enter.
    bool _draw_load_controls();
    // While a question is asked the window shows it alone, growing to fit: true then, and the caller draws
    // nothing else.
    bool _draw_prompt();
    // The Save, Load and RevertSave windows show one at a time: the window named `ownName` closes the other two,
    // then shows its pending question as _draw_prompt does.
    bool _close_others_and_draw_prompt(const char* ownName);
    // The named level replaces the game space's objects (a running level is stopped first) and the history
    // is emptied; the window closes. A name that is no plain file name is refused with an ERROR; with unsaved
    // edits the window asks first; a missing file changes nothing and is for the caller to report.
    LoadResult _load_level();
    // Shows why a request was refused below the window's controls (the caller logs it).
    void _show_refusal(std::string text) { m_refusal = std::move(text); }

    std::string m_levelName;
    std::string m_refusal;   // the last refusal, shown until the next request or opening
    ConfirmPrompt m_prompt;  // while it asks, the window shows only the question

private:
    void _replace_level();
};
