// Level files written by hand or by others: children nested deep enough to exhaust the stack, numbers beyond the
// float range, colliders without a Transform. None may end the program, put infinity into the world or leave a
// level that cannot be saved again.
#include "Core/JsonReader.h"
#include "Core/LevelMgr.h"
#include "Core/Log.h"
#include "Core/Object.h"
#include "Core/ObjectMgr.h"
#include "Core/Space.h"
#include "Core/Transform.h"
#include "FixtureData.h"
#include "Physics/Collider.h"
#include "Physics/CollisionWorld.h"
#include "Physics/Raycast.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// One object whose children nest `depth` generations deep, each one unit to the right of its parent. Past the
// depth a file may have, generations are bare: such a file is refused before anything of it is read.
std::string nested_level(int depth) {
    // The text is built by loops instead of recursion, so the helper itself can go to 100 000
    // generations. Depth 1 gives two objects: n0, whose Transform holds "Children": [n1], and n1
    // without children.
    std::string text = "[";
    for (int i = 0; i <= depth; ++i) {
        text += i <= 1400 ? R"({"Name": "n)" + std::to_string(i) + R"(", "Transform": {"Translation": [1, 0, 0])"
                          : std::string(R"({"Transform": {)");
        if (i < depth) {
            // The named form has already written a Translation into the Transform, so its
            // "Children" key needs a comma; in the bare form it is the first key and must not have
            // one.
            text += i <= 1400 ? R"(, "Children": [)" : R"("Children": [)";
        }
    }
    // Closes from the innermost generation outwards. The innermost opened no "Children" array, so
    // it gets just the two braces of its Transform and its object; the others close their array
    // first.
    for (int i = depth; i >= 0; --i) {
        if (i < depth) {
            text += "]";
        }
        text += "}}";
    }
    return text + "]";
}

// True when all sixteen elements are neither infinite nor NaN. A bad parent matrix also spoils the
// matrices of its children, which is why the caller asks this of every object with a Transform.
bool finite_matrix(const glm::mat4& matrix) {
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
            if (!std::isfinite(matrix[column][row])) {
                return false;
            }
        }
    }
    return true;
}

// m_data is declared before m_space, so the data folder is set before the Space is built and is
// removed after the Space is gone. Tests that loop over cases reuse m_space, which makes each load
// also a replacement of the level before it.
class HostileLevelTest : public testing::Test {
protected:
    void load(Space& space, const std::string& name) {
        // The load is a request; the update after it reads the file. Checks made between the two
        // calls would still see the old level.
        space.get_level_mgr()->load(true, name);
        space.update(1.0f / 60.0f);
    }
    std::shared_ptr<Object> find(const std::string& name) const {
        return m_space.get_object_mgr()->find_by_name(name);
    }
    size_t object_count() const { return m_space.get_object_mgr()->get_objects().size(); }

    FixtureData m_data;
    Space m_space{"Game"};
};

} // namespace

