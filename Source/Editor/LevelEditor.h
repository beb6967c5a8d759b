// LevelEditor: the in-game editor singleton. Holds the editor's windows and tools by name, the selection and
// the clipboard; runs the level in place and stops it again with the edited objects restored. Every log
// statement reaches the console through it, so it exists from the first one on: its constructor needs no
// other manager. init (from Engine::init) makes the Dear ImGui context; update opens a Dear ImGui frame and
// does the editor's work inside it; render (from Engine::draw) ends the frame and draws it.
#pragma once

#include "Editor/Windows/ConfirmPrompt.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class ConsoleWindow;
class EditorTool;
class EditorWindow;
class Object;
class Texture;
struct ImGuiContext;

// Editor state read by other parts of the program.
extern bool g_levelRunning;          // a level started from the editor runs
extern bool g_editorInitialized;     // LevelEditor::init has run; the engine renders Dear ImGui
extern bool g_resetWindowLayout;     // every open window is placed again once
extern bool g_freeCursor;            // cursor captured and the main menu bar hidden
extern std::vector<std::shared_ptr<Object>> g_levelBackup;   // the edited objects, while a level runs
extern std::map<int, bool> g_copyComponentsSelection;        // type id -> ticked in "Copy Components"
extern bool g_drawLighting;
extern bool g_autoSave;
extern float g_autoSaveCountdown;    // seconds
extern Texture* g_removeIconTexture; // the texture "X" of the remove buttons; null before init

class LevelEditor {
public:
    using WindowMap = std::map<std::string, std::shared_ptr<EditorWindow>>;
    using ToolMap = std::map<std::string, std::shared_ptr<EditorTool>>;

    static LevelEditor& get_instance();

    // Once: the Dear ImGui context and style, the back ends when there is a window, the windows and tools.
    void init();
    // Every frame before the spaces update: a new Dear ImGui frame, then update_frame.
    void update();
    // The editor's work inside an open Dear ImGui frame (tests open one without back ends).
    void update_frame();
    // Ends the frame opened by update and draws it; nothing when no frame is open.
    void render();
    // Lets go of every object the editor keeps (history, clipboard, level backup) while the managers their
    // components call still exist.
    void release_objects();

    // Enters `window` under `name`, replacing any window of that name.
    void add_window(const std::string& name, std::shared_ptr<EditorWindow> window);
    // The console registered as "Console"; empty when there is none. Adds no entry to the window map.
    std::weak_ptr<ConsoleWindow> get_console_window() const;
    std::shared_ptr<EditorWindow> get_window(const std::string& name) const;   // empty when none has it
    const WindowMap& get_windows() const { return m_windows; }
    // Removes every window (tests, and the end of the program).
    void clear_windows();
    // With the window's hooks; an open window stays open, a closed one closed. Nothing for an unknown name.
    void open_window(const std::string& name);
    void close_window(const std::string& name);
    // Enters `tool` under `name`, replacing any tool of that name; an empty pointer removes the entry.
    void add_tool(const std::string& name, std::shared_ptr<EditorTool> tool);
    const ToolMap& get_tools() const { return m_tools; }
    // Every tool inactive, then the named one active; nothing changes when no tool has the name.
    void activate_tool(const std::string& name);

    // The selection: held weakly, so a destroyed object reads as no selection. A locked selection (made in
    // the Archetypes window) is neither moved nor duplicated, cut, copied or deleted.
    void select_object(bool lock, const std::shared_ptr<Object>& object);
    void clear_selection();
    std::shared_ptr<Object> get_selection() const { return m_selection.lock(); }
    bool is_selection_locked() const { return m_selectionLocked; }
    const std::shared_ptr<Object>& get_clipboard() const { return m_clipboard; }

    // Object operations on the game space, each recorded in the history.
    void create_object(const std::string& name);
    void duplicate_object();
    void cut_object();
    void copy_object();
    void paste_object();
    void delete_object();
    // Replaces the target's components of the ticked types by copies of the clipboard object's, as one entry.
    void apply_components(const std::map<int, bool>& selection, const std::shared_ptr<Object>& target);

