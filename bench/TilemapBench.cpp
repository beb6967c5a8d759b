// Tile maps in the collision world. A collision pass of bodies over a map of many merged rectangles, beside the
// same bodies over the same rectangles as plain box colliders in the quadtree; a level's frame with eight maps
// beside the same cells as one map; a resize of a large map in a space (its types applied again, its boxes
// rebuilt), beside one rebuild of the same map; and rebuilds of many boxes beside few, per box. Prints the
// ratios.
#include "Core/Object.h"
#include "Core/ObjectMgr.h"
#include "Core/Space.h"
#include "Core/Transform.h"
#include "Graphics/Tilemap.h"
#include "Physics/BoxCollider.h"
#include "Physics/CollisionWorld.h"
#include "Physics/RigidBody.h"

#include "RatioReporter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int MAP_WIDTH = 100;   // a checkerboard of unit cells: no two runs merge, 2000 rectangles
constexpr int MAP_HEIGHT = 40;
constexpr int BODIES = 100;

std::shared_ptr<Object> make_map(int width, int height, glm::vec2 scale) {
    auto object = std::make_shared<Object>("Ground");
    object->add_component<Transform>(glm::vec3(0.0f), scale);
    object->add_component<Tilemap>()->set_size({width, height});
    return object;
}

std::shared_ptr<Object> make_box(const std::string& name, glm::vec2 centre, glm::vec2 size, int layer) {
    auto object = std::make_shared<Object>(name);
    object->add_component<Transform>(glm::vec3(centre, 0.0f));
    auto box = object->add_component<BoxCollider>();
    box->set_scale(size);
    box->set_collision_layer(layer);
    return object;
}

// The bodies over the map, or over the map's rectangles as box colliders of their own.
struct PassScene {
    Space m_space{"Bench"};
    size_t m_rectangles = 0;

    explicit PassScene(bool asTilemap) {
        auto map = make_map(MAP_WIDTH, MAP_HEIGHT, {MAP_WIDTH, MAP_HEIGHT});
        Tilemap& tiles = *map->get_component<Tilemap>();
        for (int y = 0; y < MAP_HEIGHT; ++y) {
            for (int x = (y % 2); x < MAP_WIDTH; x += 2) {
                tiles.set_tile_colltype(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), 1);
            }
        }
        tiles._build_colliders();
        m_rectangles = tiles.get_collider_objects().size();
        if (asTilemap) {
            m_space.get_object_mgr()->add_object(true, map);
        } else {
            for (const std::shared_ptr<Object>& tile : tiles.get_collider_objects()) {
                const Transform& transform = *tile->get_component<Transform>();
                m_space.get_object_mgr()->add_object(
                    true, make_box("Tile", glm::vec2(transform.get_world_position()), transform.get_world_scale(), 0));
            }
        }
        std::mt19937 random(99);
        std::uniform_real_distribution<float> x(-MAP_WIDTH / 2.0f, MAP_WIDTH / 2.0f);
        std::uniform_real_distribution<float> y(-MAP_HEIGHT / 2.0f, MAP_HEIGHT / 2.0f);
        for (int i = 0; i < BODIES; ++i) {
            m_space.get_object_mgr()->add_object(true, make_box("Body", {x(random), y(random)}, {1.5f, 1.5f}, 1));
        }
    }

    // Bodies touching the ground: a body meets the map once, however many of its rectangles it touches, and
    // each plain box on its own, so bodies, not records, say whether both sides found the same.
    size_t contacts() const {
        size_t bodies = 0;
        for (const Collider* collider : get_collision_world(m_space).get_colliders()) {
            if (collider->get_collision_layer() == 1 && !collider->get_colliding_with().empty()) {
                ++bodies;
            }
        }
        return bodies;
    }
};

PassScene& pass_scene(bool asTilemap) {
    static std::map<bool, std::unique_ptr<PassScene>> scenes;
    auto& scene = scenes[asTilemap];
    if (!scene) {
        scene = std::make_unique<PassScene>(asTilemap);
    }
    return *scene;
}

