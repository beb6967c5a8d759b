/*
 * Moves levels and archetypes between JSON files and one space. Loading a level takes three steps:
 * load only notes the request, _load reads the file and fills the space, and _call_on_loaded then
 * runs the callback, also after a failed read. Archetypes and saves are handled at once. Every
 * path is built from the data folder and a name that is_plain_name has accepted, and every write
 * goes through _write_document.
 */
#include "Core/LevelMgr.h"

#include "Core/AtomicFile.h"
#include "Core/CameraSeam.h"
#include "Core/JsonReader.h"
#include "Core/JsonWriter.h"
#include "Core/Log.h"
#include "Core/Object.h"
#include "Core/ObjectMgr.h"
#include "Core/Space.h"
#include "Core/Timer.h"

#include <filesystem>

// LoadingScope sets both for the time one file's objects are being read, so code called from there
// can tell which space they belong to and whether they form an archetype.
Space* g_spaceBeingLoaded = nullptr;
bool g_loadingArchetype = false;

namespace {

// Built on first use, so it is ready even if another file's global asks for a path during
// start-up.
std::string& data_folder() {
    static std::string folder = "Data";
    return folder;
}

// Sets the loading globals for one file and restores them after: an archetype may be read during a level.
class LoadingScope {
public:
    LoadingScope(Space* space, bool archetype) {
        g_spaceBeingLoaded = space;
        g_loadingArchetype = archetype;
    }
    ~LoadingScope() {
        g_spaceBeingLoaded = m_space;
        g_loadingArchetype = m_archetype;
    }

private:
    // These initialisers run before the constructor's body, so they catch the outer values before
    // the body overwrites them. Nested scopes therefore unwind in order: an archetype read during
    // a level hands back the level's space and false.
    Space* const m_space = g_spaceBeingLoaded;
    const bool m_archetype = g_loadingArchetype;
};

struct PhysicsKey {
    const char* m_key;
    // A pointer to member, so that reading and writing share one table and cannot disagree on a
    // key.
    float Space::*m_field;
};

// In the order they are written.
const PhysicsKey PHYSICS_KEYS[] = {
    {"Terminal Velocity", &Space::m_terminalVelocity},
    {"Gravity", &Space::m_gravity},
    {"Friction", &Space::m_friction},
    {"Drag", &Space::m_drag},
    {"Air Density", &Space::m_airDensity},
    {"Drag Coefficient", &Space::m_dragCoefficient},
};

const char PHYSICS_TYPE[] = "Physics Config";

// The element must be a JSON object, since FindMember requires one; _read_objects checks that
// first.
bool is_physics_entry(const rapidjson::Value& element) {
    const auto type = element.FindMember("Type");
    return type != element.MemberEnd() && type->value.IsString() && type->value == PHYSICS_TYPE;
}

} // namespace

LevelMgr::LevelMgr(Space* owner) : m_space(owner) {}

void LevelMgr::load(bool enable, const std::string& name, LoadedCallback onLoaded) {
    // An empty name is let through: it asks for no level, and _load then reads no file.
    if (!name.empty() && !is_plain_name(name)) {
        LOG_ERROR("Cannot load level \"", name, "\": a level name is a plain file name");
        return;
    }
    m_requestedLevel = name;
    m_enableOnLoad = enable;
    // One request is held at a time. A second call before _load replaces the name, the enable flag
    // and the callback of the first.
    m_pending = 1;
    m_onLoaded = std::move(onLoaded);
}

void LevelMgr::_load() {
    // 1. The names move on and the callback becomes due, whether or not the file can be read.
    m_previousLevel = m_currentLevel;
    // With "A" current and "B" requested, the previous level becomes "A" and the current one "B",
    // even when B's file turns out to be missing.
    m_currentLevel = m_requestedLevel;
    m_pending = 0;
    m_loaded = 1;
    if (m_requestedLevel.empty()) {
        return;
    }
    // 2. Read and parse the whole file.
    const Timer timer;
    const std::string path = get_level_path(m_requestedLevel);
    std::string text;
    if (!read_text_file(path, text)) {
        LOG_ERROR("Failed to open level file: ", m_requestedLevel);
        return;
    }
    rapidjson::Document document;
    if (!parse_json_document(text, path, document)) {
        return;
    }
    if (!document.IsArray()) {
        LOG_ERROR("Level file \"", path, "\" does not hold a JSON array; nothing was loaded");
        return;
    }
    // 3. Objects join initialised; enabling them all afterwards lets every object see the whole level.
    {
        // The scope closes before the components are enabled, so whatever they do then no longer
        // counts as loading.
        const LoadingScope scope(m_space, false);
        _read_objects(document);
    }
    if (m_enableOnLoad) {
        // A copy of the list, whose shared pointers keep the objects alive: a component may add or
        // remove objects while it is being enabled without upsetting this loop.
        const ObjectMgr::ObjectList objects = m_space->get_object_mgr()->get_objects();
        for (const std::shared_ptr<Object>& object : objects) {
            for (const auto& [id, component] : object->get_components()) {
                component->set_enabled(true);
            }
        }
    }
    // 4. The camera starts centred on the new level.
    if (const auto& centre = get_camera_seam().m_centreCurrent) {
        centre();
    }
    LOG_INFO("Level \"", m_currentLevel, "\" was loaded (", timer.elapsed(), "s)");
}