    // Runs copies of the edited objects in place; stop_level drops them and brings the edited ones back.
    void run_level();
    void stop_level();

    // Saves the game space's level under `name` (empty: the current level's name), without a final "_1", "_2"
    // or "_3"; an autosave writes the newest of the level's three autosaves. True when a file was written.
    bool save_level(bool autosave, const std::string& name);
    // File > "Save" and Ctrl+S: the current level under its name, or the Save window for a new level.
    void save_or_ask();
    // File > "New": the game space emptied and its level name forgotten; counts as saved.
    void new_level();
    // Runs `action` at once when the level has no unsaved edits; otherwise the "Unsaved Edits" window asks
    // `question` first and runs it only when the user agrees.
    void discard_edits_then(const std::string& question, std::function<void()> action);
    ConfirmPrompt& get_discard_prompt() { return m_discardPrompt; }
    // For the console's commands that end or replace the level: with unsaved edits the first `command` is
    // refused with a WARNING that says how to go on, and the same command entered again goes ahead.
    bool may_discard_edits(const std::string& command);
    // The level name without a final "_1", "_2" or "_3" (kept whole when shorter than three characters).
    static std::string get_base_level_name(const std::string& name);

    bool is_active() const { return m_active; }
    void set_active(bool active) { m_active = active; }
    bool is_snapping() const { return m_snapping; }
    void set_snapping(bool snapping) { m_snapping = snapping; }
    // The editor's frame time: the HUD space's last scaled frame time.
    static float get_dt();
    // The mouse is over a Dear ImGui window (also one a popup blocks), or an item is hovered in this frame or
    // was in the previous one: a click there belongs to the interface, not to the level.
    bool is_mouse_over_ui() const;
    // Puts the cursor at a window pixel and takes that as the last position seen, so the next frame's motion
    // is measured from there (the window system reports no motion for a warp).
    void warp_cursor(glm::vec2 position);

private:
    // The registered console stops receiving log lines.
    void _leave_log_sinks() const;
    LevelEditor() = default;

    void _draw_main_menu();
    void _handle_shortcuts();
    void _count_down_autosave(float dt);
    void _draw_discard_prompt();
    void _rotate_autosaves(const std::string& levelName);
    void _draw_window(const std::string& name, EditorWindow& window);
    void _update_hidden();
    void _move_camera(float dt);
    void _zoom_and_pan(glm::vec2 mouse, glm::vec2 previousMouse);
    void _give_unique_name(Object& copy, const std::string& base) const;
    void _clone_into_object_mgr(const Object& source, Object* parent);
    static void _set_style(bool light);

    std::weak_ptr<Object> m_selection;
    std::shared_ptr<Object> m_clipboard;
    std::string m_savedLevelName;
    bool m_active = false;
    ToolMap m_tools;
    WindowMap m_windows;   // drawn and listed in name order
    bool m_selectionLocked = false;
    bool m_snapping = false;
    bool m_frameOpen = false;        // update opened a Dear ImGui frame that render has not ended yet
    ImGuiContext* m_context = nullptr;   // the Dear ImGui context init took; current again for every frame
    bool m_itemHoveredBefore = false;   // a Dear ImGui item was hovered in the previous frame
    bool m_mouseSeen = false;
    glm::vec2 m_previousMouse{0.0f};   // window pixels, as seen by the last update
    std::optional<glm::vec3> m_cameraBeforeRun; // the current camera's place at the start of a run
    int m_cursorModeBeforeConsole = -1; // the window's cursor mode when the console opened; -1: none seen
    glm::vec2 m_displaySize{0.0f};      // pixels, as the last editor frame saw it
    bool m_displayResized = false;      // it changed this frame: every window is kept inside it
    ConfirmPrompt m_discardPrompt;      // asked in the "Unsaved Edits" window
    std::string m_consoleRefused;       // the console command refused for unsaved edits, to go ahead next time
};
