// Every level and archetype of the game, read and written by the engine: each loads without a warning or an
// error (so every texture and script it names exists), comes back unchanged when saved again, and is byte for
// byte what the engine's writer makes of it. Also the rules the game's scripts and console commands rely on.
#include "Graphics/GLTestContext.h"

#include "Audio/AudioMgr.h"
#include "Core/JsonWriter.h"
#include "Core/LevelMgr.h"
#include "Core/Log.h"
#include "Core/Object.h"
#include "Core/ObjectMgr.h"
#include "Core/Space.h"
#include "Graphics/SkeletonData.h"
#include "Physics/RigidBody.h"
#include "Physics/Trampoline.h"
#include "Scripting/Behavior.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

// Stems of the ".json" files in a folder, sorted.
std::vector<std::string> names_in(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() == ".json") {
            names.push_back(entry.path().stem().string());
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Full precision: the files hold the shortest digits that read back exactly, and only an exact reading gives
// those digits back.
rapidjson::Document parse(const std::string& text) {
    rapidjson::Document document;
    document.Parse<rapidjson::kParseFullPrecisionFlag>(text.c_str(), text.size());
    return document;
}

// The same document: arrays in order, numbers of the same kind and value, object members in any order. Member
// order is not the file's business: components follow their type ids and script properties Lua's table order,
// and both are fixed only within one run of the program.
bool same_json(const rapidjson::Value& a, const rapidjson::Value& b, std::string& where) {
    if (a.GetType() != b.GetType()) {
        return false;
    }
    if (a.IsNumber()) {
        return a.IsDouble() == b.IsDouble() && a.GetDouble() == b.GetDouble();
    }
    if (a.IsArray()) {
        if (a.Size() != b.Size()) {
            return false;
        }
        for (rapidjson::SizeType i = 0; i < a.Size(); ++i) {
            if (!same_json(a[i], b[i], where)) {
                where = "[" + std::to_string(i) + "]" + where;
                return false;
            }
        }
        return true;
    }
    if (a.IsObject()) {
        if (a.MemberCount() != b.MemberCount()) {
            return false;
        }
        for (const auto& member : a.GetObject()) {
            const auto other = b.FindMember(member.name);
            if (other == b.MemberEnd() || !same_json(member.value, other->value, where)) {
                where = "." + std::string(member.name.GetString()) + where;
                return false;
            }
        }
        return true;
    }
    return a == b;
}

// Points the level manager's files at another folder for one save.
class DataFolderScope {
public:
    explicit DataFolderScope(const std::string& folder) { LevelMgr::set_data_folder(folder); }
    ~DataFolderScope() { LevelMgr::set_data_folder("Data"); }
};

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\n";
    }
    return text;
}

class LevelWalkGLTest : public gl_test::GLTest {
protected:
    // The file in the repository against what the engine wrote: the writer's own layout, and the same content.
    static void expect_written_back(const std::filesystem::path& original, const std::filesystem::path& written) {
        const std::string text = read_file(original);
        const rapidjson::Document kept = parse(text);
        ASSERT_FALSE(kept.HasParseError()) << original;
        std::string layout;
        ASSERT_TRUE(write_pretty_json(kept, layout));
        EXPECT_EQ(text, layout) << original << " is not in the writer's layout";
        const rapidjson::Document saved = parse(read_file(written));
        std::string where;
        EXPECT_TRUE(same_json(kept, saved, where)) << original << " changes when saved, at " << where;
    }

    static void expect_quiet(const LogCapture& log) {
        EXPECT_EQ(log.count(LOG_LEVEL_WARNING), 0u) << joined(log.lines(LOG_LEVEL_WARNING));
        EXPECT_EQ(log.count(LOG_LEVEL_ERROR), 0u) << joined(log.lines(LOG_LEVEL_ERROR));
    }

    const std::vector<std::string> m_levels = names_in("Data/Levels");
};

