/*
 * Saves and loads levels and archetypes in a private data folder and checks the written bytes, the
 * objects in the Space, the level names and the log. A level load is a request that the next
 * update of the Space serves, while saves and archetype loads act at once; the fixture's load
 * joins request and update. Tests share nothing through the fixture, which is built anew for each,
 * but ProbeA::s_onInit is static and has to be reset by the test that sets it. Several tests
 * damage or block files on purpose and then check that the older content and names are still
 * there.
 */
#include "Core/LevelMgr.h"
#include "Core/Log.h"
#include "Core/Object.h"
#include "Core/ObjectMgr.h"
#include "Core/Space.h"
#include "Core/Transform.h"
#include "FixtureData.h"
#include "TestComponents.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// Long decimals are floats widened to double: 0.1f prints as 0.10000000149011612. The text is
// compared byte by byte, so its indentation counts, and so does the missing newline after the last
// bracket.
const char kDefaultPhysicsLevel[] = R"([
    {
        "Type": "Physics Config",
        "Terminal Velocity": 600.0,
        "Gravity": 400.0,
        "Friction": 1.75,
        "Drag": 0.10000000149011612,
        "Air Density": 1.2929999828338623,
        "Drag Coefficient": 0.04699999839067459
    }
])";

// Members are built in the order log, data, space and destroyed in reverse, so the Space finds its
// data folder while it lives and lines logged during its destruction still go to a capture.
class LevelMgrTest : public testing::Test {
protected:
    // Requests the level and runs the update that serves it.
    void load(Space& space, const std::string& name, bool enable = true) {
        space.get_level_mgr()->load(enable, name);
        space.update(0.016f);
    }
    // Null when no object has the name. The raw pointer does not keep the object alive, so it must
    // not be used after a later load has replaced the level.
    Object* find(Space& space, const std::string& name) {
        return space.get_object_mgr()->find_by_name(name).get();
    }

    // Replaces the capture with a fresh one; some capture always holds the console, so no line is left over.
    LogCapture& fresh_log() { return m_log.emplace(); }

    // An optional, so that fresh_log can destroy the old capture and build a new one in place. A
    // reference from an earlier fresh_log call is no longer valid after that.
    std::optional<LogCapture> m_log{std::in_place};
    FixtureData m_data;
    Space m_space{"Game"};
};

} // namespace

TEST_F(LevelMgrTest, PhysicsEntryReadWholeOrInPart) {
    LogCapture& log = fresh_log();
    load(m_space, "PhysicsWhole");
    // Six different values, so that two keys read into each other's fields would show.
    EXPECT_EQ(m_space.m_terminalVelocity, 1.0f);
    EXPECT_EQ(m_space.m_gravity, 2.0f);
    EXPECT_EQ(m_space.m_friction, 3.0f);
    EXPECT_EQ(m_space.m_drag, 4.0f);
    EXPECT_EQ(m_space.m_airDensity, 5.0f);
    EXPECT_EQ(m_space.m_dragCoefficient, 6.5f);

    // Only "Gravity", after an object: the other five keep what they had.
    load(m_space, "PhysicsPartial");
    // 12.5 replaces the 2 of the first level, while 1 and 6.5 are still the values of that first
    // level and not the defaults.
    EXPECT_EQ(m_space.m_gravity, 12.5f);
    EXPECT_EQ(m_space.m_terminalVelocity, 1.0f);
    EXPECT_EQ(m_space.m_dragCoefficient, 6.5f);
    EXPECT_NE(find(m_space, "before"), nullptr);
    EXPECT_NE(find(m_space, "typed"), nullptr) << "another \"Type\" is an object";
    EXPECT_TRUE(log.contains("Level \"PhysicsPartial\" was loaded ("));
}

TEST_F(LevelMgrTest, DefaultPhysicsAreWrittenByteExact) {
    LogCapture& log = fresh_log();
    // Nothing was loaded or added, so the physics entry is the file's whole content.
    ASSERT_TRUE(m_space.get_level_mgr()->save("Empty"));
    EXPECT_EQ(read_file(m_data.level("Empty")), kDefaultPhysicsLevel);
    // A successful save makes the saved name the current level, with no load or update.
    EXPECT_EQ(m_space.get_level_mgr()->get_current_level(), "Empty");
    EXPECT_TRUE(log.contains("Level \"Empty\" was saved ("));
}

