// The first level's ground, walls and ledges are one tile map: a box dropped anywhere comes to rest on the
// solid tile below it, and passes through the decorations (flowers, grass) drawn in the same map.
#include "Graphics/GLTestContext.h"

#include "App/Engine.h"
#include "Core/Object.h"
#include "Core/ObjectMgr.h"
#include "Core/Space.h"
#include "Core/Transform.h"
#include "Graphics/Tilemap.h"
#include "Physics/BoxCollider.h"
#include "Physics/RigidBody.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <string>

namespace {

// Checks the map from two sides: tile_at reads the tile data at a point, while drop_box lets the
// physics find the surface there, and the cases require both to agree. SetUp loads the level into
// the engine's shared game space and keeps a plain pointer to its tile map. That pointer is good
// only until TearDown unloads the level.
constexpr float DT = 1.0f / 60.0f;
constexpr std::uint32_t EMPTY = 4294967295u;

class MeadowTilesGLTest : public gl_test::GLTest {
protected:
    void SetUp() override {
        gl_test::GLTest::SetUp();
        m_game.load_level("Meadow");
        // If the level is not current after three updates the loop just ends, and the assertions
        // below are left to report it.
        for (int frame = 0; frame < 3 && m_game.get_level_mgr()->get_current_level() != "Meadow"; ++frame) {
            m_game.update(DT);
        }
        const std::shared_ptr<Object> terrain = m_game.get_object_mgr()->find_by_name("Terrain");
        ASSERT_NE(terrain, nullptr);
        m_map = terrain->get_component<Tilemap>();
        ASSERT_NE(m_map, nullptr);
    }
    void TearDown() override {
        // The level is unloaded while the base fixture is still up, the reverse of the order in
        // SetUp.
        m_game.unload_level();
        m_game.update(DT);
        gl_test::GLTest::TearDown();
    }

    // The tile under a world point, as (texid, colltype).
    std::pair<std::uint32_t, std::uint32_t> tile_at(glm::vec2 point) const {
        const auto cell = m_map->world_to_tile({point, 0.0f});
        const glm::ivec2 size = m_map->get_size();
        // A point off the map reads like an empty tile. Negative cells must be caught here, before
        // the casts to size_t would turn them into huge indices.
        if (!cell || cell->x < 0 || cell->y < 0 || cell->x >= size.x || cell->y >= size.y) {
            return {EMPTY, 0};
        }
        // Rows come first: y picks the row, x the tile in it.
        const Tile& tile = m_map->get_tiles().at(static_cast<size_t>(cell->y)).at(static_cast<size_t>(cell->x));
        return {tile.m_texid, tile.m_colltype};
    }

    // A 4 x 4 box dropped from `start`; where it rests after two seconds.
    glm::vec2 drop_box(glm::vec2 start) {
        auto box = std::make_shared<Object>("Probe");
        box->add_component<Transform>(glm::vec3(start, 0.0f), glm::vec2(4.0f, 4.0f));
        box->add_component<BoxCollider>()->set_collision_layer(9);
        box->add_component<RigidBody>();
        // The local shared pointer keeps the box alive, so its position can still be read after
        // the updates.
        m_game.get_object_mgr()->add_object(true, box);
        // The frames must cover the longest fall in the cases, 18 units from y 0 to y -18.
        for (int frame = 0; frame < 120; ++frame) {
            m_game.update(DT);
        }
        const glm::vec2 rest(box->get_component<Transform>()->get_world_position());
        // The probe is destroyed and the space stepped once more before the next case drops its
        // own box.
        box->destroy();
        m_game.update(DT);
        return rest;
    }

    Space& m_game = Engine::get_instance().m_gameSpace;
    Tilemap* m_map = nullptr;
};

} // namespace

TEST_F(MeadowTilesGLTest, BoxesRestOnSolidTilesAndFallThroughDecorations) {
    struct Case {
        const char* where;
        glm::vec2 start;
        float surface;        // the top of the solid tiles below
        bool startsInDecoration;
    };
    const Case cases[] = {
        {"the meadow's grass", {-100.0f, 0.0f}, -20.0f, false},
        {"red flowers on the grass", {-107.5f, -17.5f}, -20.0f, true},
        {"the lower ledge", {5.0f, 10.0f}, -5.0f, false},
        {"the upper ledge", {32.5f, 20.0f}, 5.0f, false},
        {"the top of the wall", {-130.0f, 85.0f}, 70.0f, false},
        {"the cliff", {300.0f, 40.0f}, 25.0f, false},
        {"a bush on the cliff", {282.5f, 27.5f}, 25.0f, true},
    };
    // The decoration cases start only 0.5 above their resting height, as from -17.5 to -18, which
    // is still more than the 0.3 tolerance: a box held up by the flowers would fail.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        const auto [texid, colltype] = tile_at(c.start);
        if (c.startsInDecoration) {
            EXPECT_NE(texid, EMPTY) << "the drop starts inside a drawn tile";
            EXPECT_EQ(colltype, 0u) << "decorations do not collide";
        } else {
            EXPECT_EQ(texid, EMPTY);
        }
        const glm::vec2 rest = drop_box(c.start);
        // The position is the box's centre, half its height of 4 above the surface: a surface at
        // -20 gives -18.
        EXPECT_NEAR(rest.y, c.surface + 2.0f, 0.3f);
        EXPECT_NEAR(rest.x, c.start.x, 0.3f);
        // One unit below the surface lies inside the tile rather than on its edge.
        EXPECT_EQ(tile_at({c.start.x, c.surface - 1.0f}).second, 1u) << "the surface is a solid tile";
    }
}

// One map holds ground, walls and ledges: no separate collider stands in for any of them.
TEST_F(MeadowTilesGLTest, TheMapIsTheLevelsOnlyStaticGeometry) {
    int staticColliders = 0;
    for (const auto& object : m_game.get_object_mgr()->get_objects()) {
        // The component is fetched only after has_component confirms it, so objects without a
        // collider count as not ghost.
        const bool ghost = object->has_component<BoxCollider>() && object->get_component<BoxCollider>()->is_ghost();
        if (object->has_component<BoxCollider>() && !object->has_component<RigidBody>() && !ghost &&
            object->get_name() != "Trampoline") {
            ++staticColliders;
            // Records a failure without stopping, so one run names every offending object.
            ADD_FAILURE() << object->get_name() << " collides beside the tile map";
        }
    }
    EXPECT_EQ(staticColliders, 0);
    EXPECT_GT(m_map->get_collider_objects().size(), 3u) << "wall, floor, cliff and ledges each give boxes";
}
