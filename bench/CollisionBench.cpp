// One collision pass of a space's CollisionWorld over N box colliders, spread out or piled up, beside two
// baselines that find the same overlapping pairs in the same run: brute force over all pairs, and Box2D's
// dynamic tree (rebuilt each pass like ours, and kept from pass to pass). Prints the time ratios at the end.
#include "Core/Object.h"
#include "Core/ObjectMgr.h"
#include "Core/Space.h"
#include "Core/Transform.h"
#include "Physics/BoxCollider.h"
#include "Physics/CollisionDetection.h"
#include "Physics/CollisionWorld.h"

#include "RatioReporter.h"

#include <benchmark/benchmark.h>
#ifdef QM_HAVE_BOX2D
#include <box2d/b2_dynamic_tree.h>
#endif

#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

enum Layout { SPREAD = 0, PILED = 1 };
const char* const LAYOUT_NAMES[] = {"spread", "piled"};

// N boxes of 1 to 4 units, each on its own layer so that every overlapping pair counts. Spread: over most of
// the tree's root square. Piled: packed into a square where each box overlaps several others.
struct Scene {
    Space m_space{"Bench"};
    std::vector<Aabb> m_boxes;

    Scene(int count, Layout layout) {
        std::mt19937 random(1234u + static_cast<unsigned>(count) * 2u + static_cast<unsigned>(layout));
        const float half = layout == SPREAD ? 2400.0f : std::sqrt(static_cast<float>(count)) * 1.0f;
        std::uniform_real_distribution<float> place(-half, half), size(1.0f, 4.0f);
        for (int i = 0; i < count; ++i) {
            const float x = place(random), y = place(random), w = size(random), h = size(random);
            auto object = std::make_shared<Object>("Box");
            object->add_component<Transform>(glm::vec3(x, y, 0.0f));
            auto box = object->add_component<BoxCollider>();
            box->set_scale({w, h});
            box->set_collision_layer(i);
            m_space.get_object_mgr()->add_object(true, object);
        }
        for (const Collider* collider : world().get_colliders()) {
            m_boxes.push_back(collider->get_bounds());
        }
    }
    CollisionWorld& world() { return m_space.get_collision_world(); }

    size_t contacts() const {
        size_t records = 0;
        for (const Collider* collider : m_space.get_collision_world().get_colliders()) {
            records += collider->get_colliding_with().size();
        }
        return records / 2;
    }
};

Scene& scene(int count, Layout layout) {
    static std::map<std::pair<int, int>, std::unique_ptr<Scene>> scenes;
    auto& entry = scenes[{count, layout}];
    if (!entry) {
        entry = std::make_unique<Scene>(count, layout);
    }
    return *entry;
}

// The pairs as brute force finds them: every collider's box read anew, then every pair tested.
size_t brute_force_pairs(const Scene& s) {
    const std::vector<Collider*>& colliders = s.m_space.get_collision_world().get_colliders();
    std::vector<BoxShape> shapes;
    shapes.reserve(colliders.size());
    for (const Collider* collider : colliders) {
        shapes.push_back(collider->get_box());
    }
    size_t pairs = 0;
    for (size_t i = 0; i < shapes.size(); ++i) {
        for (size_t j = i + 1; j < shapes.size(); ++j) {
            pairs += box_box_contact(shapes[i], shapes[j]).m_collided ? 1 : 0;
        }
    }
    return pairs;
}

void BM_QuadTreePass(benchmark::State& state) {
    Scene& s = scene(static_cast<int>(state.range(0)), static_cast<Layout>(state.range(1)));
    for (auto _ : state) {
        s.world().update();
    }
    state.counters["pairs"] = static_cast<double>(s.contacts());
}

void BM_BruteForce(benchmark::State& state) {
    const Scene& s = scene(static_cast<int>(state.range(0)), static_cast<Layout>(state.range(1)));
    size_t pairs = 0;
    for (auto _ : state) {
        pairs = brute_force_pairs(s);
        benchmark::DoNotOptimize(pairs);
    }
    state.counters["pairs"] = static_cast<double>(pairs);
}

#ifdef QM_HAVE_BOX2D
b2AABB to_b2(const Aabb& box) {
    b2AABB aabb;
    aabb.lowerBound.Set(box.m_min.x, box.m_min.y);
    aabb.upperBound.Set(box.m_max.x, box.m_max.y);
    return aabb;
}

