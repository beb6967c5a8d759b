/*
 * Turns calls on small value handles into work on the engine that owns the state. A handle holds a
 * system id and an object id: a call looks the system up in one process-wide registry, then the
 * object inside that engine, and fails when either is gone. Argument checks follow, and only then
 * is the engine's entry read or changed. Handles own nothing, so copies of one act on the same
 * object and dropping one frees nothing. A system must be created and then initialized before
 * banks load or update runs.
 */
#include "SoundStudio/Studio.h"

#include "SoundStudio/StudioEngine.h"

#include <cmath>
#include <map>
#include <memory>

namespace Snd {
namespace {

// Every live system by id; ids are never reused, so a released system's handles stay invalid.
struct Registry {
    std::map<uint64_t, std::unique_ptr<StudioEngine>> m_systems;
    // Starts at 1 so that no system gets 0, the id a null handle carries; looking up a default
    // handle therefore finds nothing.
    uint64_t m_nextId = 1;
};

Registry& registry() {
    static Registry instance;
    return instance;
}

// Resolves the system half of a handle and counts the call under the given name. Counting comes
// before the object and the arguments are checked, so a call that then fails still shows in
// StudioEngine::calls. Names are bare: setVolume on an instance and on a bus add to the same
// count.
StudioEngine* find_system(const HandleId& id, const char* call) {
    const auto it = registry().m_systems.find(id.m_system);
    if (it == registry().m_systems.end()) {
        return nullptr;
    }
    it->second->count(call);
    return it->second.get();
}

// The engine and the instance a handle names, or null for both.
std::pair<StudioEngine*, StudioEngine::Instance*> find_instance(const HandleId& id, const char* call) {
    StudioEngine* engine = find_system(id, call);
    StudioEngine::Instance* instance = engine ? engine->instance(id.m_object) : nullptr;
    return {instance ? engine : nullptr, instance};
}

// The engine's bus() also hides a bus that no loaded bank declares, so a handle to such a bus
// turns invalid on unloadAll. It works again once a bank declaring that path is loaded, because
// the bus keeps its id.
std::pair<StudioEngine*, StudioEngine::BusEntry*> find_bus(const HandleId& id, const char* call) {
    StudioEngine* engine = find_system(id, call);
    StudioEngine::BusEntry* bus = engine ? engine->bus(id.m_object) : nullptr;
    return {bus ? engine : nullptr, bus};
}

// Indexed by result code, so the order must follow the Result enum: ERR_CHANNEL_ALLOC is 2 and its
// text is the third entry. Entry 0 only keeps the positions aligned, since result_text turns OK
// away before it reads the table.
const char* const RESULT_TEXTS[] = {
    "No error.",
    "A handle that names nothing (null or released) was used.",
    "Error trying to allocate a channel.",
    "The file could not be found or read.",
    "The file is not a well-formed bank.",
    "A sample could not be decoded (16-bit PCM WAV only).",
    "No loaded bank holds an event of that path.",
    "No loaded bank holds a bus of that path.",
    "The event has no parameter of that name.",
    "An argument was out of range or missing.",
    "That bank is loaded already.",
    "The system is not initialized.",
    "The system is initialized already.",
    "The version asked for is not the version built.",
};
constexpr int TEXT_COUNT = sizeof(RESULT_TEXTS) / sizeof(RESULT_TEXTS[0]);

} // namespace

const char* result_text(Result result) {
    if (result <= OK || result > RESULT_LAST) {
        return "Unknown error.";
    }
    // Codes 14 to 81 pass the range check but lie past the 14 texts, so this test keeps them from
    // reading beyond the table: 13 finds its text, 14 gets the fallback.
    return result < TEXT_COUNT ? RESULT_TEXTS[result] : "An error this library never raises.";
}

Result System::getVersion(unsigned* version) const {
    // The handle is checked before the output pointer, so a released system asked with a null
    // pointer reports ERR_INVALID_HANDLE, not ERR_INVALID_PARAM.
    if (!find_system(m_id, "getVersion")) {
        return ERR_INVALID_HANDLE;
    }
    if (!version) {
        return ERR_INVALID_PARAM;
    }
    *version = VERSION;
    return OK;
}

Result System::isOutputOpen(bool* open) const {
    const StudioEngine* engine = find_system(m_id, "isOutputOpen");
    if (!engine) {
        return ERR_INVALID_HANDLE;
    }
    if (!open) {
        return ERR_INVALID_PARAM;
    }
    *open = engine->is_output_open();
    return OK;
}

namespace Studio {

bool Bank::isValid() const {
    const StudioEngine* engine = find_system(m_id, "isValid");
    return engine && engine->bank(m_id.m_object);
}

Result Bank::getEventCount(int* count) const {
    const StudioEngine* engine = find_system(m_id, "getEventCount");
    const StudioEngine::BankEntry* bank = engine ? engine->bank(m_id.m_object) : nullptr;
    if (!bank) {
        return ERR_INVALID_HANDLE;
    }
    if (!count) {
        return ERR_INVALID_PARAM;
    }
    *count = static_cast<int>(bank->m_descriptions.size());
    return OK;
}

bool EventDescription::isValid() const {
    const StudioEngine* engine = find_system(m_id, "isValid");
    return engine && engine->description(m_id.m_object);
}

Result EventDescription::createInstance(EventInstance* instance) const {
    StudioEngine* engine = find_system(m_id, "createInstance");
    // Cleared before any check can return, so after a failure the caller holds a null handle and
    // not one left from an earlier call. loadBankFile, getEvent and getBus do the same.
    if (instance) {
        *instance = {};
    }
    if (!engine || !engine->description(m_id.m_object)) {
        return ERR_INVALID_HANDLE;
    }
    if (!instance) {
        return ERR_INVALID_PARAM;
    }
    uint64_t id = 0;
    const Result result = engine->create_instance(m_id.m_object, id);
    if (result == OK) {
        instance->m_id = {m_id.m_system, id};
    }
    return result;
}

Result EventDescription::getPath(std::string* path) const {
    const StudioEngine* engine = find_system(m_id, "getPath");
    const StudioEngine::Description* description = engine ? engine->description(m_id.m_object) : nullptr;
    if (!description) {
        return ERR_INVALID_HANDLE;
    }
    if (!path) {
        return ERR_INVALID_PARAM;
    }
    *path = description->m_info.m_path;
    return OK;
}

// Matches the name exactly, case included, and takes the first match. The id handed out pairs the
// description with the position in its list: the second parameter of description 7 becomes {7, 1},
// which lets setParameterByID refuse it on an instance of another event.
Result EventDescription::getParameterDescriptionByName(const char* name, ParameterDescription* parameter) const {
    const StudioEngine* engine = find_system(m_id, "getParameterDescriptionByName");
    const StudioEngine::Description* description = engine ? engine->description(m_id.m_object) : nullptr;
    if (!description) {
        return ERR_INVALID_HANDLE;
    }
    if (!name || !parameter) {
        return ERR_INVALID_PARAM;
    }
    const std::vector<ParameterInfo>& parameters = description->m_info.m_parameters;
    for (size_t i = 0; i < parameters.size(); ++i) {
        if (parameters[i].m_name == name) {
            *parameter = {parameters[i].m_name, {m_id.m_object, static_cast<uint32_t>(i)}, parameters[i].m_minimum,
                          parameters[i].m_maximum, parameters[i].m_defaultValue};
            return OK;
        }
    }
    return ERR_PARAMETER_NOTFOUND;
}

bool EventInstance::isValid() const { return find_instance(m_id, "isValid").second != nullptr; }

Result EventInstance::start() {
    const auto [engine, instance] = find_instance(m_id, "start");
    return instance ? engine->start(*instance) : ERR_INVALID_HANDLE;
}

Result EventInstance::stop(StopMode mode) {
    const auto [engine, instance] = find_instance(m_id, "stop");
    if (!instance) {
        return ERR_INVALID_HANDLE;
    }
    // An int cast to StopMode can hold other values, so the mode is checked before the engine
    // records and acts on it.
    if (mode != STOP_ALLOWFADEOUT && mode != STOP_IMMEDIATE) {
        return ERR_INVALID_PARAM;
    }
    engine->stop(*instance, mode);
    return OK;
}

Result EventInstance::setVolume(float volume) {
    const auto [engine, instance] = find_instance(m_id, "setVolume");
    if (!instance) {
        return ERR_INVALID_HANDLE;
    }
    // NaN and infinity are refused because the volume is multiplied into the voice's samples,
    // which are summed with those of other voices. Zero is allowed, and so is a value above 1,
    // which amplifies; the sum is clipped only when the block is output.
    if (!std::isfinite(volume) || volume < 0.0f) {
        return ERR_INVALID_PARAM;
    }
    instance->m_volume = volume;
    return OK;
}

// Both outputs are optional and get the same number, the instance's own volume, without the
// event's or the bus's share.
Result EventInstance::getVolume(float* volume, float* finalVolume) const {
    const auto [engine, instance] = find_instance(m_id, "getVolume");
    if (!instance) {
        return ERR_INVALID_HANDLE;
    }
    if (volume) {
        *volume = instance->m_volume;
    }
    if (finalVolume) {
        *finalVolume = instance->m_volume;
    }
    return OK;
}

Result EventInstance::setPaused(bool paused) {
    const auto [engine, instance] = find_instance(m_id, "setPaused");
    if (!instance) {
        return ERR_INVALID_HANDLE;
    }
    // Separate from the playback state: a paused voice keeps its state and position, still takes
    // up a channel, and is skipped by the mixer until the flag is cleared.
    instance->m_paused = paused;
    return OK;
}

Result EventInstance::getPaused(bool* paused) const {
    const auto [engine, instance] = find_instance(m_id, "getPaused");
    if (!instance) {
        return ERR_INVALID_HANDLE;
    }
    if (!paused) {
        return ERR_INVALID_PARAM;
    }
    *paused = instance->m_paused;
    return OK;
}

// After start this reads PLAYBACK_STARTING until the next update. A voice that runs out or
// finishes its fade reads PLAYBACK_STOPPED after the update that mixed its last frame, while an
// immediate stop shows at once.
Result EventInstance::getPlaybackState(PlaybackState* state) const {
    const auto [engine, instance] = find_instance(m_id, "getPlaybackState");
    if (!instance) {
        return ERR_INVALID_HANDLE;
    }
    if (!state) {
        return ERR_INVALID_PARAM;
    }
    *state = instance->m_state;
    return OK;
}

Result EventInstance::getDescription(EventDescription* description) const {
    const auto [engine, instance] = find_instance(m_id, "getDescription");
    if (description) {
        *description = {};
    }
    if (!instance) {
        return ERR_INVALID_HANDLE;
    }
    if (!description) {
        return ERR_INVALID_PARAM;
    }
    description->m_id = {m_id.m_system, instance->m_description};
    return OK;
}

Result EventInstance::setParameterByID(ParameterId id, float value, bool) {
    const auto [engine, instance] = find_instance(m_id, "setParameterByID");
    if (!instance) {
        return ERR_INVALID_HANDLE;
    }
    // The id must belong to this instance's own event, or its index would pick an unrelated
    // parameter. NaN is refused because comparisons with it are false and clamp would let it
    // through; an infinity is accepted and lands on the nearer bound.
    if (id.m_description != instance->m_description || id.m_index >= instance->m_values.size() ||
        std::isnan(value)) {
        return ERR_INVALID_PARAM;
    }
    // No null check is needed: unload_all drops instances and descriptions together, so a live
    // instance implies a live description.
    const ParameterInfo& info = engine->description(instance->m_description)->m_info.m_parameters[id.m_index];
    // Only m_values changes here; m_finals follows at the next update. With a range of 0 to 10,
    // setting 12 stores 10.
    instance->m_values[id.m_index] = std::clamp(value, info.m_minimum, info.m_maximum);
    return OK;
}

Result EventInstance::getParameterByID(ParameterId id, float* value, float* finalValue) const {
    const auto [engine, instance] = find_instance(m_id, "getParameterByID");
    if (!instance) {
        return ERR_INVALID_HANDLE;
    }
    // This check covers m_finals too, as both lists are filled at creation with one entry per
    // parameter and keep that length.
    if (id.m_description != instance->m_description || id.m_index >= instance->m_values.size()) {
        return ERR_INVALID_PARAM;
    }
    if (value) {
        *value = instance->m_values[id.m_index];
    }
    if (finalValue) {
        *finalValue = instance->m_finals[id.m_index];
    }
    return OK;
}

bool Bus::isValid() const { return find_bus(m_id, "isValid").second != nullptr; }

Result Bus::setPaused(bool paused) {
    const auto [engine, bus] = find_bus(m_id, "setPaused");
    if (!bus) {
        return ERR_INVALID_HANDLE;
    }
    // Marks this bus alone. The next update works out which buses below it are frozen, and
    // getPaused on one of those still reports its own flag.
    bus->m_paused = paused;
    return OK;
}

Result Bus::getPaused(bool* paused) const {
    const auto [engine, bus] = find_bus(m_id, "getPaused");
    if (!bus) {
        return ERR_INVALID_HANDLE;
    }
    if (!paused) {
        return ERR_INVALID_PARAM;
    }
    *paused = bus->m_paused;
    return OK;
}

Result Bus::setVolume(float volume) {
    const auto [engine, bus] = find_bus(m_id, "setVolume");
    if (!bus) {
        return ERR_INVALID_HANDLE;
    }
    if (!std::isfinite(volume) || volume < 0.0f) {
        return ERR_INVALID_PARAM;
    }
    bus->m_volume = volume;
    return OK;
}

// Here volume is required and only finalVolume is optional. The final value is the gain from the
// last update: on a new system with "bus:/" set to 0.5, volume reads 0.5 and finalVolume 1.0 until
// update runs.
Result Bus::getVolume(float* volume, float* finalVolume) const {
    const auto [engine, bus] = find_bus(m_id, "getVolume");
    if (!bus) {
        return ERR_INVALID_HANDLE;
    }
    if (!volume) {
        return ERR_INVALID_PARAM;
    }
    *volume = bus->m_volume;
    if (finalVolume) {
        *finalVolume = bus->m_gain;
    }
    return OK;
}

Result System::create(System* system, unsigned headerVersion) {
    if (!system) {
        return ERR_INVALID_PARAM;
    }
    *system = {};
    if (headerVersion != VERSION) {
        return ERR_HEADER_MISMATCH;
    }
    Registry& systems = registry();
    const uint64_t id = systems.m_nextId++;
    systems.m_systems[id] = std::make_unique<StudioEngine>();
    systems.m_systems[id]->count("create");
    system->m_id = {id, 0};
    return OK;
}

bool System::isValid() const { return registry().m_systems.count(m_id.m_system) != 0; }

Result System::initialize(int maxChannels, unsigned, unsigned, void*) {
    StudioEngine* engine = find_system(m_id, "initialize");
    return engine ? engine->initialize(maxChannels) : ERR_INVALID_HANDLE;
}

Result System::getCoreSystem(Snd::System* core) const {
    if (core) {
        *core = {};
    }
    if (!find_system(m_id, "getCoreSystem")) {
        return ERR_INVALID_HANDLE;
    }
    if (!core) {
        return ERR_INVALID_PARAM;
    }
    // The core system is another view of the same engine, so it shares the id and turns invalid
    // when the studio system is released.
    core->m_id = m_id;
    return OK;
}

Result System::loadBankFile(const char* path, unsigned, Bank* bank) {
    StudioEngine* engine = find_system(m_id, "loadBankFile");
    if (bank) {
        *bank = {};
    }
    if (!engine) {
        return ERR_INVALID_HANDLE;
    }
    if (!path || !bank) {
        return ERR_INVALID_PARAM;
    }
    if (!engine->is_initialized()) {
        return ERR_NOT_INITIALIZED;
    }
    uint64_t id = 0;
    const Result result = engine->load_bank(path, id);
    if (result == OK) {
        bank->m_id = {m_id.m_system, id};
    }
    return result;
}

Result System::getEvent(const char* path, EventDescription* description) const {
    StudioEngine* engine = find_system(m_id, "getEvent");
    if (description) {
        *description = {};
    }
    if (!engine) {
        return ERR_INVALID_HANDLE;
    }
    if (!path || !description) {
        return ERR_INVALID_PARAM;
    }
    uint64_t id = 0;
    const Result result = engine->find_event(path, id);
    if (result == OK) {
        description->m_id = {m_id.m_system, id};
    }
    return result;
}

Result System::getBus(const char* path, Bus* bus) const {
    StudioEngine* engine = find_system(m_id, "getBus");
    if (bus) {
        *bus = {};
    }
    if (!engine) {
        return ERR_INVALID_HANDLE;
    }
    if (!path || !bus) {
        return ERR_INVALID_PARAM;
    }
    uint64_t id = 0;
    const Result result = engine->find_bus(path, id);
    if (result == OK) {
        bus->m_id = {m_id.m_system, id};
    }
    return result;
}

Result System::update() {
    StudioEngine* engine = find_system(m_id, "update");
    if (!engine) {
        return ERR_INVALID_HANDLE;
    }
    if (!engine->is_initialized()) {
        return ERR_NOT_INITIALIZED;
    }
    engine->update();
    return OK;
}

Result System::unloadAll() {
    StudioEngine* engine = find_system(m_id, "unloadAll");
    if (!engine) {
        return ERR_INVALID_HANDLE;
    }
    engine->unload_all();
    return OK;
}

Result System::release() {
    if (!find_system(m_id, "release")) {
        return ERR_INVALID_HANDLE;
    }
    // Destroys the engine with its banks, voices and device, so a pointer got from inspect dangles
    // from here on. Only this handle is reset below; copies keep the old id, which no longer finds
    // anything.
    registry().m_systems.erase(m_id.m_system);
    m_id = {};
    return OK;
}

Result System::setClock(Clock clock) {
    StudioEngine* engine = find_system(m_id, "setClock");
    if (!engine) {
        return ERR_INVALID_HANDLE;
    }
    engine->set_clock(std::move(clock));
    return OK;
}

Result System::setCapture(std::vector<float>* capture) {
    StudioEngine* engine = find_system(m_id, "setCapture");
    if (!engine) {
        return ERR_INVALID_HANDLE;
    }
    // The engine keeps the pointer, not a copy, so the vector must outlive the capture: pass null
    // or release the system before destroying it.
    engine->set_capture(capture);
    return OK;
}

const StudioEngine* System::inspect() const {
    const auto it = registry().m_systems.find(m_id.m_system);
    return it == registry().m_systems.end() ? nullptr : it->second.get();
}

} // namespace Studio
} // namespace Snd
