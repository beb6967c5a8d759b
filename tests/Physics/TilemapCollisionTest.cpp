// Tile maps in the collision world: bodies standing on their boxes, the deepest-push rule, probes, maps
// against maps, the boxes' lifetime through rebuilds, resizes and the map's destruction, and the boxes a
// body's test skips being ones that cannot touch it.
#include "Core/Log.h"
#include "Graphics/Tilemap.h"
#include "Physics/CollisionDetection.h"
#include "Physics/Raycast.h"
#include "PhysicsScene.h"
#include "Scripting/ScriptFixture.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// A map from a picture (top row first, '#' solid) filling the square of `scale` centred at `position`.
std::shared_ptr<Object> make_map(const std::vector<std::string>& picture, glm::vec3 position, glm::vec2 scale) {
    auto object = std::make_shared<Object>("Ground");
    object->add_component<Transform>(position, scale);
    auto map = object->add_component<Tilemap>();
    const int height = static_cast<int>(picture.size());
    map->set_size({static_cast<int>(picture.front().size()), height});
    for (int line = 0; line < height; ++line) {
        for (size_t x = 0; x < picture[static_cast<size_t>(line)].size(); ++x) {
            if (picture[static_cast<size_t>(line)][x] == '#') {
                map->set_tile_colltype(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(height - 1 - line), 1);
            }
        }
    }
    return object;
}

Tilemap& tilemap(const Object& object) { return *object.get_component<Tilemap>(); }

// The boxes' places and sizes, in list order.
std::vector<glm::vec4> boxes(const Tilemap& map) {
    std::vector<glm::vec4> out;
    for (const std::shared_ptr<Object>& object : map.get_collider_objects()) {
        const Transform* transform = object->get_component<Transform>();
        out.emplace_back(glm::vec2(transform->get_world_position()), transform->get_world_scale());
    }
    return out;
}

// The map's run-time children are its boxes' Transforms, no more and no fewer.
void expect_children_are_boxes(const Object& mapObject) {
    std::vector<Transform*> expected;
    for (const std::shared_ptr<Object>& object : tilemap(mapObject).get_collider_objects()) {
        expected.push_back(object->get_component<Transform>());
    }
    EXPECT_EQ(mapObject.get_component<Transform>()->get_runtime_children(), expected);
}

bool reaches_everywhere(const Tilemap& map) {
    const Aabb reach = map.get_reach(map.get_bounds());
    constexpr float FAR = std::numeric_limits<float>::max();
    return reach.m_min == glm::vec2(-FAR) && reach.m_max == glm::vec2(FAR);
}

class TilemapCollisionTest : public testing::Test {
protected:
    // A 10 x 1 solid floor of 2-unit cells, its top at y = 1, and a unit box body resting on it.
    void SetUp() override {
        m_map = make_map({"##########"}, {0, 0, 0}, {20, 2});
        m_scene.m_space.get_object_mgr()->add_object(true, m_map);
        m_crate = m_scene.box("Crate", {0.5f, 3, 0}, {1, 1}, 1);
        PhysicsScene::body(*m_crate);
    }
    RigidBody& crate_body() { return *m_crate->get_component<RigidBody>(); }

    LogCapture m_log;
    PhysicsScene m_scene;
    std::shared_ptr<Object> m_map;
    std::shared_ptr<Object> m_crate;
};

} // namespace

TEST_F(TilemapCollisionTest, ABodyDroppedOnASolidRowRestsOnItGrounded) {
    ASSERT_EQ(tilemap(*m_map).get_collider_objects().size(), 1u);
    EXPECT_TRUE(m_scene.world().contains(tilemap(*m_map)));
    m_scene.step(120);
    EXPECT_NEAR(PhysicsScene::position(*m_crate).y, 1.5f, 0.02f);
    EXPECT_NEAR(PhysicsScene::position(*m_crate).x, 0.5f, 1e-4f);
    EXPECT_TRUE(crate_body().is_grounded());
    // The ground is the tile's box, not the map.
    const Collider* tileBox = tilemap(*m_map).get_collider_objects().front()->get_component<BoxCollider>();
    EXPECT_EQ(crate_body().get_ground_collider().get(), tileBox);
}

