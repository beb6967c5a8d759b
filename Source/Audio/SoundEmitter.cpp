/*
 * Turns the names a script uses into studio calls. Each event call looks its name up in the
 * emitter's own table and works on the AudioMgr's instance for the mapped path. Only playing
 * creates a missing instance; the other event calls have no effect until the path has been loaded.
 * Parameter calls first find the parameter's id through the instance's description. Bus calls skip
 * the table and go straight to the AudioMgr, while load and save move the table and the auto-stop
 * flag from and to JSON.
 */
#include "Audio/SoundEmitter.h"

#include "Audio/AudioMgr.h"
#include "Core/Log.h"
#include "Core/Object.h"

namespace {

// Runs during static initialisation. The registry is a function-local static, so it exists
// whichever source file is initialised first.
const bool s_registered = register_component<SoundEmitter>("SoundEmitter");

} // namespace

// Filled by _find_parameter for a single call. The instance pointer is borrowed from the AudioMgr,
// so a Lookup must not be kept.
struct SoundEmitter::Lookup {
    Snd::Studio::EventInstance* m_instance = nullptr;
    Snd::ParameterDescription m_parameter;
};

std::string SoundEmitter::_owner_name() const { return get_owner() ? get_owner()->get_name() : std::string(); }

void SoundEmitter::load(const rapidjson::Value& value) {
    if (!value.IsObject()) {
        LOG_WARNING("SoundEmitter of object '", _owner_name(), "' is not a JSON object");
        return;
    }
    // A missing key leaves the present value alone, so a component cloned from a prototype keeps
    // its defaults.
    if (const auto it = value.FindMember("Events"); it != value.MemberEnd()) {
        _load_events(it->value);
    }
    if (const auto it = value.FindMember("Auto Stop Events"); it != value.MemberEnd()) {
        if (it->value.IsBool()) {
            m_autoStop = it->value.GetBool();
        } else {
            LOG_WARNING("Invalid/No value for 'Auto Stop Events' on object: '", _owner_name(), "'");
        }
    }
}

void SoundEmitter::_load_events(const rapidjson::Value& events) {
    if (!events.IsArray()) {
        LOG_WARNING("Invalid/No value for 'Events' on object: '", _owner_name(), "'");
        return;
    }
    for (const rapidjson::Value& entry : events.GetArray()) {
        const auto string_member = [&entry](const char* key) -> const rapidjson::Value* {
            const auto member = entry.FindMember(key);
            return member != entry.MemberEnd() && member->value.IsString() ? &member->value : nullptr;
        };
        // The object test comes first because FindMember may only be called on a JSON object; an
        // entry such as 5 ends in the warning below.
        const rapidjson::Value* name = entry.IsObject() ? string_member("Engine Event") : nullptr;
        const rapidjson::Value* path = entry.IsObject() ? string_member("FMOD Event") : nullptr;
        if (!name || !path) {
            LOG_WARNING("A sound event of object '", _owner_name(),
                        "' lacks a string 'Engine Event' or 'FMOD Event' and is skipped");
            continue;
        }
        // Entries are added to the table without clearing it, and a repeated name takes the last
        // path: "Jump" mapped to A and then to B ends as B. Passing the lengths keeps text after
        // an embedded NUL.
        m_events[std::string(name->GetString(), name->GetStringLength())] =
            std::string(path->GetString(), path->GetStringLength());
    }
}

void SoundEmitter::save(rapidjson::Value& value, rapidjson::Document::AllocatorType& allocator) {
    value.SetObject();
    rapidjson::Value events(rapidjson::kArrayType);
    for (const auto& [name, path] : m_events) {
        if (name.empty()) {
            continue;
        }
        rapidjson::Value entry(rapidjson::kObjectType);
        // Giving the allocator to the string values copies their text into the document, which may
        // then outlive this table.
        entry.AddMember("Engine Event", rapidjson::Value(name.c_str(), static_cast<rapidjson::SizeType>(name.size()), allocator),
                        allocator);
        entry.AddMember("FMOD Event", rapidjson::Value(path.c_str(), static_cast<rapidjson::SizeType>(path.size()), allocator),
                        allocator);
        events.PushBack(entry, allocator);
    }
    value.AddMember("Events", events, allocator);
    value.AddMember("Auto Stop Events", m_autoStop, allocator);
}

void SoundEmitter::on_disable() {
    // The destroyed test must stay ahead of get_instance, which may not be reached once the
    // singleton is gone.
    if (!m_autoStop || AudioMgr::is_destroyed()) {
        return;
    }
    AudioMgr& audio = AudioMgr::get_instance();
    for (const auto& [path, instance] : audio.get_events()) {
        // get_events hands the map out read-only, so stop is called on a local copy of the entry.
        Snd::Studio::EventInstance shared = instance;
        audio._error_check(shared.stop(Snd::STOP_ALLOWFADEOUT));
    }
}