TEST_F(LevelMgrTest, SaveLoadSaveGivesTheSameFile) {
    load(m_space, "Family");
    const std::shared_ptr<Object> lamp = m_space.get_object_mgr()->get_archetype("Lamp");
    ASSERT_NE(lamp, nullptr);
    // Both copies are placed at z = 1, which gives the saved level a tie in depth that reloading
    // has to keep in order.
    for (float x : {3.0f, -3.0f}) {
        const std::shared_ptr<Object> instance = lamp->clone();
        instance->get_component<Transform>()->set_position({x, 0.0f, 1.0f});
        m_space.get_object_mgr()->add_object(true, instance);
        EXPECT_TRUE(instance->get_children().empty()) << "copies get no saved children";
    }
    ASSERT_TRUE(m_space.get_level_mgr()->save("Saved"));
    // The first save is the reference, not the Family file, because the two lamps were added after
    // loading.
    const std::string first = read_file(m_data.level("Saved"));

    // A separate Space, so that nothing but the file can have carried the objects and physics
    // values over.
    Space reloaded("Game");
    load(reloaded, "Saved");
    ASSERT_TRUE(reloaded.get_level_mgr()->save("Resaved"));
    EXPECT_EQ(read_file(m_data.level("Resaved")), first);

    Object* parent = find(reloaded, "parent");
    ASSERT_NE(parent, nullptr);
    ASSERT_EQ(parent->get_children().size(), 2u);
    EXPECT_EQ(parent->get_children()[0]->get_name(), "child");
    EXPECT_EQ(find(reloaded, "grandchild")->get_parent()->get_name(), "child");
    EXPECT_EQ(find(reloaded, "grandchild")->get_component<ProbeA>()->m_value, 4);
    EXPECT_FLOAT_EQ(find(reloaded, "child")->get_component<Transform>()->get_world_position().z, 0.5f);
    EXPECT_EQ(reloaded.m_gravity, 300.0f);
    EXPECT_TRUE(find(reloaded, "front")->get_component<ProbeA>()->is_enabled());
    // Roots in depth order; the object without a Transform keeps its place at the end.
    std::vector<std::string> roots;
    // The object list holds children beside the roots, so objects with a parent are skipped before
    // the order is compared.
    for (const auto& object : reloaded.get_object_mgr()->get_objects()) {
        if (!object->get_parent()) {
            roots.push_back(object->get_name());
        }
    }
    EXPECT_EQ(roots, (std::vector<std::string>{"back", "parent", "same depth", "Lamp", "Lamp", "front",
                                               "no transform"}));
}

TEST_F(LevelMgrTest, ArchetypeWithChildrenSavesBackIdentically) {
    LogCapture& log = fresh_log();
    // Read before the file is deleted further down. With the old file gone, the final comparison
    // can only succeed on what save_archetype wrote.
    const std::string original = read_file(m_data.archetype("Lamp"));
    // No update is needed: the archetype can be fetched as soon as this call returns.
    ASSERT_TRUE(m_space.get_level_mgr()->load_archetype("Lamp"));
    const std::shared_ptr<Object> lamp = m_space.get_object_mgr()->get_archetype("Lamp");
    ASSERT_NE(lamp, nullptr);
    EXPECT_TRUE(m_space.get_object_mgr()->get_objects().empty()) << "archetype children join no object list";
    ASSERT_EQ(lamp->get_children().size(), 2u);
    EXPECT_EQ(lamp->get_children()[0]->get_children()[0]->get_name(), "Filament");
    EXPECT_TRUE(log.contains("Archetype \"Lamp\" was loaded"));

    std::filesystem::remove(m_data.archetype("Lamp"));
    ASSERT_TRUE(LevelMgr::save_archetype(lamp));
    EXPECT_EQ(read_file(m_data.archetype("Lamp")), original);
    EXPECT_TRUE(log.contains("Archetype \"Lamp\" was saved"));

    // An archetype named differently inside its file stays unknown under the asked name, without a re-read.
    EXPECT_EQ(m_space.get_object_mgr()->get_archetype("Renamed"), nullptr);
    std::filesystem::remove(m_data.archetype("Renamed"));
    EXPECT_EQ(m_space.get_object_mgr()->get_archetype("Renamed"), nullptr);
    // The file asked for as "Renamed" was stored under the name written inside it.
    EXPECT_NE(m_space.get_object_mgr()->get_archetype("Other Name"), nullptr);
    EXPECT_EQ(m_space.get_object_mgr()->get_archetype("Missing"), nullptr);
    EXPECT_TRUE(log.contains("Failed to open archetype file: Missing"));

    // Destroying the archetype frees its children with it.
    m_space.shutdown();
}