TEST_F(TilemapCollisionTest, TheDeepestHorizontalAndVerticalPushesWin) {
    // A floor row and a wall column of unit cells, the map's lower left corner at (0, 0).
    auto walled = make_map({"...#", "...#", "...#", "####"}, {2, 2, 0}, {4, 4});
    tilemap(*walled)._build_colliders();
    struct PushCase {
        const char* name;
        glm::vec2 centre;
        glm::vec2 size;
        glm::vec2 push;   // moves the box out, seen from the box
        bool collided;
    };
    const PushCase cases[] = {
        {"sunk 0.2 into the floor", {1.5f, 1.3f}, {1, 1}, {0, 0.2f}, true},
        {"into the wall by 0.3 and the floor by 0.2", {2.8f, 1.3f}, {1, 1}, {-0.3f, 0.2f}, true},
        {"into the wall only", {2.8f, 2.5f}, {1, 1}, {-0.3f, 0}, true},
        {"touching the floor", {1.5f, 1.5f}, {1, 1}, {0, 0}, false},
        {"in the open", {1.5f, 3.0f}, {1, 1}, {0, 0}, false},
    };
    for (const PushCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto box = PhysicsScene::make<BoxCollider>("Box", glm::vec3(c.centre, 0), c.size, 1);
        const std::optional<Contact> contact = check_collision(PhysicsScene::collider(*box), tilemap(*walled));
        ASSERT_TRUE(contact.has_value());
        EXPECT_EQ(contact->m_collided, c.collided);
        EXPECT_NEAR(contact->m_penetration.x, c.push.x, 1e-5f);
        EXPECT_NEAR(contact->m_penetration.y, c.push.y, 1e-5f);
    }
    // Maps never collide with maps, however they overlap.
    const std::optional<Contact> maps = check_collision(tilemap(*walled), tilemap(*m_map));
    ASSERT_TRUE(maps.has_value());
    EXPECT_FALSE(maps->m_collided);
}

TEST_F(TilemapCollisionTest, AProbeHitsTheTilesBox) {
    m_scene.step();
    const Raycast probe(m_scene.world(), {3, 0.5f, 0}, {0, -1});
    ASSERT_TRUE(probe.m_hit);
    ASSERT_TRUE(probe.m_data.has_value());
    EXPECT_EQ(probe.m_data->get_other().get(),
              tilemap(*m_map).get_collider_objects().front()->get_component<BoxCollider>());
    EXPECT_FALSE(Raycast(m_scene.world(), {3, 5, 0}, {0, 1}).m_hit);
}

TEST_F(TilemapCollisionTest, PaintingUnderAStandingBodyLeavesNoStaleGround) {
    glue::State lua = make_bound_state();
    lua.set("body", m_crate->get_component<RigidBody>());
    m_scene.step(120);
    ASSERT_EQ(lua_eval(lua, "body:getGroundObj():getParent():getName()"), "ColliderObj");
    ASSERT_TRUE(lua.run("ground = body:getGroundObj()").ok());

    // Painting solid rebuilds every box: the old ground is gone, and reads so from Lua.
    Tilemap& map = tilemap(*m_map);
    map.set_tile_colltype(0, 0, 1);
    expect_children_are_boxes(*m_map);
    EXPECT_EQ(lua_eval(lua, "body:getGroundObj()"), "nil");
    EXPECT_NE(lua_eval(lua, "ground:getScale()").find("object no longer exists"), std::string::npos);
    // Erasing a tile away from the body breaks the floor in two; painting type 0 over 0 rebuilds nothing.
    map.set_tile_colltype(8, 0, 0);
    ASSERT_EQ(map.get_collider_objects().size(), 2u);
    const std::shared_ptr<Object> kept = map.get_collider_objects().front();
    map.set_tile_colltype(8, 0, 0);
    EXPECT_EQ(map.get_collider_objects().front(), kept);
    expect_children_are_boxes(*m_map);
    m_scene.step(2);
    EXPECT_EQ(lua_eval(lua, "body:getGroundObj():getParent():getName()"), "ColliderObj");
    EXPECT_TRUE(crate_body().is_grounded());
}

TEST_F(TilemapCollisionTest, DestroyingTheMapLeavesNothingDangling) {
    m_scene.step(120);
    ASSERT_TRUE(crate_body().is_grounded());
    m_map->destroy();
    m_scene.m_space.get_object_mgr()->release_destroyed();
    m_map.reset();
    EXPECT_EQ(crate_body().get_ground_collider(), nullptr);
    for (const CollisionData& record : PhysicsScene::collider(*m_crate).get_colliding_with()) {
        EXPECT_EQ(record.get_other(), nullptr);
    }
    m_scene.step(5);
    EXPECT_FALSE(crate_body().is_grounded());
    EXPECT_LT(PhysicsScene::position(*m_crate).y, 1.5f);
}