void run_pass(benchmark::State& state, bool asTilemap) {
    PassScene& scene = pass_scene(asTilemap);
    for (auto _ : state) {
        get_collision_world(scene.m_space).update();
    }
    state.counters["rectangles"] = static_cast<double>(scene.m_rectangles);
    state.counters["bodies touching"] = static_cast<double>(scene.contacts());
}

void BM_PassOverTilemap(benchmark::State& state) { run_pass(state, true); }
// A level of copies of one 8 x 4 map side by side, a solid floor row each, with 100 bodies resting on the
// floors; or the same cells as one map. Every map reaches the whole plane, so the copies must cost about
// what the single map does.
constexpr int LEVEL_BODIES = 100;
constexpr int LEVEL_MAPS = 8;

struct LevelScene {
    Space m_space{"Bench"};
    std::vector<RigidBody*> m_bodies;

    explicit LevelScene(int maps) {
        const int width = 8 * LEVEL_MAPS / maps;
        for (int i = 0; i < maps; ++i) {
            const float x = -4.0f * LEVEL_MAPS + static_cast<float>(width) * (static_cast<float>(i) + 0.5f);
            auto map = make_map(width, 4, {static_cast<float>(width), 4.0f});
            map->get_component<Transform>()->set_position({x, 0.0f, 0.0f});
            Tilemap& tiles = *map->get_component<Tilemap>();
            for (int column = 0; column < width; ++column) {
                tiles.set_tile_colltype(static_cast<std::uint32_t>(column), 0, 1);
            }
            tiles._build_colliders();
            m_space.get_object_mgr()->add_object(true, map);
        }
        // Never across the seam of two copies: there a body would meet two maps.
        for (int i = 0; i < LEVEL_BODIES; ++i) {
            const float x = -4.0f * LEVEL_MAPS + 8.0f * static_cast<float>(i % LEVEL_MAPS) + 1.0f +
                            0.5f * static_cast<float>(i / LEVEL_MAPS);
            auto body = make_box("Body", {x, 0.0f}, {0.5f, 0.5f}, 1);
            m_bodies.push_back(body->add_component<RigidBody>().get());
            m_space.get_object_mgr()->add_object(true, body);
        }
        for (int frame = 0; frame < 120; ++frame) {
            m_space.update(1.0f / 60.0f);   // settle on the floors
        }
    }

    // Resting bodies stand on the floor through their probes, without a contact: the work both levels must
    // show is every body grounded.
    size_t grounded() const {
        return static_cast<size_t>(
            std::count_if(m_bodies.begin(), m_bodies.end(), [](const RigidBody* body) { return body->is_grounded(); }));
    }
};

void BM_LevelFrame(benchmark::State& state) {
    LevelScene scene(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        scene.m_space.update(1.0f / 60.0f);
    }
    state.counters["grounded"] = static_cast<double>(scene.grounded());
}

void BM_PassOverPlainBoxes(benchmark::State& state) { run_pass(state, false); }

// A 200 x 100 map with 5000 solid tiles at fixed random places, in a space.
struct ResizeScene {
    Space m_space{"Bench"};
    std::shared_ptr<Object> m_map = make_map(200, 100, {200.0f, 100.0f});

    ResizeScene() {
        Tilemap& tiles = map();
        std::mt19937 random(5);
        std::uniform_int_distribution<std::uint32_t> x(0, 199), y(0, 99);
        int solid = 0;
        while (solid < 5000) {
            const std::uint32_t cx = x(random), cy = y(random);
            if (tiles.get_tiles()[cy][cx].m_colltype == 0) {
                tiles.set_tile_colltype(cx, cy, 1);
                ++solid;
            }
        }
        m_space.get_object_mgr()->add_object(true, m_map);
    }
    Tilemap& map() { return *m_map->get_component<Tilemap>(); }
};

ResizeScene& resize_scene() {
    static ResizeScene scene;
    return scene;
}

// One column on and off at the right: every resize applies the types again and rebuilds the same boxes.
void BM_ResizeInSpace(benchmark::State& state) {
    Tilemap& map = resize_scene().map();
    int width = 200;
    for (auto _ : state) {
        width = width == 200 ? 201 : 200;
        map.resize(width, 100, true, true);
    }
    map.resize(200, 100, true, true);
    state.counters["boxes"] = static_cast<double>(map.get_collider_objects().size());
}