TEST_F(LevelWalkGLTest, EveryLevelLoadsQuietlyAndSavesBackUnchanged) {
    const TempFolder out;
    for (const std::string& name : m_levels) {
        SCOPED_TRACE(name);
        const LogCapture log;
        Space space("Walk");
        space.get_level_mgr()->load(false, name);
        space.update(0.0f);
        ASSERT_EQ(space.get_level_mgr()->get_current_level(), name);
        {
            const DataFolderScope scope(out.path().string());
            ASSERT_TRUE(space.get_level_mgr()->save(name));
        }
        expect_quiet(log);
        expect_written_back("Data/Levels/" + name + ".json", out.path() / "Levels" / (name + ".json"));
    }
}

TEST_F(LevelWalkGLTest, EveryArchetypeLoadsQuietlyAndSavesBackUnchanged) {
    const TempFolder out;
    const std::vector<std::string> archetypes = names_in("Data/Archetypes");
    EXPECT_FALSE(archetypes.empty());
    Space space("Walk");
    for (const std::string& name : archetypes) {
        SCOPED_TRACE(name);
        const LogCapture log;
        ASSERT_TRUE(space.get_level_mgr()->load_archetype(name));
        const std::shared_ptr<Object> archetype = space.get_object_mgr()->get_archetype(name);
        ASSERT_NE(archetype, nullptr);
        EXPECT_EQ(archetype->get_name(), name) << "the file's \"Name\" differs from its file name";
        {
            const DataFolderScope scope(out.path().string());
            ASSERT_TRUE(LevelMgr::save_archetype(archetype));
        }
        expect_quiet(log);
        expect_written_back("Data/Archetypes/" + name + ".json", out.path() / "Archetypes" / (name + ".json"));
    }
}

// Every skeleton export below Assets ("<name>/export/<name>.json" with its atlas and page) reads quietly.
TEST_F(LevelWalkGLTest, EverySkeletonExportLoadsQuietly) {
    int exports = 0;
    for (const auto& entry : std::filesystem::directory_iterator("Assets")) {
        const std::string name = entry.path().filename().string();
        if (!std::filesystem::exists(entry.path() / "export" / (name + ".json"))) {
            continue;
        }
        SCOPED_TRACE(name);
        ++exports;
        const LogCapture log;
        EXPECT_NE(SkeletonData::get_instance(name), nullptr);
        expect_quiet(log);
    }
    EXPECT_GE(exports, 1);
}

// "GUIDs.txt" and the banks it names load quietly, and every bank and event it lists is there afterwards.
TEST_F(LevelWalkGLTest, TheAudioListAndItsBanksLoadQuietly) {
    AudioMgr& audio = AudioMgr::get_instance();
    const LogCapture log;
    audio.reset();
    audio.parseGUID();
    expect_quiet(log);
    std::ifstream list("Assets/Audio/GUIDs.txt");
    int events = 0;
    for (std::string line; std::getline(list, line);) {
        const std::string path = line.substr(line.find(' ') + 1);
        if (path.starts_with("event:/")) {
            ++events;
            EXPECT_NE(audio.find_event(path), nullptr) << path;
        } else if (path.starts_with("bank:/")) {
            EXPECT_TRUE(audio.get_banks().count(path.substr(6))) << path;
        }
    }
    EXPECT_GE(events, 10);
}

// "Auto Stop Events" stops every event the game plays, music included, when its emitter is disabled: only the
// object that owns a level's music may have it, one per level, or a pickup taken or a menu closed would
// silence the level.
TEST_F(LevelWalkGLTest, OnlyTheMusicOwnerStopsEvents) {
    const auto auto_stops = [](const rapidjson::Value& object) {
        const auto emitter = object.FindMember("SoundEmitter");
        return emitter != object.MemberEnd() && emitter->value.HasMember("Auto Stop Events") &&
               emitter->value["Auto Stop Events"].GetBool();
    };
    const auto plays_music = [](const rapidjson::Value& object) {
        for (const rapidjson::Value& event : object["SoundEmitter"]["Events"].GetArray()) {
            if (std::string(event["FMOD Event"].GetString()).starts_with("event:/Music/")) {
                return true;
            }
        }
        return false;
    };
    int owners = 0;
    for (const std::string& name : m_levels) {
        const rapidjson::Document level = parse(read_file("Data/Levels/" + name + ".json"));
        int stoppers = 0;
        for (const rapidjson::Value& entry : level.GetArray()) {
            if (auto_stops(entry)) {
                ++stoppers;
                EXPECT_TRUE(plays_music(entry)) << name << ": " << entry["Name"].GetString();
            }
        }
        EXPECT_LE(stoppers, 1) << name;
        owners += stoppers;
    }
    for (const std::string& name : names_in("Data/Archetypes")) {
        EXPECT_FALSE(auto_stops(parse(read_file("Data/Archetypes/" + name + ".json")))) << name;
    }
    EXPECT_GE(owners, 5) << "the menu, each game level and the end own their music";
}

