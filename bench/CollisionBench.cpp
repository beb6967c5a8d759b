// One collision pass of a space's CollisionWorld over N box colliders, spread out or piled up, every one of them
// moved before each pass, beside two baselines that find the same overlapping pairs in the same run after the
// same moves: brute force over all pairs, and Box2D's dynamic tree kept from pass to pass (its proxies moved).
// Prints the ratios and the goals at the end.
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

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

enum Layout { SPREAD = 0, PILED = 1 };
const char* const LAYOUT_NAMES[] = {"spread", "piled"};
const int SIZES[] = {2048, 4096};

// N boxes of 1 to 4 units, each on its own layer so that every overlapping pair counts. Spread: over most of
// the tree's root square. Piled: packed into a square where each box overlaps several others. Every pass each
// box steps a quarter unit sideways, to the right on even passes and back on odd ones.
struct Scene {
    Space m_space{"Bench"};
    std::vector<Transform*> m_transforms;
    int m_pass = 0;

    Scene(int count, Layout layout) {
        std::mt19937 random(1234u + static_cast<unsigned>(count) * 2u + static_cast<unsigned>(layout));
        const float half = layout == SPREAD ? 2400.0f : std::sqrt(static_cast<float>(count)) * 1.0f;
        std::uniform_real_distribution<float> place(-half, half), size(1.0f, 4.0f);
        for (int i = 0; i < count; ++i) {
            const float x = place(random), y = place(random), w = size(random), h = size(random);
            auto object = std::make_shared<Object>("Box");
            m_transforms.push_back(object->add_component<Transform>(glm::vec3(x, y, 0.0f)).get());
            auto box = object->add_component<BoxCollider>();
            box->set_scale({w, h});
            box->set_collision_layer(i);
            m_space.get_object_mgr()->add_object(true, object);
        }
    }
    CollisionWorld& world() { return get_collision_world(m_space); }

    void move() {
        const float step = (m_pass++ % 2 == 0) ? 0.25f : -0.25f;
        for (Transform* transform : m_transforms) {
            transform->set_position(transform->get_position() + glm::vec3(step, 0.0f, 0.0f));
        }
    }