TEST_F(LevelMgrTest, MalformedFilesAreReportedAndSkipped) {
    struct MalformedCase {
        const char* name;
        const char* text;
        // The log level at which the message is expected: ERROR when the file as a whole cannot be
        // used, WARNING when just a part of it is skipped.
        int level;
        const char* message;
        // How many objects are left. A bad file gives 0; a bad entry or value costs no more than
        // itself, so [3, {"Name": "x"}] still gives one object.
        size_t objects;
    };
    // Offset 29 in the truncated case is the length of its text: the parser got to the end and
    // found the object still open.
    const MalformedCase cases[] = {
        {"not an array", R"({"Name": "x"})", LOG_LEVEL_ERROR, "does not hold a JSON array", 0},
        {"truncated", R"([{"Name": "x", "Transform": {)", LOG_LEVEL_ERROR, "(at offset 29)", 0},
        {"empty file", "", LOG_LEVEL_ERROR, "The document is empty", 0},
        {"no Name", R"([{"Transform": {}}])", LOG_LEVEL_WARNING, "Invalid/No value for 'Name'", 1},
        {"unknown component", R"([{"Name": "x", "Wobble": {}}])", LOG_LEVEL_WARNING,
         "Unknown component 'Wobble'", 1},
        {"entry not an object", R"([3, {"Name": "x"}])", LOG_LEVEL_WARNING, "no JSON object", 1},
        {"component not an object", R"([{"Name": "x", "Transform": [1]}])", LOG_LEVEL_WARNING,
         "Invalid/No value for 'Transform' on object: 'x'", 1},
        {"short translation", R"([{"Name": "x", "Transform": {"Translation": [1, 2]}}])", LOG_LEVEL_WARNING,
         "Invalid/No value for 'Translation' on object: 'x'", 1},
        {"text scale", R"([{"Name": "x", "Transform": {"Scale": ["big", 1]}}])", LOG_LEVEL_WARNING,
         "Invalid/No value for 'Scale'", 1},
        {"children not an array", R"([{"Name": "x", "Transform": {"Children": {}}}])", LOG_LEVEL_WARNING,
         "Invalid/No value for 'Children'", 1},
        {"child not an object", R"([{"Name": "x", "Transform": {"Children": [7]}}])", LOG_LEVEL_WARNING,
         "Invalid/No value for 'Children'", 1},
        {"physics value of text", R"([{"Type": "Physics Config", "Gravity": "high"}])", LOG_LEVEL_WARNING,
         "Invalid/No value for 'Gravity'", 0},
    };
    for (const MalformedCase& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture& caseLog = fresh_log();
        write_file(m_data.level("Bad"), c.text);
        load(m_space, "Bad");
        bool found = false;
        // Looks for one line with the message among those of the level; further lines are allowed.
        for (const std::string& line : caseLog.lines(c.level)) {
            found = found || line.find(c.message) != std::string::npos;
        }
        EXPECT_TRUE(found) << "no line holding: " << c.message;
        // The Space is shared by the cases, so this also shows that the objects of the previous
        // case were removed, even when the new file could not be read.
        EXPECT_EQ(m_space.get_object_mgr()->get_objects().size(), c.objects);
        // The name changes to "Bad" even after an ERROR: the load was served, though it brought no
        // objects.
        EXPECT_EQ(m_space.get_level_mgr()->get_current_level(), "Bad");
    }
    // The gravity given as text in the last case was refused, and no other case sets one, so the
    // default 400 still stands.
    EXPECT_EQ(m_space.m_gravity, 400.0f);

    LogCapture& log = fresh_log();
    // An archetype file holds one object at its top, where a level file holds an array, so a
    // well-formed array is refused here.
    write_file(m_data.archetype("Bad"), "[1, 2]");
    EXPECT_FALSE(m_space.get_level_mgr()->load_archetype("Bad"));
    EXPECT_TRUE(log.contains("does not hold a JSON object"));
    load(m_space, "Nowhere");
    EXPECT_TRUE(log.contains("Failed to open level file: Nowhere"));
}