const std::string* SoundEmitter::_path_of(const std::string& name) const {
    const auto it = m_events.find(name);
    return it == m_events.end() ? nullptr : &it->second;
}

void SoundEmitter::play_event(const std::string& name) {
    const std::string* path = _path_of(name);
    if (!path) {
        return;
    }
    AudioMgr& audio = AudioMgr::get_instance();
    if (!audio.find_event(*path)) {
        audio.load_event(*path);
    }
    // Looked up again because loading can fail, for instance on a path holding a NUL, and then
    // there is nothing to start.
    if (Snd::Studio::EventInstance* instance = audio.find_event(*path)) {
        audio._error_check(instance->start());
    }
}

void SoundEmitter::stop_event(const std::string& name) {
    if (const std::string* path = _path_of(name)) {
        AudioMgr::get_instance().stop_event(*path, Snd::STOP_IMMEDIATE);
    }
}

void SoundEmitter::stop_event_fade(const std::string& name) {
    if (const std::string* path = _path_of(name)) {
        AudioMgr::get_instance().stop_event(*path, Snd::STOP_ALLOWFADEOUT);
    }
}

void SoundEmitter::set_event_volume(const std::string& name, float volume) {
    if (const std::string* path = _path_of(name)) {
        AudioMgr::get_instance().set_event_volume(*path, volume);
    }
}

bool SoundEmitter::is_event_playing(const std::string& name) {
    const std::string* path = _path_of(name);
    AudioMgr& audio = AudioMgr::get_instance();
    Snd::Studio::EventInstance* instance = path ? audio.find_event(*path) : nullptr;
    if (!instance) {
        return false;
    }
    // A failed query leaves "stopped", never an unset state.
    Snd::PlaybackState state = Snd::PLAYBACK_STOPPED;
    audio._error_check(instance->getPlaybackState(&state));
    return state == Snd::PLAYBACK_PLAYING;
}

// Goes from name to path, instance, description and parameter. _error_check answers true on
// failure, hence the negations, and && keeps an unfilled description from being queried. The
// parameter in the lookup is meaningful only when this returns true.
bool SoundEmitter::_find_parameter(const std::string& name, const std::string& parameter, Lookup& lookup) {
    const std::string* path = _path_of(name);
    AudioMgr& audio = AudioMgr::get_instance();
    lookup.m_instance = path ? audio.find_event(*path) : nullptr;
    if (!lookup.m_instance) {
        return false;
    }
    Snd::Studio::EventDescription description;
    return !audio._error_check(lookup.m_instance->getDescription(&description)) &&
           !audio._error_check(description.getParameterDescriptionByName(parameter.c_str(), &lookup.m_parameter));
}

void SoundEmitter::set_event_parameter(const std::string& name, const std::string& parameter, float value) {
    Lookup lookup;
    if (_find_parameter(name, parameter, lookup)) {
        AudioMgr::get_instance()._error_check(lookup.m_instance->setParameterByID(lookup.m_parameter.m_id, value, false));
    }
}

float SoundEmitter::get_event_parameter(const std::string& name, const std::string& parameter) {
    Lookup lookup;
    if (!_find_parameter(name, parameter, lookup)) {
        return 0.0f;
    }
    float value = 0.0f;
    float finalValue = 0.0f;
    if (AudioMgr::get_instance()._error_check(
            lookup.m_instance->getParameterByID(lookup.m_parameter.m_id, &value, &finalValue))) {
        return 0.0f;
    }
    // The query fills two values, and the second one is the answer given to scripts.
    return finalValue;
}

void SoundEmitter::set_event_paused(const std::string& name, bool paused) {
    if (const std::string* path = _path_of(name)) {
        AudioMgr::get_instance().set_event_paused(*path, paused);
    }
}

void SoundEmitter::set_bus_volume(const std::string& bus, float volume) {
    AudioMgr::get_instance().set_bus_volume(bus, volume);
}

float SoundEmitter::get_bus_volume(const std::string& bus) { return AudioMgr::get_instance().get_bus_volume(bus); }

bool SoundEmitter::set_bus_paused(const std::string& bus, bool paused) {
    return AudioMgr::get_instance().set_bus_paused(bus, paused);
}

bool SoundEmitter::rename_event(const std::string& from, const std::string& to) {
    const auto it = m_events.find(from);
    // Renaming a name to itself passes this test and succeeds, leaving the table as it was. With
    // "Jump" and "Land" mapped, Jump to Land is refused and Jump to Hop moves the path.
    if (it == m_events.end() || (from != to && m_events.count(to))) {
        return false;
    }
    // Copied before the erase, which destroys the string the iterator refers to.
    const std::string path = it->second;
    m_events.erase(it);
    m_events[to] = path;
    return true;
}