void LevelMgr::_call_on_loaded() {
    // Taken out before the call, so that a load requested by the callback keeps its own callback.
    const LoadedCallback callback = std::move(m_onLoaded);
    // A moved-from callback may still hold something, so it is emptied explicitly. Both members
    // are reset before the call because load, called from the callback, sets m_onLoaded anew.
    m_onLoaded = nullptr;
    m_loaded = 0;
    if (callback) {
        callback(*this);
    }
}

bool LevelMgr::save(const std::string& name, const BeforeReplace& beforeReplace) {
    if (!is_plain_name(name)) {
        LOG_ERROR("Cannot save level \"", name, "\": a level name is a plain file name");
        return false;
    }
    const Timer timer;
    _ensure_directories();
    rapidjson::Document document(rapidjson::kArrayType);
    // The physics entry goes first, so a later load applies it before it reads any object.
    _write_physics(document, document.GetAllocator());
    const ObjectMgr::ObjectList objects = m_space->get_object_mgr()->get_objects();
    for (const std::shared_ptr<Object>& object : objects) {
        // Only objects without a parent get an entry of their own; children are stored inside
        // their parent's, and listing them here too would load them twice.
        if (!object->get_parent()) {
            rapidjson::Value value(rapidjson::kObjectType);
            object->save(value, document.GetAllocator());
            document.PushBack(value, document.GetAllocator());
        }
    }
    if (!_write_document(document, get_level_path(name), "level", beforeReplace)) {
        return false;
    }
    // The names change only once the file is written, so a failed save leaves the space with the
    // level it had. m_previousLevel is not touched.
    m_currentLevel = name;
    m_requestedLevel = name;
    LOG_INFO("Level \"", name, "\" was saved (", timer.elapsed(), "s)");
    return true;
}

bool LevelMgr::load_archetype(const std::string& name) {
    if (!is_plain_name(name)) {
        LOG_ERROR("Failed to open archetype file: ", name, " (an archetype name is a plain file name)");
        return false;
    }
    const std::string path = get_archetype_path(name);
    std::string text;
    if (!read_text_file(path, text)) {
        LOG_ERROR("Failed to open archetype file: ", name);
        return false;
    }
    rapidjson::Document document;
    if (!parse_json_document(text, path, document)) {
        return false;
    }
    if (!document.IsObject()) {
        LOG_ERROR("Archetype file \"", path, "\" does not hold a JSON object; nothing was loaded");
        return false;
    }
    {
        // The object is built and loaded with g_loadingArchetype true, then handed to the
        // archetypes rather than to the space's list of live objects.
        const LoadingScope scope(m_space, true);
        const auto archetype = std::make_shared<Object>(name);
        archetype->load(document);
        m_space->get_object_mgr()->add_archetype(archetype);
    }
    LOG_INFO("Archetype \"", name, "\" was loaded");
    return true;
}

bool LevelMgr::save_archetype(const std::shared_ptr<Object>& object) {
    // A null object is refused without a log line, unlike the failures below.
    if (!object) {
        return false;
    }
    if (!is_plain_name(object->get_name())) {
        LOG_ERROR("Cannot save archetype \"", object->get_name(),
                  "\": an archetype name is a plain file name");
        return false;
    }
    _ensure_directories();
    rapidjson::Document document(rapidjson::kObjectType);
    object->save(document, document.GetAllocator());
    if (!_write_document(document, get_archetype_path(object->get_name()), "archetype")) {
        return false;
    }
    LOG_INFO("Archetype \"", object->get_name(), "\" was saved");
    return true;
}

// Called on the manager of the space that has finished loading: that space is shown and unpaused,
// and the HUD space goes back to what it held before. If the HUD went from "Play" to "Wait",
// "Play" is its previous level and is requested again; if it held nothing before, it is emptied.
// Called on the HUD's own manager, it does nothing.
void LevelMgr::finish_load_screen(Space& hudSpace) {
    if (m_space == &hudSpace) {
        return;
    }
    m_space->enable_rendering();
    m_space->set_paused(false);
    LevelMgr& hud = *hudSpace.get_level_mgr();
    if (hud.m_previousLevel.empty()) {
        hudSpace.get_object_mgr()->clear();
        // Clearing the objects leaves the level names behind, so they are dropped separately.
        hud.forget_level();
    } else {
        hud.load(true, hud.m_previousLevel);
    }
}

void LevelMgr::forget_level() {
    m_currentLevel.clear();
    m_requestedLevel.clear();
}