TEST_F(TilemapCollisionTest, ResizeInASpaceEndsWithTheBoxesOfAFreshBuild) {
    Tilemap& map = tilemap(*m_map);
    map.set_tile_colltype(3, 0, 0);
    struct ResizeCase {
        const char* name;
        int width, height;
        bool rowsAtEnd, colsAtEnd;
    };
    const ResizeCase cases[] = {
        {"grown at the ends", 12, 3, true, true},
        {"grown at the fronts", 14, 4, false, false},
        {"shrunk from the left", 6, 4, true, false},
    };
    for (const ResizeCase& c : cases) {
        SCOPED_TRACE(c.name);
        map.resize(c.width, c.height, c.rowsAtEnd, c.colsAtEnd);
        const std::vector<glm::vec4> afterResize = boxes(map);
        EXPECT_FALSE(afterResize.empty());
        expect_children_are_boxes(*m_map);
        map._build_colliders();
        EXPECT_EQ(boxes(map), afterResize);
    }
    // Shrunk to its empty bottom row: no box stays behind where the tiles were.
    map.resize(2, 1, true, true);
    EXPECT_TRUE(map.get_collider_objects().empty());
    EXPECT_TRUE(m_map->get_component<Transform>()->get_runtime_children().empty());
}

TEST_F(TilemapCollisionTest, ARebuildLetsGoOfItsOwnBoxesOnly) {
    // Another run-time child of the map, and an old box someone still holds.
    auto knob = std::make_shared<Object>("Knob");
    const std::shared_ptr<Transform> knobTransform = knob->add_component<Transform>();
    knobTransform->set_parent_runtime(
        std::static_pointer_cast<Transform>(m_map->get_components().at(Transform::static_type_id())), false);
    const std::shared_ptr<Object> oldBox = tilemap(*m_map).get_collider_objects().front();
    tilemap(*m_map).set_tile_colltype(4, 0, 0);
    ASSERT_EQ(tilemap(*m_map).get_collider_objects().size(), 2u);

    const auto& children = m_map->get_component<Transform>()->get_runtime_children();
    ASSERT_EQ(children.size(), 3u);
    EXPECT_EQ(children[0], knobTransform.get());
    EXPECT_EQ(knobTransform->get_parent(), m_map->get_component<Transform>());
    EXPECT_EQ(oldBox->get_component<Transform>()->get_parent(), nullptr);
    oldBox->get_component<Transform>()->set_position({1, 1, 0});   // a root now: touches nothing of the map

    // The map leaving its object while the Transform stays takes its boxes along.
    ASSERT_TRUE(m_map->remove_component(Tilemap::static_type_id()));
    EXPECT_EQ(children, std::vector<Transform*>{knobTransform.get()});
}

TEST_F(TilemapCollisionTest, BoxesLeftOutOfABodysTestCannotTouchIt) {
    // A map of scattered solid tiles, moved and stretched; many boxes and circles about it.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> coin(0, 2);
    std::vector<std::string> picture(12, std::string(16, '.'));
    for (std::string& line : picture) {
        for (char& cell : line) {
            cell = coin(random) == 0 ? '#' : '.';
        }
    }
    auto scattered = make_map(picture, {5, -3, 0}, {24, 9});
    m_scene.m_space.get_object_mgr()->add_object(true, scattered);
    const Tilemap& map = tilemap(*scattered);
    ASSERT_GT(map.get_collider_objects().size(), 20u);
    std::uniform_real_distribution<float> place(-10.0f, 20.0f);
    std::uniform_real_distribution<float> extent(0.1f, 3.0f);
    std::vector<size_t> near;
    std::vector<size_t> every;
    int tested = 0;
    for (int i = 0; i < 400; ++i) {
        const glm::vec3 centre(place(random), place(random) - 8.0f, 0.0f);
        auto other = i % 2 == 0 ? PhysicsScene::make<BoxCollider>("Box", centre, {extent(random), extent(random)}, 1)
                                : PhysicsScene::make<CircleCollider>("Ball", centre, glm::vec2(extent(random)), 1);
        const Collider& collider = PhysicsScene::collider(*other);
        map.find_tiles(collider.get_bounds(), near);
        map.Collider::find_tiles(collider.get_bounds(), every);
        ASSERT_EQ(every.size(), map.get_collider_objects().size());
        for (const size_t index : every) {
            if (std::find(near.begin(), near.end(), index) != near.end()) {
                continue;
            }
            const Collider& tile = *map.get_collider_objects()[index]->get_component<BoxCollider>();
            const std::optional<Contact> contact = check_collision(tile, collider);
            ASSERT_TRUE(!contact || !contact->m_collided) << "box " << index << " left out of test " << i;
            ++tested;
        }
        EXPECT_TRUE(std::is_sorted(near.begin(), near.end()));
    }
    EXPECT_GT(tested, 1000);
}