void BM_BuildColliders(benchmark::State& state) {
    Tilemap& map = resize_scene().map();
    for (auto _ : state) {
        map._build_colliders();
    }
    state.counters["boxes"] = static_cast<double>(map.get_collider_objects().size());
}

// A checkerboard, where no two cells merge, of `boxes` solid cells; its boxes built once.
struct CheckerScene {
    std::shared_ptr<Object> m_map;

    explicit CheckerScene(int boxes) {
        const int side = static_cast<int>(std::lround(std::sqrt(2.0 * boxes)));
        m_map = make_map(side, side, {static_cast<float>(side), static_cast<float>(side)});
        Tilemap& tiles = map();
        for (int y = 0; y < side; ++y) {
            for (int x = y % 2; x < side; x += 2) {
                tiles.set_tile_colltype(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), 1);
            }
        }
        tiles._build_colliders();
    }
    Tilemap& map() { return *m_map->get_component<Tilemap>(); }
};

// Every rebuild lets the old boxes go and makes as many new ones.
void BM_RebuildBoxes(benchmark::State& state) {
    CheckerScene scene(static_cast<int>(state.range(0)));
    Tilemap& map = scene.map();
    for (auto _ : state) {
        map._build_colliders();
    }
    state.counters["boxes"] = static_cast<double>(map.get_collider_objects().size());
    state.counters["children"] =
        static_cast<double>(scene.m_map->get_component<Transform>()->get_runtime_children().size());
}

BENCHMARK(BM_PassOverTilemap)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PassOverPlainBoxes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ResizeInSpace)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildColliders)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LevelFrame)->Arg(1)->Arg(LEVEL_MAPS)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RebuildBoxes)->Arg(2048)->Arg(32768)->Arg(131072)->Unit(benchmark::kMillisecond);

// Time per box of the large rebuild over the small one's, once both have built as many boxes as asked, each
// a run-time child of the map and no more.
double per_box_ratio(const RatioReporter& r, int small, int large) {
    const auto per_box = [&r](int boxes) {
        const std::string name = "BM_RebuildBoxes/" + std::to_string(boxes);
        const bool whole = r.counter(name, "boxes") == boxes && r.counter(name, "children") == boxes;
        return whole ? r.time(name) / boxes : 0.0;
    };
    const double base = per_box(small);
    return base > 0.0 ? per_box(large) / base : 0.0;
}

void print_ratios(const RatioReporter& r) {
    std::printf("\n");
    const double touching = r.counter("BM_PassOverTilemap", "bodies touching");
    const bool sameBodies = touching >= 0 && touching == r.counter("BM_PassOverPlainBoxes", "bodies touching");
    print_goal(std::string("collision pass, 100 bodies over a map of 2000 rectangles / over the same plain boxes") +
                   (sameBodies ? "" : " (bodies touching differ)"),
               sameBodies ? r.ratio("BM_PassOverTilemap", "BM_PassOverPlainBoxes") : 0.0, 2.0);
    const std::string many = "BM_LevelFrame/" + std::to_string(LEVEL_MAPS);
    const double grounded = r.counter(many, "grounded");
    const bool allGrounded = grounded == LEVEL_BODIES && grounded == r.counter("BM_LevelFrame/1", "grounded");
    print_goal(std::string("level frame, 8 tile maps and 100 bodies / the same cells as 1 map") +
                   (allGrounded ? "" : " (bodies grounded differ)"),
               allGrounded ? r.ratio(many, "BM_LevelFrame/1") : 0.0, 1.5);
    print_goal("resize of a 200 x 100 map with 5000 solid tiles in a space / one rebuild of its boxes",
               r.ratio("BM_ResizeInSpace", "BM_BuildColliders"), 2.0);
    print_goal("box rebuild, time per box at 131072 boxes / at 2048", per_box_ratio(r, 2048, 131072), 1.5);
}

} // namespace

int main(int argc, char** argv) { return run_with_ratios(argc, argv, print_ratios); }
