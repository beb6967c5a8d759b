// StudioEngine: the inside of one studio system behind the Studio handles: its banks, event descriptions,
// instances and buses by id, the voices' playback, and the mixer that turns the clock's progress into blocks
// for the sound output. Owned by the system registry; released with its system. Tests read it through
// Studio::System::inspect.
#pragma once

#include "SoundStudio/AudioDevice.h"
#include "SoundStudio/SoundBank.h"
#include "SoundStudio/Studio.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Snd {

class StudioEngine {
public:
    static constexpr int BLOCK_FRAMES = 256;          // frames mixed at a time
    static constexpr double MAX_STEP = 0.25;          // seconds: a longer stall is not caught up

    struct Instance {
        uint64_t m_description = 0;
        PlaybackState m_state = PLAYBACK_STOPPED;
        size_t m_position = 0;    // frames into the sample
        float m_volume = 1.0f;
        bool m_paused = false;
        float m_fade = 1.0f;      // gain of a fade-out in progress
        float m_fadeStep = 0.0f;  // gain lost per frame while stopping
        std::vector<float> m_values;   // per parameter, as last set
        std::vector<float> m_finals;   // as of the last update
        int m_starts = 0;
        int m_lastStopMode = -1;  // none yet
    };
    struct Description {
        EventInfo m_info;
        uint64_t m_bank = 0;
        uint64_t m_bus = 0;
    };
    struct BankEntry {
        std::string m_path;
        std::vector<uint64_t> m_descriptions;
    };
    struct BusEntry {
        std::string m_path;
        uint64_t m_parent = 0;    // 0 for "bus:/"
        bool m_paused = false;
        float m_volume = 1.0f;
        int m_banks = 0;          // loaded banks declaring it; "bus:/" always exists
        bool m_frozen = false;    // this bus or one above it is paused, as of the last update
        float m_gain = 1.0f;      // volumes multiplied down the path, as of the last update
    };

    StudioEngine();

    Result initialize(int maxChannels);
    bool is_initialized() const { return m_maxChannels > 0; }
    bool is_output_open() const { return m_device.is_open(); }

    Result load_bank(const std::string& path, uint64_t& bank);
    Result find_event(const std::string& path, uint64_t& description) const;
    Result find_bus(const std::string& path, uint64_t& bus) const;
    Result create_instance(uint64_t description, uint64_t& instance);
    Result start(Instance& instance);
    void stop(Instance& instance, StopMode mode);
    void update();
    void unload_all();
    void set_clock(Studio::System::Clock clock);
    void set_capture(std::vector<float>* capture) { m_capture = capture; }

    // Null when the id names nothing (any more).
    const Instance* instance(uint64_t id) const { return _find(m_instances, id); }
    Instance* instance(uint64_t id) { return _find(m_instances, id); }
    const Description* description(uint64_t id) const { return _find(m_descriptions, id); }
    const BankEntry* bank(uint64_t id) const { return _find(m_banks, id); }
    const BusEntry* bus(uint64_t id) const;
    BusEntry* bus(uint64_t id);
    const BusEntry* bus_by_path(const std::string& path) const;

    // For tests: how often each call was made through the handles.
    int calls(const std::string& call) const;
    void count(const char* call) { ++m_calls[call]; }
    const std::map<uint64_t, BankEntry>& banks() const { return m_banks; }
    const std::map<uint64_t, Instance>& instances() const { return m_instances; }
    int active_voices() const;
    size_t frames_mixed() const { return m_framesMixed; }

private:
    template <class Map>
    static auto _find(Map& map, uint64_t id) -> decltype(&map.begin()->second) {
        const auto it = map.find(id);
        return it == map.end() ? nullptr : &it->second;
    }
    uint64_t _bus_for(const std::string& path);
    void _refresh_buses();
    void _mix_block();
    void _mix_voice(Instance& instance, const Description& description, float* out);
    void _output_block();

    uint64_t m_nextId = 1;
    int m_maxChannels = 0;
    std::map<uint64_t, BankEntry> m_banks;
    std::map<uint64_t, Description> m_descriptions;
    std::map<uint64_t, Instance> m_instances;
    std::map<uint64_t, BusEntry> m_buses;
    std::map<std::string, uint64_t> m_busByPath;
    std::map<std::string, int> m_calls;

    Studio::System::Clock m_clock;
    double m_lastTime = 0.0;   // the clock's reading at the last update
    double m_time = 0.0;       // seconds advanced in all
    size_t m_framesMixed = 0;
    std::vector<float> m_block;          // one mixed block
    std::vector<int16_t> m_outputBlock;  // the same, clipped, for the device
    std::vector<float>* m_capture = nullptr;
    AudioDevice m_device;
};

} // namespace Snd