TEST_F(HostileLevelTest, ChildrenNestedTooDeepAreRefusedWhole) {
    struct DepthCase {
        const char* name;
        int depth;
        bool loads;
    };
    // A generation of children costs three levels of JSON: 1364 is the deepest that fits the limit.
    const DepthCase cases[] = {
        {"1000 generations", 1000, true},
        {"one more than fits", 1365, false},
        {"30 000 generations", 30000, false},
        {"100 000 generations", 100000, false},
        {"the deepest that fits", 1364, true},   // last: it is saved below
    };
    // The count for 1364: one level for the outer array, three (object, Transform, Children) for
    // each of the 1364 generations that have children, and three (object, Transform, Translation)
    // for the innermost, so 1 + 4092 + 3 = 4096. With 1365 it is 4099 and the file is refused.
    for (const DepthCase& c : cases) {
        SCOPED_TRACE(c.name);
        write_file(m_data.level("Deep"), nested_level(c.depth));
        LogCapture log;
        load(m_space, "Deep");
        if (!c.loads) {
            // Stops the test here on a wrong count, because the next line takes the first element
            // of the list.
            ASSERT_EQ(log.count(LOG_LEVEL_ERROR), 1u);
            const std::string error = log.lines(LOG_LEVEL_ERROR)[0];
            EXPECT_NE(error.find(LevelMgr::get_level_path("Deep")), std::string::npos) << error;
            EXPECT_NE(error.find(std::to_string(JSON_DEPTH_LIMIT)), std::string::npos) << error;
            // The 1000 generations of the first case were in this same space, so zero also shows
            // that a refused file does not leave the old level's objects behind.
            EXPECT_EQ(object_count(), 0u);
            load(m_space, "Second");
            EXPECT_NE(find("other"), nullptr) << "the next level loads";
            continue;
        }
        EXPECT_EQ(log.count(LOG_LEVEL_ERROR), 0u);
        EXPECT_EQ(log.count(LOG_LEVEL_WARNING), 0u);
        // Generations are counted from 0, so depth 1000 means 1001 objects.
        EXPECT_EQ(object_count(), static_cast<size_t>(c.depth) + 1);
        const std::shared_ptr<Object> deepest = find("n" + std::to_string(c.depth));
        ASSERT_NE(deepest, nullptr);
        // Each generation adds 1 to x, so n1000 stands at 1001. Whole numbers of this size are
        // exact in a float, which allows a comparison without tolerance.
        EXPECT_EQ(deepest->get_component<Transform>()->get_world_position().x, static_cast<float>(c.depth + 1));
    }
    // The deepest that fits can also be written (pretty-printed, that is some 100 MB of indentation).
    EXPECT_TRUE(m_space.get_level_mgr()->save("DeepSaved"));
}