// The engine and the game's scripts ask for these by name: at start-up, behind the loading screen, on Escape,
// from the console and for the HUD.
TEST_F(LevelWalkGLTest, LevelsTheEngineRequestsExist) {
    for (const char* name : {"VellicorLogo", "load_screen", "PauseLevel", "new_end_level", "HUD", "MainMenu"}) {
        EXPECT_NE(std::find(m_levels.begin(), m_levels.end(), name), m_levels.end()) << name;
    }
}

// A script property that names a level (p_NextLevel, p_FirstLevel) names one that exists.
TEST_F(LevelWalkGLTest, LevelsNamedByScriptsExist) {
    const std::set<std::string> known(m_levels.begin(), m_levels.end());
    int named = 0;
    for (const std::string& name : m_levels) {
        const rapidjson::Document level = parse(read_file("Data/Levels/" + name + ".json"));
        for (const rapidjson::Value& entry : level.GetArray()) {
            const auto behavior = entry.FindMember("Behavior");
            if (behavior == entry.MemberEnd() || !behavior->value.HasMember("BehaviorScripts")) {
                continue;
            }
            for (const auto& script : behavior->value["BehaviorScripts"].GetObject()) {
                for (const auto& property : script.value.GetObject()) {
                    const std::string key = property.name.GetString();
                    if (key.ends_with("Level") && property.value.IsString()) {
                        ++named;
                        EXPECT_TRUE(known.count(property.value.GetString()))
                            << name << ": " << script.name.GetString() << "." << key << " names the missing level '"
                            << property.value.GetString() << "'";
                    }
                }
            }
        }
    }
    EXPECT_GE(named, 3) << "the logo, each game level and the end lead on to another level";
}

// What the Escape table and the console's god, heal, hurt and skip look for in a level with a player; and a
// trampoline must update before the bodies it throws, while their old velocity is still the landing one.
TEST_F(LevelWalkGLTest, GameLevelsHoldWhatTheEngineAndTheirScriptsNeed) {
    int gameLevels = 0;
    for (const std::string& name : m_levels) {
        SCOPED_TRACE(name);
        Space space("Walk");
        space.get_level_mgr()->load(false, name);
        space.update(0.0f);
        const ObjectMgr& objects = *space.get_object_mgr();
        const std::shared_ptr<Object> player = objects.find_by_name("Player");
        if (!player) {
            continue;
        }
        ++gameLevels;
        const auto behavior_of = [&](const char* object, const char* script) {
            const std::shared_ptr<Object> found = objects.find_by_name(object);
            const auto* b = found ? found->get_component<Behavior>() : nullptr;
            return b && b->has_script(script);
        };
        EXPECT_TRUE(behavior_of("Player", "PlayerHealth"));
        EXPECT_TRUE(behavior_of("Player", "PlayerMovement"));
        EXPECT_TRUE(behavior_of("LevelLoader", "LevelLoader"));
        EXPECT_TRUE(player->has_component<RigidBody>());

        bool bodySeen = false;
        for (const std::shared_ptr<Object>& object : objects.get_objects()) {
            bodySeen = bodySeen || object->has_component<RigidBody>();
            EXPECT_FALSE(bodySeen && object->has_component<Trampoline>())
                << "a trampoline after a body: " << object->get_name();
        }
    }
    EXPECT_GE(gameLevels, 2);
}

} // namespace
