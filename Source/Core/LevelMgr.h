// LevelMgr: the level requests of one Space, served at the start of its next update; reads and writes level
// files "<data>/Levels/<name>.json" and archetype files "<data>/Archetypes/<name>.json". Owned by its Space.
// Names are plain file names: anything that could reach outside those folders is refused.
#pragma once

#include "Core/AtomicFile.h"

#include <rapidjson/document.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>

class Object;
class Space;

// Set while a level or archetype file is read; Transform::load places the children it creates with them.
extern Space* g_spaceBeingLoaded;
extern bool g_loadingArchetype;

class LevelMgr {
public:
    using LoadedCallback = std::function<void(LevelMgr&)>;

    explicit LevelMgr(Space* owner);

    // Records a request (a newer one replaces it); the empty name empties the space. A name that is no plain
    // file name is refused with an error and changes nothing.
    void load(bool enable, const std::string& name, LoadedCallback onLoaded = {});
    // Serves the pending request; the space calls it right after clearing its objects.
    void _load();
    // The space's next update after a load: the callback (once) and the loaded flag cleared.
    void _call_on_loaded();
    // Writes the space's level file; false (old file kept, names unchanged) on failure. `beforeReplace` runs
    // once the new file is written whole, just before it takes the level's name.
    bool save(const std::string& name, const BeforeReplace& beforeReplace = {});
    // Reads an archetype file into the space's object manager; false when it cannot be read.
    bool load_archetype(const std::string& name);
    // Writes the archetype file named by the object's name; false (old file kept) on failure.
    static bool save_archetype(const std::shared_ptr<Object>& object);
    // Ends the texture loading screen: shows and unpauses this space and restores the HUD's earlier level.
    void finish_load_screen(Space& hudSpace);

    bool is_pending() const { return m_pending != 0; }
    bool is_loaded() const { return m_loaded != 0; }
    bool is_enable_on_load() const { return m_enableOnLoad; }
    const std::string& get_current_level() const { return m_currentLevel; }
    const std::string& get_previous_level() const { return m_previousLevel; }
    const std::string& get_requested_level() const { return m_requestedLevel; }
    // The current and requested names become empty (the space was emptied by hand).
    void forget_level();
    // The editor gives the level its name back after a run, whatever the run loaded.
    void set_current_level(std::string name) { m_currentLevel = std::move(name); }
    Space* get_space() const { return m_space; }

    // The folder holding "Levels" and "Archetypes"; "Data" below the working directory unless set.
    static void set_data_folder(const std::string& folder);
    static const std::string& get_data_folder();
    static std::string get_level_path(const std::string& name);
    static std::string get_archetype_path(const std::string& name);
    // A name that stays inside its folder: not empty, no separator, drive, "." or "..", no control character.
    static bool is_plain_name(const std::string& name);
    // Creates the level and archetype folders when they are missing (whatever stands in their place goes).
    static void _ensure_directories();

private:
    static bool _write_document(const rapidjson::Value& value, const std::string& path, const char* what,
                                const BeforeReplace& beforeReplace = {});
    void _read_physics(const rapidjson::Value& entry) const;
    void _write_physics(rapidjson::Value& array, rapidjson::Document::AllocatorType& allocator) const;
    void _read_objects(const rapidjson::Value& level);

    Space* m_space;
    std::string m_previousLevel;  // current before the last load
    std::string m_currentLevel;   // last loaded or saved
    std::string m_requestedLevel; // pending or last request
    LoadedCallback m_onLoaded;    // called once, one space update after a load
    bool m_enableOnLoad = false;
    int m_pending = 0; // a request waits for the next space update
    int m_loaded = 0;  // a load happened; the callback is due
};