// Each case is loaded twice, as the hostile entry and as the entry that should be left of it, and
// the two saved files are compared byte by byte. That covers values the test does not name, such
// as the child's Transform or the other fields of a RigidBody.
TEST_F(HostileLevelTest, NumbersBeyondTheFloatRangeAreRefusedAndTheLevelStillSaves) {
    struct RangeCase {
        const char* name;
        const char* hostile;   // the level's one entry, with the bad number
        const char* kept;      // the same entry as it stands after the number was refused
        const char* key;
        const char* object;    // the name its WARNING gives
    };
    // The largest float is about 3.4028e38, so 3.5e38 lies just beyond it and 1e39 well beyond,
    // while both are ordinary doubles. An array is refused as a whole: Scale [2, 3.5e38] does not
    // keep its 2. Mass and Friction fall back to 1.0 and 0.0, the values written out in the kept
    // entries.
    const RangeCase cases[] = {
        {"translation x of 1e39",
         R"({"Name": "host", "Transform": {"Translation": [1e39, 2, 0], "Children": [{"Name": "child", "Transform": {"Translation": [1, 1, 0]}}]}})",
         R"({"Name": "host", "Transform": {"Children": [{"Name": "child", "Transform": {"Translation": [1, 1, 0]}}]}})",
         "Translation", "host"},
        {"scale y of 3.5e38",
         R"({"Name": "host", "Transform": {"Scale": [2, 3.5e38], "Children": [{"Name": "child", "Transform": {"Translation": [1, 1, 0]}}]}})",
         R"({"Name": "host", "Transform": {"Children": [{"Name": "child", "Transform": {"Translation": [1, 1, 0]}}]}})",
         "Scale", "host"},
        {"rotation of 1e39",
         R"({"Name": "host", "Transform": {"Rotation": 1e39, "Children": [{"Name": "child", "Transform": {"Translation": [1, 1, 0]}}]}})",
         R"({"Name": "host", "Transform": {"Children": [{"Name": "child", "Transform": {"Translation": [1, 1, 0]}}]}})",
         "Rotation", "host"},
        {"rotation of -1e39", R"({"Name": "host", "Transform": {"Rotation": -1e39}})",
         R"({"Name": "host", "Transform": {}})", "Rotation", "host"},
        {"sprite colour of 1e39",
         R"({"Name": "host", "Transform": {}, "Sprite": {"Color": [1e39, 0, 0, 1], "Use Color": true}})",
         R"({"Name": "host", "Transform": {}, "Sprite": {"Use Color": true}})", "Color", "host"},
        {"text colour of 3.5e38",
         R"({"Name": "host", "Transform": {}, "SpriteText": {"Font Color": [0, 3.5e38, 0], "Text": "hi"}})",
         R"({"Name": "host", "Transform": {}, "SpriteText": {"Text": "hi"}})", "Font Color", "host"},
        {"glow radius of 1e39", R"({"Name": "host", "Transform": {}, "Glow": {"Radius": 1e39}})",
         R"({"Name": "host", "Transform": {}, "Glow": {}})", "Radius", "host"},
        {"mass of 1e39",
         R"({"Name": "host", "Transform": {}, "RigidBody": {"Use Gravity": false, "Mass": 1e39, "Use Air Density": false, "Use Global Friction": true, "Friction": 0.5}})",
         R"({"Name": "host", "Transform": {}, "RigidBody": {"Use Gravity": false, "Mass": 1.0, "Use Air Density": false, "Use Global Friction": true, "Friction": 0.5}})",
         "Mass", "host"},
        {"mass of 3.5e38",
         R"({"Name": "host", "Transform": {}, "RigidBody": {"Use Gravity": false, "Mass": 3.5e38, "Use Air Density": false, "Use Global Friction": true, "Friction": 0.5}})",
         R"({"Name": "host", "Transform": {}, "RigidBody": {"Use Gravity": false, "Mass": 1.0, "Use Air Density": false, "Use Global Friction": true, "Friction": 0.5}})",
         "Mass", "host"},
        {"friction of -1e39",
         R"({"Name": "host", "Transform": {}, "RigidBody": {"Use Gravity": false, "Mass": 2.0, "Use Air Density": false, "Use Global Friction": true, "Friction": -1e39}})",
         R"({"Name": "host", "Transform": {}, "RigidBody": {"Use Gravity": false, "Mass": 2.0, "Use Air Density": false, "Use Global Friction": true, "Friction": 0.0}})",
         "Friction", "host"},
        {"collider offset of 3.5e38",
         R"({"Name": "host", "Transform": {}, "BoxCollider": {"Offset": [3.5e38, 0], "Ghost": false, "OneWay": false}})",
         R"({"Name": "host", "Transform": {}, "BoxCollider": {"Ghost": false, "OneWay": false}})", "Offset",
         "host"},
        {"gravity of 1e39", R"({"Type": "Physics Config", "Gravity": 1e39})", R"({"Type": "Physics Config"})",
         "Gravity", "Physics Config"},
    };
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        write_file(m_data.level("Kept"), std::string("[") + c.kept + "]");
        // A new Space for each case, loaded before the LogCapture below exists, so that its own
        // log lines are not counted among the hostile level's warnings.
        Space reference("Game");
        load(reference, "Kept");
        ASSERT_TRUE(reference.get_level_mgr()->save("KeptSaved"));

        write_file(m_data.level("Hostile"), std::string("[") + c.hostile + "]");
        LogCapture log;
        load(m_space, "Hostile");
        const std::vector<std::string> warnings = log.lines(LOG_LEVEL_WARNING);
        // One bad number gives exactly one WARNING: nothing else in the entry may be reported
        // because of it.
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find(std::string("Invalid/No value for '") + c.key + "' on object: '" + c.object +
                                   "'"),
                  std::string::npos)
            << warnings[0];
        // Children are in this list as well, so an infinite value handed down from the host would
        // be found in the child's matrix too.
        for (const auto& object : m_space.get_object_mgr()->get_objects()) {
            if (const Transform* transform = object->get_component<Transform>()) {
                EXPECT_TRUE(finite_matrix(transform->get_matrix())) << object->get_name();
            }
        }
        // A number JSON cannot hold makes a save fail, so success here is a second sign that no
        // infinity reached the components.
        ASSERT_TRUE(m_space.get_level_mgr()->save("HostileSaved"));
        EXPECT_EQ(read_file(m_data.level("HostileSaved")), read_file(m_data.level("KeptSaved")))
            << "every other value is read, the refused one keeps its value";
    }
}

