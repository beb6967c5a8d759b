// SoundEmitter: lets an object's script play sounds by the level designer's names: a table from engine event
// names to studio event paths, and calls that play, stop, pause and tune those events and the buses through
// the AudioMgr. The sounds are the AudioMgr's shared instances, one per path, so two emitters naming one path
// play the same sound. Owned by its Object; it has no position and no update.
#pragma once

#include "Core/ComponentTemplates.h"

#include <map>
#include <string>

namespace glue {
class State;
}

class SoundEmitter : public BaseComponent<SoundEmitter> {
public:
    using EventMap = std::map<std::string, std::string>;   // engine name -> event path, in byte order

    // Both keys are optional; a malformed value or element is skipped with a warning.
    void load(const rapidjson::Value& value) override;
    // "Events" (entries with an empty engine name left out), then "Auto Stop Events".
    void save(rapidjson::Value& value, rapidjson::Document::AllocatorType& allocator) override;
    // With auto-stop, every event the AudioMgr holds fades out, music too.
    void on_disable() override;

    // An unmapped name does nothing (false, 0) and adds nothing.
    void play_event(const std::string& name);
    void stop_event(const std::string& name);
    void stop_event_fade(const std::string& name);
    void set_event_volume(const std::string& name, float volume);
    // True only while the instance reports playing (a start shows after the next update).
    bool is_event_playing(const std::string& name);
    void set_event_parameter(const std::string& name, const std::string& parameter, float value);
    // The parameter's value as of the last update; 0 without an instance or when a lookup fails.
    float get_event_parameter(const std::string& name, const std::string& parameter);
    void set_event_paused(const std::string& name, bool paused);
    void set_bus_volume(const std::string& bus, float volume);
    float get_bus_volume(const std::string& bus);
    // True when pausing failed (see AudioMgr::set_bus_paused).
    bool set_bus_paused(const std::string& bus, bool paused);

    const EventMap& get_events() const { return m_events; }
    void set_event(const std::string& name, const std::string& path) { m_events[name] = path; }
    // Moves an entry to a new name with its path; false (nothing changed) when the new name is taken.
    bool rename_event(const std::string& from, const std::string& to);
    bool get_auto_stop() const { return m_autoStop; }
    void set_auto_stop(bool autoStop) { m_autoStop = autoStop; }

    // Binds the Lua usertype "SoundEmitter" (its binder is in the Lua binder list).
    static void register_types(glue::State& lua);

private:
    // The mapped path, or null for an unmapped name.
    const std::string* _path_of(const std::string& name) const;
    std::string _owner_name() const;
    void _load_events(const rapidjson::Value& events);
    // The parameter's id through the instance's description; false at the first failed step.
    struct Lookup;
    bool _find_parameter(const std::string& name, const std::string& parameter, Lookup& lookup);

    bool m_autoStop = false;
    EventMap m_events;
    std::string m_renameRefused;   // the editor panel's note on a name that was taken, kept per emitter
    friend void display_properties_menu(SoundEmitter& emitter);
};