    size_t contacts() const {
        size_t records = 0;
        for (const Collider* collider : get_collision_world(m_space).get_colliders()) {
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
    const std::vector<Collider*>& colliders = get_collision_world(s.m_space).get_colliders();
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

// Each benchmark leaves its scene where it found it (an even number of moves), so the pairs compare.
void BM_QuadTreePass(benchmark::State& state) {
    Scene& s = scene(static_cast<int>(state.range(0)), static_cast<Layout>(state.range(1)));
    for (auto _ : state) {
        s.move();
        s.world().update();
    }
    if (s.m_pass % 2 != 0) {
        s.move();
        s.world().update();
    }
    state.counters["pairs"] = static_cast<double>(s.contacts());
}

void BM_BruteForce(benchmark::State& state) {
    Scene& s = scene(static_cast<int>(state.range(0)), static_cast<Layout>(state.range(1)));
    size_t pairs = 0;
    for (auto _ : state) {
        s.move();
        pairs = brute_force_pairs(s);
        benchmark::DoNotOptimize(pairs);
    }
    if (s.m_pass % 2 != 0) {
        s.move();
        pairs = brute_force_pairs(s);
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

// Counts each exactly overlapping pair once (the tree reports fattened boxes) with the narrow phase ours uses.
struct PairCounter {
    const b2DynamicTree* m_tree = nullptr;
    const std::vector<BoxShape>* m_shapes = nullptr;
    const std::vector<Aabb>* m_boxes = nullptr;
    int m_self = 0;
    size_t m_pairs = 0;
    bool QueryCallback(int32 proxy) {
        const size_t other = static_cast<size_t>(reinterpret_cast<intptr_t>(m_tree->GetUserData(proxy)));
        const size_t self = static_cast<size_t>(m_self);
        if (other > self && (*m_boxes)[self].touches((*m_boxes)[other]) &&
            box_box_contact((*m_shapes)[self], (*m_shapes)[other]).m_collided) {
            ++m_pairs;
        }
        return true;
    }
};

// Box2D at its best: the tree is kept from pass to pass; each pass reads the moved boxes, moves the proxies
// (a proxy whose fattened box still holds its box stays put) and queries every box.
void BM_Box2DKept(benchmark::State& state) {
    Scene& s = scene(static_cast<int>(state.range(0)), static_cast<Layout>(state.range(1)));
    const std::vector<Collider*>& colliders = s.world().get_colliders();
    std::vector<BoxShape> shapes(colliders.size());
    std::vector<Aabb> boxes(colliders.size());
    const auto read = [&] {
        for (size_t i = 0; i < colliders.size(); ++i) {
            shapes[i] = colliders[i]->get_box();
            boxes[i] = Aabb::from_centre(shapes[i].m_centre, shapes[i].m_size * 0.5f);
        }
    };
    read();
    b2DynamicTree tree;
    std::vector<int32> proxies;
    for (size_t i = 0; i < boxes.size(); ++i) {
        proxies.push_back(tree.CreateProxy(to_b2(boxes[i]), reinterpret_cast<void*>(static_cast<intptr_t>(i))));
    }
    size_t pairs = 0;
    const auto pass = [&](float step) {
        read();
        for (size_t i = 0; i < boxes.size(); ++i) {
            tree.MoveProxy(proxies[i], to_b2(boxes[i]), b2Vec2(step, 0.0f));
        }
        PairCounter counter{&tree, &shapes, &boxes};
        for (size_t i = 0; i < boxes.size(); ++i) {
            counter.m_self = static_cast<int>(i);
            tree.Query(&counter, to_b2(boxes[i]));
        }
        pairs = counter.m_pairs;
    };
    for (auto _ : state) {
        const float step = (s.m_pass % 2 == 0) ? 0.25f : -0.25f;
        s.move();
        pass(step);
        benchmark::DoNotOptimize(pairs);
    }
    if (s.m_pass % 2 != 0) {
        s.move();
        pass(-0.25f);
    }
    state.counters["pairs"] = static_cast<double>(pairs);
}
#endif

// Each size's three runs side by side, so that they meet the machine in the same state.
void register_benchmarks() {
    for (const int layout : {SPREAD, PILED}) {
        for (const int count : SIZES) {
            benchmark::RegisterBenchmark("BM_QuadTreePass", BM_QuadTreePass)->Args({count, layout})
                ->Unit(benchmark::kMicrosecond);
            benchmark::RegisterBenchmark("BM_BruteForce", BM_BruteForce)->Args({count, layout})
                ->Unit(benchmark::kMicrosecond);
#ifdef QM_HAVE_BOX2D
            benchmark::RegisterBenchmark("BM_Box2DKept", BM_Box2DKept)->Args({count, layout})
                ->Unit(benchmark::kMicrosecond);
#endif
        }
    }
}

// The ratios of the medians, size by size, then the goals.
void print_ratios(const RatioReporter& r) {
    std::printf("\n%-8s %6s %8s %14s %14s\n", "layout", "N", "pairs", "brute/quad", "quad/b2kept");
    for (const int layout : {SPREAD, PILED}) {
        for (const int count : SIZES) {
            const std::string args = "/" + std::to_string(count) + "/" + std::to_string(layout);
            const double pairs = r.counter("BM_QuadTreePass" + args, "pairs");
            const double kept = r.counter("BM_Box2DKept" + args, "pairs");
            const bool same = pairs == r.counter("BM_BruteForce" + args, "pairs") && (kept < 0 || pairs == kept);
            std::printf("%-8s %6d %8.0f%s %13.1fx %13.2fx\n", LAYOUT_NAMES[layout], count, pairs, same ? " " : "!",
                        r.ratio("BM_BruteForce" + args, "BM_QuadTreePass" + args),
                        r.ratio("BM_QuadTreePass" + args, "BM_Box2DKept" + args));
        }
    }
    std::printf("(! marks a size where the baselines found a different number of pairs)\n");
    // Piled, no broad phase can beat brute force by much (Box2D's own tree reaches a few times it): there
    // Box2D alone is the measure. A side that found other pairs did other work, and gets no ratio.
    for (const int layout : {SPREAD, PILED}) {
        for (const int count : SIZES) {
            const std::string args = "/" + std::to_string(count) + "/" + std::to_string(layout);
            const std::string what = std::string(LAYOUT_NAMES[layout]) + " " + std::to_string(count);
            const double pairs = r.counter("BM_QuadTreePass" + args, "pairs");
            const auto same_as = [&](const char* baseline) {
                return pairs >= 0 && pairs == r.counter(baseline + args, "pairs");
            };
            if (layout == SPREAD) {
                print_goal("collision pass, " + what + ", brute force against ours" +
                               (same_as("BM_BruteForce") ? "" : " (pairs differ)"),
                           same_as("BM_BruteForce") ? r.ratio("BM_BruteForce" + args, "BM_QuadTreePass" + args) : 0.0,
                           20.0, false);
            }
#ifdef QM_HAVE_BOX2D
            print_goal("collision pass, " + what + ", ours against Box2D's kept tree" +
                           (same_as("BM_Box2DKept") ? "" : " (pairs differ)"),
                       same_as("BM_Box2DKept") ? r.ratio("BM_QuadTreePass" + args, "BM_Box2DKept" + args) : 0.0,
                       layout == SPREAD ? 0.5 : 0.8);
#endif
        }
    }
}

}   // namespace

int main(int argc, char** argv) {
    register_benchmarks();
    return run_with_ratios(argc, argv, print_ratios);
}