TEST_F(HostileLevelTest, CollidersWithoutATransformTakeNoPartUntilTheyGetOne) {
    // Without the fault mended the body lands on the loose circle at the origin, far above the floor.
    write_file(m_data.level("Loose"), R"([
        {"Name": "Floor", "Transform": {"Translation": [0, -20, 0], "Scale": [40, 2]},
         "BoxCollider": {"CollisionLayer": 1, "Ghost": false, "OneWay": false}},
        {"Name": "Loose box", "BoxCollider": {"Scale": [4, 4], "CollisionLayer": 2, "Ghost": false, "OneWay": false}},
        {"Name": "Loose circle",
         "CircleCollider": {"Scale": [3, 3], "CollisionLayer": 3, "Ghost": false, "OneWay": false}},
        {"Name": "Faller", "Transform": {"Translation": [0, 10, 0], "Scale": [2, 2]},
         "BoxCollider": {"CollisionLayer": 4, "Ghost": false, "OneWay": false},
         "RigidBody": {"Use Gravity": true, "Mass": 1.0, "Use Air Density": false, "Use Global Friction": true,
                       "Friction": 0.0}}
    ])");
    LogCapture log;
    load(m_space, "Loose");
    const std::vector<std::string> warnings = log.lines(LOG_LEVEL_WARNING);
    // The two warnings come in the order of the file, box before circle; the floor and the faller
    // have a Transform and cause none.
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_NE(warnings[0].find("'Loose box' has no Transform"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[1].find("'Loose circle' has no Transform"), std::string::npos) << warnings[1];

    // Two seconds of frames, for a fall of 28 units from y = 10 to y = -18.
    for (int frame = 0; frame < 120; ++frame) {
        m_space.update(1.0f / 60.0f);
    }
    const std::shared_ptr<Object> faller = find("Faller");
    // The floor is 2 high around -20, so its top is at -19; the body is 2 high as well and rests
    // with its centre one unit above that, at -18.
    EXPECT_NEAR(faller->get_component<Transform>()->get_world_position().y, -18.0f, 0.1f) << "on the floor";
    EXPECT_FALSE(find("Loose box")->get_component<Collider>()->is_colliding());
    EXPECT_FALSE(find("Loose circle")->get_component<Collider>()->is_colliding());
    // The ray starts at the origin, where the loose shapes would lie if a missing Transform
    // counted as position zero. A miss is expected although the floor and the resting body are
    // farther down the same line.
    EXPECT_FALSE(Raycast(get_collision_world(m_space), glm::vec3(0.0f), glm::vec2(0.0f, -1.0f)).m_hit)
        << "no probe finds them";

    // Saved back as they were.
    ASSERT_TRUE(m_space.get_level_mgr()->save("LooseSaved"));
    rapidjson::Document saved;
    ASSERT_TRUE(parse_json_document(read_file(m_data.level("LooseSaved")), "LooseSaved", saved));
    int loose = 0;
    for (const rapidjson::Value& entry : saved.GetArray()) {
        // The name is looked for first because an entry such as the physics one has none, and
        // rapidjson asserts when a missing member is read.
        if (entry.HasMember("Name") && std::string(entry["Name"].GetString()).starts_with("Loose")) {
            ++loose;
            EXPECT_FALSE(entry.HasMember("Transform"));
            const char* shape = entry.HasMember("BoxCollider") ? "BoxCollider" : "CircleCollider";
            ASSERT_TRUE(entry.HasMember(shape));
            // The counter doubles as the expected layer: the box comes first with 1 + 1 = 2, the
            // circle second with 2 + 1 = 3. The check therefore also relies on the saved file
            // keeping the reading order.
            EXPECT_EQ(entry[shape]["CollisionLayer"].GetInt(), loose + 1);
        }
    }
    // Without this count the loop would pass on a file from which both objects had vanished.
    EXPECT_EQ(loose, 2);

    // Given a Transform (as the editor gives one), the box takes part: here it overlaps the resting body.
    find("Loose box")->add_component<Transform>(glm::vec3(0.0f, -18.0f, 0.0f));
    // The new Transform counts from the next update on. The box's centre is now the centre of the
    // resting body, so the two overlap whatever their sizes.
    m_space.update(1.0f / 60.0f);
    EXPECT_TRUE(find("Loose box")->get_component<Collider>()->is_colliding());
}