TEST_F(LevelMgrTest, NamesThatLeaveTheFolderAreRefused) {
    // This is the file that "../x" leads to from the Levels folder. An empty array is a valid
    // level, so following the name would load without complaint, and a save would replace the two
    // brackets with a physics entry.
    const std::filesystem::path outside = m_data.root() / "x.json";
    write_file(outside, "[]");
    LevelMgr& levels = *m_space.get_level_mgr();
    // Gives the space a level that the refused names could wrongly replace.
    levels.load(true, "Probes");
    m_space.update(0.016f);
    // Covers relative and absolute paths, a path that starts inside the folder and climbs out, a
    // backslash, a drive-like colon and a control character.
    for (const char* name : {"../x", "..", ".", "/tmp/x", "Levels/../../x", "a\\b", "C:x", "tab\tname"}) {
        SCOPED_TRACE(name);
        LogCapture& log = fresh_log();
        levels.load(true, name);
        EXPECT_FALSE(levels.is_pending());
        EXPECT_FALSE(levels.save(name));
        EXPECT_FALSE(levels.load_archetype(name));
        // One ERROR for each of the three calls: load, save and load_archetype.
        EXPECT_EQ(log.count(LOG_LEVEL_ERROR), 3u);
        EXPECT_FALSE(log.contains("was saved"));
    }
    // A request that had slipped through would be served by this update, so the checks after it
    // would find another level than "Probes" with its two objects.
    m_space.update(0.016f);
    EXPECT_EQ(levels.get_current_level(), "Probes");
    EXPECT_EQ(m_space.get_object_mgr()->get_objects().size(), 2u);
    EXPECT_EQ(read_file(outside), "[]");
    // Spaces and dots inside a name are fine, although "." and ".." alone are refused.
    EXPECT_TRUE(LevelMgr::is_plain_name("Level 1.v2"));
}

TEST_F(LevelMgrTest, AKilledSavesTemporaryFileIsGoneAfterTheNextSaveAndALinkIsNeverFollowed) {
    LevelMgr& levels = *m_space.get_level_mgr();
    load(m_space, "Probes");
    // The temporary file stands beside the level under its full name plus ".tmp", here
    // Probes.json.tmp.
    const std::string temporary = m_data.level("Probes").string() + ".tmp";
    write_file(temporary, std::string(10 << 20, '['));   // what a save killed halfway leaves
    EXPECT_TRUE(levels.save("Probes"));
    EXPECT_FALSE(std::filesystem::exists(temporary));
    const std::string saved = read_file(m_data.level("Probes"));
    EXPECT_EQ(saved.front(), '[');
    // The leftover was 10 MiB, so a result below 1 MiB shows that the old bytes were neither kept
    // nor appended to.
    EXPECT_LT(saved.size(), 1u << 20);

    // A link in its place (unpacked with a level, say) is not ours: nothing is written through it.
    TempFolder outside;
    write_file(outside.path() / "victim", "untouched");
    // The previous save removed the temporary file, which leaves the name free for the link.
    std::filesystem::create_symlink(outside.path() / "victim", temporary);
    LogCapture& log = fresh_log();
    EXPECT_FALSE(levels.save("Probes"));
    EXPECT_EQ(read_file(outside.path() / "victim"), "untouched");
    // The refused save also leaves the level itself as the last good save wrote it.
    EXPECT_EQ(read_file(m_data.level("Probes")), saved);
    EXPECT_TRUE(log.contains("is in the way and is not a file this program left"));
}

