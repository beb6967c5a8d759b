/*
 * Keeps one system's banks, descriptions, instances and buses in maps by id, and mixes the voices.
 * Loading a bank fills in descriptions and buses, create_instance adds a stopped voice, and start
 * and stop only change that voice's fields; sound is made solely in update. That call brings
 * parameters and bus gains up to date, turns elapsed clock time into whole blocks, and for each
 * block mixes the running voices, clips the sum and passes it to the capture and the device.
 */
#include "SoundStudio/StudioEngine.h"

#include "SoundStudio/StudioLog.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace Snd {
namespace {

const std::string MASTER_BUS = "bus:/";

double steady_seconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

StudioEngine::StudioEngine() : m_clock(steady_seconds) {
    // One counter numbers buses, banks, descriptions and instances alike, so an id of one kind
    // does not match another. The master bus comes first and gets 1; its parent stays 0, which no
    // entry uses.
    const uint64_t master = m_nextId++;
    m_buses[master].m_path = MASTER_BUS;
    m_busByPath[MASTER_BUS] = master;
    m_block.assign(BLOCK_FRAMES * OUTPUT_CHANNELS, 0.0f);
    m_outputBlock.assign(BLOCK_FRAMES * OUTPUT_CHANNELS, 0);
}

Result StudioEngine::initialize(int maxChannels) {
    if (is_initialized()) {
        return ERR_INITIALIZED;
    }
    if (maxChannels <= 0) {
        return ERR_INVALID_PARAM;
    }
    m_maxChannels = maxChannels;
    m_device.open(OUTPUT_RATE, OUTPUT_CHANNELS);
    // Read after the device has opened, so the time spent opening it does not count toward the
    // first update.
    m_lastTime = m_clock();
    return OK;
}

Result StudioEngine::load_bank(const std::string& path, uint64_t& bank) {
    for (const auto& [id, entry] : m_banks) {
        if (entry.m_path == path) {
            return ERR_BANK_LOADED;
        }
    }
    BankData data;
    std::string error;
    // The bank is read in full before any map changes, so a failed load leaves the banks, buses
    // and descriptions as they were.
    const Result result = read_bank(path, data, error);
    if (result != OK) {
        STUDIO_LOG(LEVEL_WARNING, "Sound bank \"", path, "\" not loaded: ", error);
        return result;
    }
    bank = m_nextId++;
    BankEntry& entry = m_banks[bank];
    entry.m_path = path;
    for (const std::string& busPath : data.m_buses) {
        ++m_buses[_bus_for(busPath)].m_banks;
    }
    for (EventInfo& event : data.m_events) {
        const uint64_t id = m_nextId++;
        // Looked up before the next line moves the event's contents away. The bus must be in
        // m_busByPath by now, as at() throws when it is not.
        const uint64_t busId = m_busByPath.at(event.m_bus);
        m_descriptions[id] = Description{std::move(event), bank, busId};
        entry.m_descriptions.push_back(id);
    }
    return OK;
}

// The bus of that path, made with every bus above it when missing; counts no bank.
uint64_t StudioEngine::_bus_for(const std::string& path) {
    if (const auto it = m_busByPath.find(path); it != m_busByPath.end()) {
        return it->second;
    }
    const size_t slash = path.find_last_of('/');
    // "bus:/SFX/Guns" is cut at its last slash to "bus:/SFX". In "bus:/SFX" that slash is at 4,
    // and 4 + 1 equals the length of "bus:/", so the parent is the master bus, where the recursion
    // ends. With no slash, npos + 1 wraps to 0 and gives the master too.
    const std::string parentPath = slash + 1 <= MASTER_BUS.size() ? MASTER_BUS : path.substr(0, slash);
    const uint64_t parent = _bus_for(parentPath);
    const uint64_t id = m_nextId++;
    BusEntry& bus = m_buses[id];
    bus.m_path = path;
    bus.m_parent = parent;
    m_busByPath[path] = id;
    return id;
}

Result StudioEngine::find_event(const std::string& path, uint64_t& description) const {
    // Runs in id order, so when two banks declare the same path, the one loaded first wins.
    for (const auto& [id, entry] : m_descriptions) {
        if (entry.m_info.m_path == path) {
            description = id;
            return OK;
        }
    }
    return ERR_EVENT_NOTFOUND;
}

Result StudioEngine::find_bus(const std::string& path, uint64_t& bus) const {
    const BusEntry* entry = bus_by_path(path);
    if (!entry) {
        return ERR_BUS_NOTFOUND;
    }
    bus = m_busByPath.at(path);
    return OK;
}

const StudioEngine::BusEntry* StudioEngine::bus_by_path(const std::string& path) const {
    const auto it = m_busByPath.find(path);
    return it == m_busByPath.end() ? nullptr : bus(it->second);
}

const StudioEngine::BusEntry* StudioEngine::bus(uint64_t id) const {
    const BusEntry* entry = _find(m_buses, id);
    // A bus no loaded bank declares is out of reach, though its settings are kept.
    return entry && (entry->m_path == MASTER_BUS || entry->m_banks > 0) ? entry : nullptr;
}

StudioEngine::BusEntry* StudioEngine::bus(uint64_t id) {
    return const_cast<BusEntry*>(static_cast<const StudioEngine*>(this)->bus(id));
}

Result StudioEngine::create_instance(uint64_t description, uint64_t& instance) {
    const Description* entry = this->description(description);
    if (!entry) {
        return ERR_INVALID_HANDLE;
    }
    instance = m_nextId++;
    Instance& created = m_instances[instance];
    created.m_description = description;
    for (const ParameterInfo& parameter : entry->m_info.m_parameters) {
        created.m_values.push_back(parameter.m_defaultValue);
    }
    created.m_finals = created.m_values;
    return OK;
}

int StudioEngine::active_voices() const {
    return static_cast<int>(std::count_if(m_instances.begin(), m_instances.end(), [](const auto& entry) {
        return entry.second.m_state != PLAYBACK_STOPPED;
    }));
}

Result StudioEngine::start(Instance& instance) {
    // Only a stopped voice needs a new channel. With 2 channels and 2 voices running, a third
    // fails to start, while restarting one of the two succeeds. Paused and fading voices count as
    // running.
    if (instance.m_state == PLAYBACK_STOPPED && active_voices() >= m_maxChannels) {
        return ERR_CHANNEL_ALLOC;
    }
    instance.m_state = PLAYBACK_STARTING;
    instance.m_position = 0;
    instance.m_fade = 1.0f;
    ++instance.m_starts;
    return OK;
}

void StudioEngine::stop(Instance& instance, StopMode mode) {
    instance.m_lastStopMode = mode;
    if (instance.m_state == PLAYBACK_STOPPED) {
        return;
    }
    const float fadeOut = m_descriptions.at(instance.m_description).m_info.m_fadeOut;
    if (mode == STOP_IMMEDIATE || fadeOut <= 0.0f) {
        instance.m_state = PLAYBACK_STOPPED;
        instance.m_position = 0;
        return;
    }
    // A repeated stop leaves a fade in progress alone. The step is lost once per frame, so a fade
    // of 0.5 seconds takes about 0.5 * OUTPUT_RATE frames.
    if (instance.m_state != PLAYBACK_STOPPING) {
        instance.m_state = PLAYBACK_STOPPING;
        instance.m_fadeStep = 1.0f / (fadeOut * OUTPUT_RATE);
    }
}

void StudioEngine::update() {
    // 1. Changes made since the last update take effect.
    for (auto& [id, instance] : m_instances) {
        instance.m_finals = instance.m_values;
        if (instance.m_state == PLAYBACK_STARTING) {
            instance.m_state = PLAYBACK_PLAYING;
        }
    }
    _refresh_buses();
    // 2. Time moves on by the clock; every block that fell due is mixed and queued.
    const double now = m_clock();
    // A clock that runs backwards adds nothing, and a stall of 2 seconds counts as 0.25.
    m_time += std::clamp(now - m_lastTime, 0.0, MAX_STEP);
    m_lastTime = now;
    // A hair over, so a clock stepped by whole blocks is never a rounding error short of the last one.
    const size_t due = static_cast<size_t>(m_time * OUTPUT_RATE + 1e-6);
    // Running totals are compared, so a remainder is not lost. With 600 frames due and none mixed,
    // two blocks make 512 and the other 88 wait for a later update.
    while (m_framesMixed + BLOCK_FRAMES <= due) {
        _mix_block();
        _output_block();
        m_framesMixed += BLOCK_FRAMES;
    }
}

// Buses are kept in creation order, so a parent is always refreshed before its children.
void StudioEngine::_refresh_buses() {
    for (auto& [id, bus] : m_buses) {
        const BusEntry* parent = bus.m_parent ? &m_buses.at(bus.m_parent) : nullptr;
        bus.m_frozen = bus.m_paused || (parent && parent->m_frozen);
        bus.m_gain = bus.m_volume * (parent ? parent->m_gain : 1.0f);
    }
}

void StudioEngine::_mix_block() {
    std::fill(m_block.begin(), m_block.end(), 0.0f);
    for (auto& [id, instance] : m_instances) {
        if (instance.m_state == PLAYBACK_STOPPED || instance.m_paused) {
            continue;
        }
        const Description& description = m_descriptions.at(instance.m_description);
        if (!m_buses.at(description.m_bus).m_frozen) {
            _mix_voice(instance, description, m_block.data());
        }
    }
}

void StudioEngine::_mix_voice(Instance& instance, const Description& description, float* out) {
    const EventInfo& info = description.m_info;
    const std::vector<float>& sound = info.m_sound->m_frames;
    const size_t length = info.m_sound->frame_count();
    const float gain = instance.m_volume * info.m_volume * m_buses.at(description.m_bus).m_gain;
    size_t frame = 0;
    while (frame < BLOCK_FRAMES && instance.m_state != PLAYBACK_STOPPED) {
        // A pass ends at the end of the block or of the sample, whichever is nearer. For a looping
        // sample of 1000 frames at position 900, the first pass mixes 100 frames and the second
        // 156 from the start. Without a loop the voice stops after the 100.
        const size_t count = std::min<size_t>(BLOCK_FRAMES - frame, length - instance.m_position);
        const float* in = sound.data() + instance.m_position * OUTPUT_CHANNELS;
        float* to = out + frame * OUTPUT_CHANNELS;
        if (instance.m_state == PLAYBACK_STOPPING) {
            for (size_t i = 0; i < count && instance.m_fade > 0.0f; ++i) {
                to[2 * i] += in[2 * i] * gain * instance.m_fade;
                to[2 * i + 1] += in[2 * i + 1] * gain * instance.m_fade;
                instance.m_fade -= instance.m_fadeStep;
            }
            if (instance.m_fade <= 0.0f) {
                instance.m_state = PLAYBACK_STOPPED;
                instance.m_position = 0;
                return;
            }
        } else {
            for (size_t i = 0; i < count * OUTPUT_CHANNELS; ++i) {
                to[i] += in[i] * gain;
            }
        }
        instance.m_position += count;
        frame += count;
        if (instance.m_position == length) {
            instance.m_position = 0;
            if (!info.m_loop) {
                instance.m_state = PLAYBACK_STOPPED;
            }
        }
    }
}

void StudioEngine::_output_block() {
    for (float& value : m_block) {
        value = std::clamp(value, -1.0f, 1.0f);
    }
    // The capture gets the clipped floats whether or not a device is open, so it also works on a
    // silent system.
    if (m_capture) {
        m_capture->insert(m_capture->end(), m_block.begin(), m_block.end());
    }
    if (!m_device.is_open()) {
        return;
    }
    for (size_t i = 0; i < m_block.size(); ++i) {
        // Clamped already: rounding half away from zero stays inside the 16-bit range.
        const float scaled = m_block[i] * 32767.0f;
        m_outputBlock[i] = static_cast<int16_t>(scaled + (scaled >= 0.0f ? 0.5f : -0.5f));
    }
    m_device.queue(m_outputBlock.data(), BLOCK_FRAMES);
}

void StudioEngine::unload_all() {
    m_instances.clear();
    m_descriptions.clear();
    m_banks.clear();
    // Buses stay, with their volumes and pauses, and lose only their bank count, so a bank loaded
    // later finds those settings again.
    for (auto& [id, bus] : m_buses) {
        bus.m_banks = 0;
    }
}

void StudioEngine::set_clock(Studio::System::Clock clock) {
    m_clock = clock ? std::move(clock) : Studio::System::Clock(steady_seconds);
    // The new clock may count from another zero; without a fresh reading, the gap between the two
    // clocks would pass for elapsed time.
    m_lastTime = m_clock();
}

int StudioEngine::calls(const std::string& call) const {
    const auto it = m_calls.find(call);
    return it == m_calls.end() ? 0 : it->second;
}

} // namespace Snd
