#include "Audio/AudioMgr.h"

#include "Core/Log.h"
#include "SoundStudio/StudioLog.h"

#include <fstream>

namespace {

constexpr int CHANNELS = 32;

// The sound studio's messages are the engine's log lines.
const bool s_studioLog = (Snd::set_log_hook(&log_from_library), true);

// A function-local static is built on first use, so the folder can be set before the manager
// exists. File names are appended directly: "Assets/Audio" without its final slash would give
// "Assets/AudioGUIDs.txt".
std::string& audio_folder() {
    static std::string folder = "Assets/Audio/";
    return folder;
}

} // namespace

AudioMgr& AudioMgr::get_instance() {
    static AudioMgr instance;
    return instance;
}

AudioMgr::AudioMgr() { _start(); }

AudioMgr::~AudioMgr() {
    // Normally released by the engine already; a program that never got that far lets the studio go here.
    if (!m_released) {
        m_studioSystem.release();
    }
    s_destroyed = true;
}

// The order matters: create fills m_studioSystem, and the two calls after it go through that
// handle.
void AudioMgr::_start() {
    _error_check(Snd::Studio::System::create(&m_studioSystem, Snd::VERSION));
    _error_check(m_studioSystem.initialize(CHANNELS, Snd::STUDIO_INIT_NORMAL, Snd::INIT_NORMAL, nullptr));
    _error_check(m_studioSystem.getCoreSystem(&m_coreSystem));
}

void AudioMgr::reset() {
    if (!m_released) {
        m_studioSystem.release();
    }
    // The stored handles belong to the system that has just gone, so they are dropped before a new
    // one starts.
    m_events.clear();
    m_banks.clear();
    m_released = false;
    _start();
}

void AudioMgr::set_audio_folder(const std::string& folder) { audio_folder() = folder; }

const std::string& AudioMgr::get_audio_folder() { return audio_folder(); }

void AudioMgr::set_clock(Snd::Studio::System::Clock clock) {
    if (!m_released) {
        _error_check(m_studioSystem.setClock(std::move(clock)));
    }
}

// True means failure, so callers can chain checks with || and stop at the first one that fails.
bool AudioMgr::_error_check(Snd::Result result) {
    if (result == Snd::OK) {
        return false;
    }
    LOG_ERROR(Snd::result_text(result));
    return true;
}

void AudioMgr::parseGUID() {
    std::ifstream file(audio_folder() + "GUIDs.txt");
    if (!file) {
        LOG_ERROR("FMOD ERROR:: The GUID file could not be opened!!");
        return;
    }
    for (std::string line; std::getline(file, line);) {
        // Moving the line out is fine because getline clears the string before filling it again.
        _read_guid_line(std::move(line));
    }
}

void AudioMgr::_read_guid_line(std::string line) {
    // A list written on Windows ends its lines in CR LF.
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    // The first rule that matches applies; a path holding the letters "bank" counts as a bank line.
    if (line.find("bank") != std::string::npos) {
        // A line ending in "bank:/Master" gives the name "Master" and the file
        // "Assets/Audio/SoundBanks/Master.bank" in the default folder.
        const size_t slash = line.find('/');
        const std::string name = slash == std::string::npos ? line : line.substr(slash + 1);
        load_bank(name, audio_folder() + "SoundBanks/" + name + ".bank");
    } else if (line.find("event") != std::string::npos) {
        // The text up to the first colon is replaced by "event:", which drops whatever stands
        // before the path: "{id} event:/Music/Theme" becomes "event:/Music/Theme".
        const size_t colon = line.find(':');
        load_event("event:" + (colon == std::string::npos ? line : line.substr(colon + 1)));
    }
    // Parameter, bus, snapshot and VCA lines load nothing.
}

void AudioMgr::update() {
    if (!m_released) {
        _error_check(m_studioSystem.update());
    }
}

// The studio takes C strings: a NUL inside would name another bank or event than the one asked for.
bool AudioMgr::_passable(const std::string& text) {
    if (text.find('\0') == std::string::npos) {
        return true;
    }
    LOG_ERROR("A bank or event name holds a NUL character and is not loaded");
    return false;
}