TEST_F(LevelMgrTest, FailedWriteKeepsTheOldFileAndNames) {
    LevelMgr& levels = *m_space.get_level_mgr();
    load(m_space, "Probes");
    const std::string before = read_file(m_data.level("Probes"));
    // A folder where the temporary file would go makes the write fail, even for root.
    std::filesystem::create_directory(m_data.level("Probes").string() + ".tmp");
    LogCapture& log = fresh_log();
    EXPECT_FALSE(levels.save("Probes"));
    // The second attempt must fail in the same way: the first may not have cleared the folder away
    // or touched the level.
    EXPECT_FALSE(levels.save("Probes"));
    EXPECT_EQ(read_file(m_data.level("Probes")), before);
    EXPECT_FALSE(log.contains("was saved"));
    EXPECT_TRUE(log.contains("to save level to."));

    // Nothing blocks this name, so the save succeeds and gives the failing one below a known
    // current level to keep.
    levels.save("Other");
    EXPECT_EQ(levels.get_current_level(), "Other");
    std::filesystem::create_directory(m_data.level("Probes2").string() + ".tmp");
    EXPECT_FALSE(levels.save("Probes2"));
    EXPECT_EQ(levels.get_current_level(), "Other");
    // Both names are checked, since a failed save may change neither the current level nor the
    // requested one.
    EXPECT_EQ(levels.get_requested_level(), "Other");

    // A number JSON cannot hold fails the write instead of cutting the file short.
    m_space.get_object_mgr()->get_objects()[0]->get_component<Transform>()->set_position({NAN, 0.0f, 0.0f});
    EXPECT_FALSE(levels.save("Other"));
    EXPECT_TRUE(log.contains("cannot store"));
    // The file written by the earlier successful save of "Other" is still there with its content.
    EXPECT_FALSE(read_file(m_data.level("Other")).empty());

    auto archetype = std::make_shared<Object>("Stone");
    std::filesystem::create_directory(m_data.archetype("Stone").string() + ".tmp");
    EXPECT_FALSE(LevelMgr::save_archetype(archetype));
    EXPECT_TRUE(log.contains("to save archetype to."));
}

TEST_F(LevelMgrTest, FinishLoadScreenRestoresTheHud) {
    Space hud("HUD");
    // Paused and not drawn is the state the game space is in behind the loading screen; finishing
    // has to undo both.
    m_space.set_paused(true);
    m_space.disable_rendering();
    load(hud, "Second");
    load(hud, "Probes"); // the loading screen replaced "Second"
    m_space.get_level_mgr()->finish_load_screen(hud);
    EXPECT_FALSE(m_space.is_paused());
    EXPECT_TRUE(m_space.is_rendering_enabled());
    // The HUD's former level is just requested here and would be read by the HUD's next update.
    EXPECT_TRUE(hud.get_level_mgr()->is_pending());
    EXPECT_EQ(hud.get_level_mgr()->get_requested_level(), "Second");

    // This HUD had no level before the loading screen, so there is nothing to go back to: it is
    // emptied at once, without an update, and its level name becomes empty.
    Space freshHud("HUD");
    load(freshHud, "Probes");
    m_space.get_level_mgr()->finish_load_screen(freshHud);
    EXPECT_TRUE(freshHud.get_object_mgr()->get_objects().empty());
    EXPECT_EQ(freshHud.get_level_mgr()->get_current_level(), "");

    // On the HUD's own level manager it does nothing.
    hud.set_paused(true);
    hud.get_level_mgr()->finish_load_screen(hud);
    EXPECT_TRUE(hud.is_paused());
}

