// AudioMgr: the program's one connection to the audio studio. Built on first use (the studio system is created
// and initialised then), it loads the banks and events that "Assets/Audio/GUIDs.txt" lists, keeps one shared
// instance per event path, reaches buses by name, and updates the studio once per frame. Every studio call's
// result passes through _error_check, which logs our text for the code. Released by Engine::shutdown after
// every space's objects are gone; any call after that does nothing.
#pragma once

#include "SoundStudio/Studio.h"

#include <map>
#include <string>

class AudioMgr {
public:
    static AudioMgr& get_instance();

    // Reads the GUIDs file: bank lines load banks, event lines create their instance, the rest is ignored.
    void parseGUID();
    // Once per frame.
    void update();
    // Each calls the studio only for a name or path not loaded yet; one holding a NUL is refused with an ERROR.
    void load_bank(const std::string& name, const std::string& path);
    void load_event(const std::string& path);
    // A path without an instance does nothing.
    void stop_event(const std::string& path, Snd::StopMode mode);
    void set_event_volume(const std::string& path, float volume);
    void set_event_paused(const std::string& path, bool paused);
    // Pauses "bus:/" + bus. Returns the second check's result: true when pausing failed (a missing bus too), so
    // true means failure, as _error_check's answer does.
    bool set_bus_paused(const std::string& bus, bool paused);
    // The volume of "bus:/" + bus; setting a missing bus logs and changes nothing, reading one gives 0.
    void set_bus_volume(const std::string& bus, float volume);
    float get_bus_volume(const std::string& bus);

    // The shared instance of a path, or null when it has none.
    Snd::Studio::EventInstance* find_event(const std::string& path);
    const std::map<std::string, Snd::Studio::EventInstance>& get_events() const { return m_events; }
    const std::map<std::string, Snd::Studio::Bank>& get_banks() const { return m_banks; }
    Snd::Studio::System& get_studio_system() { return m_studioSystem; }

    // False for 0 (OK); otherwise one ERROR line with our text for the code and true.
    bool _error_check(Snd::Result result);

    // Unloads everything and releases the studio; later calls do nothing.
    void release();
    bool is_released() const { return m_released; }
    // True once the singleton was destroyed: a program ended by exit() from inside the frame loop (the display
    // went away) destroys it before the spaces, whose sound emitters then must not reach it.
    static bool is_destroyed() { return s_destroyed; }
    // A fresh studio system with empty maps (tests; the program builds one at start only).
    void reset();
    // The clock the studio advances by (the engine's); empty gives steady time.
    void set_clock(Snd::Studio::System::Clock clock);
    // The folder holding "GUIDs.txt" and "SoundBanks/" (default "Assets/Audio/", ends in "/").
    static void set_audio_folder(const std::string& folder);
    static const std::string& get_audio_folder();

private:
    AudioMgr();
    AudioMgr(const AudioMgr&) = delete;
    AudioMgr& operator=(const AudioMgr&) = delete;
    ~AudioMgr();

    void _start();
    static bool _passable(const std::string& text);
    void _read_guid_line(std::string line);

    Snd::Studio::System m_studioSystem;
    Snd::System m_coreSystem;
    std::map<std::string, Snd::Studio::EventInstance> m_events;   // one instance per path, shared by every user
    std::map<std::string, Snd::Studio::Bank> m_banks;
    bool m_released = false;
    static inline bool s_destroyed = false;
};