void LevelMgr::set_data_folder(const std::string& folder) {
    // Paths are built afresh on each call, so the change holds from the next one on. The folder is
    // given without a closing slash, as the path functions add their own.
    data_folder() = folder;
}

const std::string& LevelMgr::get_data_folder() {
    return data_folder();
}

std::string LevelMgr::get_level_path(const std::string& name) {
    return data_folder() + "/Levels/" + name + ".json";
}

std::string LevelMgr::get_archetype_path(const std::string& name) {
    return data_folder() + "/Archetypes/" + name + ".json";
}

// Keeps a name inside its folder: "a/b", "..", and "C:x" are refused, while "Level 1" passes.
bool LevelMgr::is_plain_name(const std::string& name) {
    if (name.empty() || name == "." || name == "..") {
        return false;
    }
    for (const char c : name) {
        // The cast matters where char is signed: the UTF-8 byte 0xC3 would be -61, below 0x20, and
        // accented names would be refused as control characters.
        if (c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20) {
            return false;
        }
    }
    return true;
}

void LevelMgr::_ensure_directories() {
    for (const char* sub : {"/Levels", "/Archetypes"}) {
        const std::filesystem::path folder = data_folder() + sub;
        std::error_code error;
        if (std::filesystem::is_directory(folder, error)) {
            continue;
        }
        // Reached when the path is absent or is not a folder. A plain file standing there is
        // removed to make room; an absent path is no error. The error of this call is overwritten
        // by the next, so only a failed creation is logged.
        std::filesystem::remove(folder, error);
        std::filesystem::create_directories(folder, error);
        if (error) {
            LOG_ERROR("Cannot create the folder \"", folder.string(), "\": ", error.message());
        }
    }
}

bool LevelMgr::_write_document(const rapidjson::Value& value, const std::string& path, const char* what,
                               const BeforeReplace& beforeReplace) {
    // Text first: a value JSON cannot hold (an infinite or NaN number) then fails before any file is touched.
    std::string text;
    if (!write_pretty_json(value, text)) {
        LOG_ERROR("Failed to write \"", path, "\": the ", what, " holds a number JSON cannot store");
        return false;
    }
    std::string error;
    if (!write_file_atomic(path, text, error, beforeReplace)) {
        LOG_ERROR("Failed to open \"", path, "\" to save ", what, " to. (", error, ")");
        return false;
    }
    return true;
}

void LevelMgr::_read_physics(const rapidjson::Value& entry) const {
    for (const PhysicsKey& key : PHYSICS_KEYS) {
        const auto member = entry.FindMember(key.m_key);
        if (member == entry.MemberEnd()) {
            continue;
        }
        // Writes straight into the space's field. A value that is no number, or is too big for a
        // float, leaves the field as it was, as does a key that is absent.
        if (!json_to_float(member->value, m_space->*key.m_field)) {
            LOG_WARNING("Invalid/No value for '", key.m_key, "' on object: '", PHYSICS_TYPE, "'");
        }
    }
}

void LevelMgr::_write_physics(rapidjson::Value& array, rapidjson::Document::AllocatorType& allocator) const {
    rapidjson::Value entry(rapidjson::kObjectType);
    // StringRef stores the pointer without copying the text, which works because this name and the
    // table's keys are constants that outlive the document.
    entry.AddMember("Type", rapidjson::StringRef(PHYSICS_TYPE), allocator);
    for (const PhysicsKey& key : PHYSICS_KEYS) {
        // Widening to double is exact, so the value reads back as the same float, though with more
        // digits: 0.1f is written as 0.10000000149011612.
        entry.AddMember(rapidjson::StringRef(key.m_key), static_cast<double>(m_space->*key.m_field),
                        allocator);
    }
    array.PushBack(entry, allocator);
}

void LevelMgr::_read_objects(const rapidjson::Value& level) {
    ObjectMgr& objects = *m_space->get_object_mgr();
    // An estimate: the size also counts physics and skipped entries, and leaves out nested
    // children.
    objects.reserve(level.Size());
    for (const rapidjson::Value& element : level.GetArray()) {
        if (!element.IsObject()) {
            LOG_WARNING("Level \"", m_currentLevel,
                        "\" holds an entry that is no JSON object; it is skipped");
            continue;
        }
        if (is_physics_entry(element)) {
            // Entries are applied in file order, so where two physics entries share a key the
            // later one wins.
            _read_physics(element);
            continue;
        }
        const auto name = element.FindMember("Name");
        if (name == element.MemberEnd() || !name->value.IsString()) {
            // Only a warning: the object is still created, starting with an empty name, and joins
            // the space.
            LOG_WARNING("Invalid/No value for 'Name' on an object of level \"", m_currentLevel, "\"");
        }
        const auto object = std::make_shared<Object>(std::string());
        object->load(element);
        objects.append_object(false, object);
        // Its depth, and its children's, now that they are parented: as an insertion would have found it.
        objects._key_appended();
    }
    // One stable sort in place of a search per object: equal depths keep the order in which the objects were
    // read.
    objects._sort_objects();
}