TEST(TilemapLua, HasTilemapAnswersAndGetTilemapIsALuaError) {
    LogCapture log;
    auto object = make_map({"#"}, {0, 0, 0}, {1, 1});
    glue::State lua = make_bound_state();
    lua.set("ground", object);
    EXPECT_EQ(lua_eval(lua, "ground:hasTilemap()"), "true");
    EXPECT_EQ(lua_eval(lua, "ground:hasCollider()"), "true");
    // Tile maps have no Lua type: handing one out is an error the script can catch, never a crash.
    for (const char* call : {"ground:getTilemap()", "ground:getCollider()"}) {
        SCOPED_TRACE(call);
        const std::string result = lua_eval(lua, call);
        EXPECT_EQ(result.rfind("error: ", 0), 0u) << result;
        EXPECT_NE(result.find("Tilemap"), std::string::npos) << result;
    }
    EXPECT_EQ(lua_eval(lua, "select(1, pcall(function() return ground:getTilemap() end))"), "false");
}

TEST(TilemapTree, TurnedMapsReachTheWholePlaneYetSplitNoTreeAndMissNoContact) {
    // Copies of one solid 4 x 4 map turned by 45 degrees, and crates sunk into the top of its box; a turned
    // map reaches the whole plane, so every copy is a box over every leaf of the tree. The maps may add no
    // node to what the crates alone build.
    const LogCapture log;   // a headless map's missing default texture stays in this test's log
    const std::vector<std::string> picture(4, "####");
    const auto turned_map = [&picture] {
        auto map = make_map(picture, {0, 0, 0}, {8, 8});
        map->get_component<Transform>()->set_rotation(0.785398f);
        return map;
    };
    const auto reference = turned_map();
    tilemap(*reference)._build_colliders();
    ASSERT_EQ(tilemap(*reference).get_collider_objects().size(), 1u);
    const float top = tilemap(*reference).get_collider_objects()[0]->get_component<BoxCollider>()->get_bounds().m_max.y;
    constexpr int CRATES = 6;
    size_t cratesAlone = 0;
    for (const int maps : {0, 3, 8, 32}) {
        SCOPED_TRACE(std::to_string(maps) + " maps");
        PhysicsScene scene;
        for (int i = 0; i < maps; ++i) {
            auto map = turned_map();
            scene.m_space.get_object_mgr()->add_object(true, map);
            ASSERT_TRUE(reaches_everywhere(tilemap(*map)));
        }
        std::vector<std::shared_ptr<Object>> crates;
        for (int i = 0; i < CRATES; ++i) {
            crates.push_back(scene.box("Crate", {-2.5f + static_cast<float>(i), top, 0}, {0.5f, 0.5f}, 1));
        }
        scene.step();
        const size_t nodes = scene.world().get_tree().get_node_count();
        if (maps == 0) {
            cratesAlone = nodes;
        }
        EXPECT_EQ(nodes, cratesAlone);
        for (const std::shared_ptr<Object>& crate : crates) {
            EXPECT_EQ(PhysicsScene::collider(*crate).get_colliding_with().size(), static_cast<size_t>(maps));
        }
    }
}

TEST(TilemapTree, AnUnturnedMapReachesItsGridAndNoFurther) {
    // Scattered solid tiles on a moved, stretched map: its reach is finite and holds every box; turned or
    // sheared, it is everywhere again.
    const LogCapture log;
    std::mt19937 random(11);
    std::uniform_int_distribution<int> coin(0, 2);
    std::vector<std::string> picture(6, std::string(9, '.'));
    for (std::string& line : picture) {
        for (char& cell : line) {
            cell = coin(random) == 0 ? '#' : '.';
        }
    }
    auto object = make_map(picture, {30, -7, 0}, {18, 3});
    Tilemap& map = tilemap(*object);
    map._build_colliders();
    object->get_component<Transform>()->set_position({-12, 4, 0});   // the boxes follow
    const Aabb reach = map.get_reach(map.get_bounds());
    EXPECT_LT(reach.m_max.x - reach.m_min.x, 18.0f * 1.3f);
    EXPECT_LT(reach.m_max.y - reach.m_min.y, 3.0f * 1.4f);
    ASSERT_FALSE(map.get_collider_objects().empty());
    for (const std::shared_ptr<Object>& box : map.get_collider_objects()) {
        const Aabb bounds = box->get_component<BoxCollider>()->get_bounds();
        EXPECT_TRUE(glm::all(glm::greaterThanEqual(bounds.m_min, reach.m_min)) &&
                    glm::all(glm::lessThanEqual(bounds.m_max, reach.m_max)));
    }
    object->get_component<Transform>()->set_shear(0.0f, 0.5f);
    EXPECT_TRUE(reaches_everywhere(map));
    object->get_component<Transform>()->set_shear(0.0f, 0.0f);
    object->get_component<Transform>()->set_rotation(0.1f);
    EXPECT_TRUE(reaches_everywhere(map));
}