// Counts each exactly overlapping pair once (the tree reports fattened boxes).
struct PairCounter {
    const b2DynamicTree* m_tree = nullptr;
    const std::vector<Aabb>* m_boxes = nullptr;
    int m_self = 0;
    size_t m_pairs = 0;
    bool QueryCallback(int32 proxy) {
        const int other = static_cast<int>(reinterpret_cast<intptr_t>(m_tree->GetUserData(proxy)));
        if (other > m_self && (*m_boxes)[static_cast<size_t>(m_self)].overlaps((*m_boxes)[static_cast<size_t>(other)])) {
            ++m_pairs;
        }
        return true;
    }
};

size_t query_all(const b2DynamicTree& tree, const std::vector<Aabb>& boxes) {
    PairCounter counter{&tree, &boxes};
    for (size_t i = 0; i < boxes.size(); ++i) {
        counter.m_self = static_cast<int>(i);
        tree.Query(&counter, to_b2(boxes[i]));
    }
    return counter.m_pairs;
}

// Like our pass: the boxes are read from the colliders and the tree is built from scratch.
void BM_Box2DRebuilt(benchmark::State& state) {
    Scene& s = scene(static_cast<int>(state.range(0)), static_cast<Layout>(state.range(1)));
    size_t pairs = 0;
    std::vector<Aabb> boxes;
    for (auto _ : state) {
        boxes.clear();
        for (const Collider* collider : s.world().get_colliders()) {
            boxes.push_back(collider->get_bounds());
        }
        b2DynamicTree tree;
        for (size_t i = 0; i < boxes.size(); ++i) {
            tree.CreateProxy(to_b2(boxes[i]), reinterpret_cast<void*>(static_cast<intptr_t>(i)));
        }
        pairs = query_all(tree, boxes);
        benchmark::DoNotOptimize(pairs);
    }
    state.counters["pairs"] = static_cast<double>(pairs);
}

// Box2D at its best: the tree is kept from pass to pass and nothing moved, so a pass is the queries alone.
void BM_Box2DKept(benchmark::State& state) {
    Scene& s = scene(static_cast<int>(state.range(0)), static_cast<Layout>(state.range(1)));
    b2DynamicTree tree;
    for (size_t i = 0; i < s.m_boxes.size(); ++i) {
        tree.CreateProxy(to_b2(s.m_boxes[i]), reinterpret_cast<void*>(static_cast<intptr_t>(i)));
    }
    size_t pairs = 0;
    for (auto _ : state) {
        pairs = query_all(tree, s.m_boxes);
        benchmark::DoNotOptimize(pairs);
    }
    state.counters["pairs"] = static_cast<double>(pairs);
}
#endif

void sizes(benchmark::internal::Benchmark* bench) {
    for (const int layout : {SPREAD, PILED}) {
        for (const int count : {64, 512, 4096, 16384}) {
            bench->Args({count, layout});
        }
    }
    bench->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_QuadTreePass)->Apply(sizes);
BENCHMARK(BM_BruteForce)->Apply(sizes);
#ifdef QM_HAVE_BOX2D
BENCHMARK(BM_Box2DRebuilt)->Apply(sizes);
BENCHMARK(BM_Box2DKept)->Apply(sizes);
#endif

// The ratios of the medians, size by size.
void print_ratios(const RatioReporter& r) {
    std::printf("\n%-8s %6s %8s %14s %16s %14s\n", "layout", "N", "pairs", "brute/quad", "quad/b2rebuilt",
                "quad/b2kept");
    for (const int layout : {SPREAD, PILED}) {
        for (const int count : {64, 512, 4096, 16384}) {
            const std::string args = "/" + std::to_string(count) + "/" + std::to_string(layout);
            const double pairs = r.counter("BM_QuadTreePass" + args, "pairs");
            const double rebuiltPairs = r.counter("BM_Box2DRebuilt" + args, "pairs");
            const bool same = pairs == r.counter("BM_BruteForce" + args, "pairs") &&
                              (rebuiltPairs < 0 || pairs == rebuiltPairs);
            std::printf("%-8s %6d %8.0f%s %13.1fx %15.2fx %13.2fx\n", LAYOUT_NAMES[layout], count, pairs,
                        same ? " " : "!", r.ratio("BM_BruteForce" + args, "BM_QuadTreePass" + args),
                        r.ratio("BM_QuadTreePass" + args, "BM_Box2DRebuilt" + args),
                        r.ratio("BM_QuadTreePass" + args, "BM_Box2DKept" + args));
        }
    }
    std::printf("(! marks a size where the baselines found a different number of pairs)\n");
}

}   // namespace

int main(int argc, char** argv) { return run_with_ratios(argc, argv, print_ratios); }