// The name alone decides whether a bank is loaded already; a second call with the same name and
// another path does nothing.
void AudioMgr::load_bank(const std::string& name, const std::string& path) {
    if (m_released || m_banks.count(name) || !_passable(path)) {
        return;
    }
    Snd::Studio::Bank bank;
    _error_check(m_studioSystem.loadBankFile(path.c_str(), Snd::LOAD_BANK_NORMAL, &bank));
    // Only a valid handle is stored, so a bank that failed to load is tried again on the next
    // call.
    if (bank.isValid()) {
        m_banks[name] = bank;
    }
}

// Goes from path to description to instance, and stores the instance only when both steps gave a
// valid handle. A failed path stays out of the map and can be asked for again.
void AudioMgr::load_event(const std::string& path) {
    if (m_released || m_events.count(path) || !_passable(path)) {
        return;
    }
    Snd::Studio::EventDescription description;
    _error_check(m_studioSystem.getEvent(path.c_str(), &description));
    if (!description.isValid()) {
        return;
    }
    Snd::Studio::EventInstance instance;
    _error_check(description.createInstance(&instance));
    if (instance.isValid()) {
        m_events[path] = instance;
    }
}

// The pointer leads into m_events. Loading more events leaves it good, as a std::map does not move
// its entries, but release() and reset() clear the map and end it.
Snd::Studio::EventInstance* AudioMgr::find_event(const std::string& path) {
    if (m_released) {
        return nullptr;
    }
    const auto it = m_events.find(path);
    return it == m_events.end() ? nullptr : &it->second;
}

// find_event answers null after release as well as for an unknown path, so no separate m_released
// test is needed here.
void AudioMgr::stop_event(const std::string& path, Snd::StopMode mode) {
    if (Snd::Studio::EventInstance* instance = find_event(path)) {
        _error_check(instance->stop(mode));
    }
}

void AudioMgr::set_event_volume(const std::string& path, float volume) {
    if (Snd::Studio::EventInstance* instance = find_event(path)) {
        _error_check(instance->setVolume(volume));
    }
}

void AudioMgr::set_event_paused(const std::string& path, bool paused) {
    if (Snd::Studio::EventInstance* instance = find_event(path)) {
        _error_check(instance->setPaused(paused));
    }
}

bool AudioMgr::set_bus_paused(const std::string& bus, bool paused) {
    if (m_released) {
        // Nothing was paused, so this gives the same answer as a failed pause.
        return true;
    }
    Snd::Studio::Bus handle;
    _error_check(m_studioSystem.getBus(("bus:/" + bus).c_str(), &handle));
    return _error_check(handle.setPaused(paused));
}

void AudioMgr::set_bus_volume(const std::string& bus, float volume) {
    if (m_released) {
        return;
    }
    Snd::Studio::Bus handle;
    if (!_error_check(m_studioSystem.getBus(("bus:/" + bus).c_str(), &handle))) {
        _error_check(handle.setVolume(volume));
    }
}

float AudioMgr::get_bus_volume(const std::string& bus) {
    if (m_released) {
        return 0.0f;
    }
    // Without a bus there is no volume to read: 0, never an unwritten value.
    Snd::Studio::Bus handle;
    float volume = 0.0f;
    // The || stops at a missing bus, so getVolume runs only on a handle that was found.
    if (_error_check(m_studioSystem.getBus(("bus:/" + bus).c_str(), &handle)) ||
        _error_check(handle.getVolume(&volume, nullptr))) {
        return 0.0f;
    }
    return volume;
}

void AudioMgr::release() {
    if (m_released) {
        return;
    }
    // Banks are unloaded while the system still exists. The flag set at the end makes a second
    // call return at once and keeps the destructor from releasing again.
    _error_check(m_studioSystem.unloadAll());
    _error_check(m_studioSystem.release());
    m_events.clear();
    m_banks.clear();
    m_released = true;
}