TEST_F(LevelMgrTest, ALargeLevelKeepsItsDepthOrder) {
    // 10 000 objects on few depths, so most are tied: roots, children (world depth = parent + own) and objects
    // without a Transform. Each name holds its place in reading order: a parent is read after its children.
    struct Expected {
        // The place in reading order, which is also the object's name.
        int m_read;
        bool m_unplaced;
        float m_depth;
    };
    std::vector<Expected> expected;
    std::string text = "[";
    int next = 0;
    // A root with children adds three entries at once, so the total can end slightly above 10 000;
    // the checks below use the real size.
    for (int root = 0; expected.size() < 10000; ++root) {
        const auto transform = [](float z, const std::string& children = {}) {
            return "\"Transform\": {\"Translation\": [1, 2, " + std::to_string(z) + "], \"Scale\": [1, 1]" +
                   (children.empty() ? "" : ", \"Children\": [" + children + "]") + "}";
        };
        // Roots 7, 57, 107 and so on get no Transform and are expected at the end of the list.
        if (root % 50 == 7) {
            text += "{\"Name\": \"" + std::to_string(next) + "\"},";
            expected.push_back({next++, true, 0.0f});
            continue;
        }
        const float z = static_cast<float>(root % 4);
        std::string children;
        if (root % 3 == 0) {
            // Root 0 shows the numbering: its children take the names 0 and 1 at depths 0.5 and
            // -1, and the root itself, read after them, is named 2 at depth 0.
            for (const float local : {0.5f, -1.0f}) {
                children += (children.empty() ? "" : ",") + std::string("{\"Name\": \"") + std::to_string(next) +
                            "\", " + transform(local) + "}";
                expected.push_back({next++, false, z + local});
            }
        }
        // Must come after the loop above, which uses up the numbers of the children.
        text += "{\"Name\": \"" + std::to_string(next) + "\", " + transform(z, children) + "},";
        expected.push_back({next++, false, z});
    }
    // Replaces the comma after the last entry, which JSON would not accept.
    text.back() = ']';
    write_file(m_data.level("Large"), text);
    // Objects with a Transform come first, by world depth. Two without one compare as equal, and
    // the stable sort then keeps them, like equal depths, in reading order. The depths are
    // multiples of 0.5 and exact in a float, so ties are real ties.
    std::stable_sort(expected.begin(), expected.end(), [](const Expected& a, const Expected& b) {
        return a.m_unplaced != b.m_unplaced ? b.m_unplaced : !a.m_unplaced && a.m_depth < b.m_depth;
    });

    load(m_space, "Large");
    const ObjectMgr::ObjectList& objects = m_space.get_object_mgr()->get_objects();
    ASSERT_EQ(objects.size(), expected.size());
    for (size_t i = 0; i < objects.size(); ++i) {
        // An ASSERT, so that one misplaced object does not report thousands of lines after it.
        ASSERT_EQ(objects[i]->get_name(), std::to_string(expected[i].m_read)) << "at " << i;
    }
}

TEST_F(LevelMgrTest, AnObjectDestroyedWhileTheLevelIsReadLeavesTheOthersSorted) {
    // The probe's init, run as its object joins the space, destroys the first object read: depths taken for
    // the objects read before it must not be applied to the list that is left.
    write_file(m_data.level("Destroying"), R"([
        {"Name": "gone", "Transform": {"Translation": [0, 0, 3]}},
        {"Name": "b", "Transform": {"Translation": [0, 0, 2],
            "Children": [{"Name": "b child", "Transform": {"Translation": [0, 0, 0.5]}}]}},
        {"Name": "c", "Transform": {"Translation": [0, 0, 1]}},
        {"Name": "destroyer", "Transform": {"Translation": [0, 0, 5]}, "TestProbeA": {}},
        {"Name": "d", "Transform": {"Translation": [0, 0, -1]}}
    ])");
    ProbeA::s_onInit = [](ProbeA& probe) {
        if (const auto gone = probe.get_owner()->get_space()->get_object_mgr()->find_by_name("gone")) {
            gone->destroy();
        }
    };
    load(m_space, "Destroying");
    // The hook is static and would otherwise run for every ProbeA that a later test initialises.
    ProbeA::s_onInit = nullptr;
    std::vector<std::string> names;
    for (const std::shared_ptr<Object>& object : m_space.get_object_mgr()->get_objects()) {
        // An empty slot left in the list would appear as a name in the comparison instead of
        // crashing the test.
        names.push_back(object ? object->get_name() : "(null)");
    }
    // World depths are d -1, c 1, b 2, b child 2 + 0.5 = 2.5 and destroyer 5. The destroyed
    // object, at 3, would have stood between the last two.
    EXPECT_EQ(names, (std::vector<std::string>{"d", "c", "b", "b child", "destroyer"}));
}
