// Studio: our small audio-studio library, the face AudioMgr and SoundEmitter talk to. A system loads our
// banks (JSON lists of buses and events over WAV samples), hands out event descriptions and instances and
// buses, and on each update applies the changes made since, advances every voice by the clock it is given
// and mixes the blocks that fell due into the sound output. Everything runs on the caller's thread.
// Handles are small values: a null one, or one whose system was released, answers ERR_INVALID_HANDLE.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Snd {

class StudioEngine;

// Result codes: 0 is success; ours run from 1 to 81.
using Result = int;
enum : Result {
    OK = 0,
    ERR_INVALID_HANDLE = 1,
    ERR_CHANNEL_ALLOC = 2,
    ERR_FILE_NOTFOUND = 3,
    ERR_FILE_BAD = 4,
    ERR_SAMPLE_BAD = 5,
    ERR_EVENT_NOTFOUND = 6,
    ERR_BUS_NOTFOUND = 7,
    ERR_PARAMETER_NOTFOUND = 8,
    ERR_INVALID_PARAM = 9,
    ERR_BANK_LOADED = 10,
    ERR_NOT_INITIALIZED = 11,
    ERR_INITIALIZED = 12,
    ERR_HEADER_MISMATCH = 13,
    RESULT_LAST = 81,
};
// Our text for a code; "Unknown error." outside 1 to 81 (and for 0, which is no error).
const char* result_text(Result result);

constexpr unsigned VERSION = 0x20004;
constexpr unsigned INIT_NORMAL = 0;
constexpr unsigned STUDIO_INIT_NORMAL = 0;
constexpr unsigned LOAD_BANK_NORMAL = 0;

enum StopMode : int { STOP_ALLOWFADEOUT = 0, STOP_IMMEDIATE = 1 };
enum PlaybackState : int { PLAYBACK_PLAYING = 0, PLAYBACK_STARTING = 1, PLAYBACK_STOPPING = 2, PLAYBACK_STOPPED = 3 };

struct ParameterId {
    uint64_t m_description = 0;   // the description whose parameter list it indexes
    uint32_t m_index = 0;
};

struct ParameterDescription {
    std::string m_name;
    ParameterId m_id;
    float m_minimum = 0.0f;
    float m_maximum = 0.0f;
    float m_defaultValue = 0.0f;
};

// Which system and which of its objects a handle stands for; 0 is none.
struct HandleId {
    uint64_t m_system = 0;
    uint64_t m_object = 0;
};

// The sound output of a studio system.
class System {
public:
    Result getVersion(unsigned* version) const;
    // Whether a device plays the mix (false: silent).
    Result isOutputOpen(bool* open) const;
    HandleId m_id;
};

namespace Studio {

class EventInstance;

class Bank {
public:
    Result getEventCount(int* count) const;
    bool isValid() const;
    HandleId m_id;
};

class EventDescription {
public:
    Result createInstance(EventInstance* instance) const;
    Result getPath(std::string* path) const;
    Result getParameterDescriptionByName(const char* name, ParameterDescription* parameter) const;
    bool isValid() const;
    HandleId m_id;
};

class EventInstance {
public:
    // Restarts a voice that is already playing; ERR_CHANNEL_ALLOC when every channel is taken.
    Result start();
    Result stop(StopMode mode);
    Result setVolume(float volume);
    Result getVolume(float* volume, float* finalVolume) const;
    Result setPaused(bool paused);
    Result getPaused(bool* paused) const;
    Result getPlaybackState(PlaybackState* state) const;
    Result getDescription(EventDescription* description) const;
    // Clamped to the parameter's range; the final value changes at the next update.
    Result setParameterByID(ParameterId id, float value, bool ignoreSeekSpeed);
    Result getParameterByID(ParameterId id, float* value, float* finalValue) const;
    bool isValid() const;
    HandleId m_id;
};

class Bus {
public:
    // A paused bus freezes every event below it; volumes multiply down the bus path.
    Result setPaused(bool paused);
    Result getPaused(bool* paused) const;
    Result setVolume(float volume);
    Result getVolume(float* volume, float* finalVolume) const;
    bool isValid() const;
    HandleId m_id;
};

class System {
public:
    using Clock = std::function<double()>;   // seconds

    static Result create(System* system, unsigned headerVersion);
    // Opens the sound output; no device leaves the system silent (one INFO line), which is no error.
    Result initialize(int maxChannels, unsigned studioFlags, unsigned flags, void* extraDriverData);
    Result getCoreSystem(Snd::System* core) const;
    // Reads the bank and decodes its samples; a missing or malformed bank or sample gives an error and a
    // null bank.
    Result loadBankFile(const char* path, unsigned flags, Bank* bank);
    // A description only for a path that a loaded bank declares.
    Result getEvent(const char* path, EventDescription* description) const;
    // "bus:/" always exists; the others while a loaded bank declares them.
    Result getBus(const char* path, Bus* bus) const;
    // Applies the changes made since the last update, advances the voices to the clock and mixes.
    Result update();
    Result unloadAll();
    // Every handle of this system is invalid afterwards, this one too.
    Result release();

    // The clock update reads (steady time when none is set).
    Result setClock(Clock clock);
    // The mixed output, stereo frames interleaved, is also appended to `capture` (null stops it). Tests.
    Result setCapture(std::vector<float>* capture);
    // The system's state for tests to read; null for an invalid handle.
    const StudioEngine* inspect() const;
    bool isValid() const;

    HandleId m_id;
};

} // namespace Studio
} // namespace Snd
