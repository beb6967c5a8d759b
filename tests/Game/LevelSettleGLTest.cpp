// Each game level left alone for two seconds: every body but the player rests where the level puts it, so no
// crate starts a level by falling off a stack or into a gap.
#include "Graphics/GLTestContext.h"

#include "App/Engine.h"
#include "Core/JsonReader.h"
#include "Core/Object.h"
#include "Core/ObjectMgr.h"
#include "Core/Space.h"
#include "Core/Transform.h"
#include "Physics/RigidBody.h"

#include <glm/glm.hpp>
#include <rapidjson/document.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Compares two readings of the same level file: the raw JSON gives the expected names and
// positions, and the game space gives what the simulation made of them. The two lists are matched
// index by index, so the object manager has to hold its bodies in file order. One game space
// serves the whole directory, so a level is unloaded before the next is loaded.
struct Placed {
    std::string name;
    glm::vec2 position;
};

// The bodies a level file places, other than the player, in file order.
std::vector<Placed> placed_bodies(const rapidjson::Document& level) {
    std::vector<Placed> bodies;
    for (const rapidjson::Value& entry : level.GetArray()) {
        // The name is read only once a RigidBody is found; RapidJSON's lookup requires the member
        // to exist, so a body needs both a name and a Transform.
        if (!entry.HasMember("RigidBody") || entry["Name"] == "Player") {
            continue;
        }
        const rapidjson::Value& translation = entry["Transform"]["Translation"];
        bodies.push_back({entry["Name"].GetString(),
                          {translation[0].GetFloat(), translation[1].GetFloat()}});
    }
    return bodies;
}

class LevelSettleGLTest : public gl_test::GLTest {};

} // namespace

TEST_F(LevelSettleGLTest, BodiesOtherThanThePlayerRestWhereTheLevelPutsThem) {
    constexpr float DT = 1.0f / 60.0f;
    constexpr float SETTLED = 0.25f;   // world units
    Space& game = Engine::get_instance().m_gameSpace;
    int levels = 0;
    for (const auto& file : std::filesystem::directory_iterator("Data/Levels")) {
        std::string text;
        rapidjson::Document level;
        ASSERT_TRUE(read_text_file(file.path().string(), text));
        ASSERT_TRUE(parse_json_document(text, file.path().string(), level));
        const std::vector<Placed> placed = placed_bodies(level);
        // Levels without such bodies are skipped before the count, so they cannot satisfy the
        // minimum at the end.
        if (placed.empty()) {
            continue;
        }
        const std::string name = file.path().stem().string();
        SCOPED_TRACE(name);
        ++levels;
        game.load_level(name);
        for (int frame = 0; frame < 120; ++frame) {
            game.update(DT);
        }
        std::vector<const Object*> bodies;
        // These pointers are borrowed from the object manager and must not be used after the
        // unload below.
        for (const auto& object : game.get_object_mgr()->get_objects()) {
            if (object->has_component<RigidBody>() && object->get_name() != "Player") {
                bodies.push_back(object.get());
            }
        }
        // Equal sizes are required before the loop, which indexes both lists with one counter.
        ASSERT_EQ(bodies.size(), placed.size()) << "a body left the level";
        for (size_t i = 0; i < placed.size(); ++i) {
            SCOPED_TRACE(placed[i].name + " " + std::to_string(i));
            ASSERT_EQ(bodies[i]->get_name(), placed[i].name);
            const glm::vec2 now(bodies[i]->get_component<Transform>()->get_world_position());
            // A body placed at (10, 5) and now at (10, 4.8) moved 0.2 and passes; at (10.2, 4.8)
            // it moved about 0.28 and fails.
            EXPECT_LE(glm::distance(now, placed[i].position), SETTLED)
                << "placed at (" << placed[i].position.x << ", " << placed[i].position.y << "), now at (" << now.x
                << ", " << now.y << ")";
        }
        game.unload_level();
        game.update(DT);
    }
    EXPECT_GE(levels, 2);
}
