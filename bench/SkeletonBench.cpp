// A frame of 100 fixture skeletons ("Sprout", looping "idle"): each updated (animation state, pose, world
// transforms) and drawn with its meshes rebuilt, beside the same attachments drawn as static meshes built once,
// in the same run. Needs a display: run it with scripts/xvfb.sh build/bench_SkeletonBench from the repository
// folder.
#include "App/Engine.h"
#include "Core/Object.h"
#include "Core/ObjectMgr.h"
#include "Core/Transform.h"
#include "Graphics/Graphics.h"
#include "Graphics/Skeleton.h"
#include "Graphics/TextureMgr.h"
#include "RatioReporter.h"

#include <GL/glew.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int SKELETONS = 100;

struct Scene {
    std::vector<std::shared_ptr<Skeleton>> skeletons;
    std::vector<const Transform*> transforms;
};

// The engine, and 100 sprouts over the game camera's view, each a little ahead in its "idle".
Scene& scene() {
    static Scene instance = [] {
        Scene built;
        Engine& engine = Engine::get_instance();
        if (!engine.init()) {
            return built;
        }
        engine.m_dt = 1.0f / 60.0f;
        while (TextureMgr::get_instance().is_preloading()) {
            engine.update();
        }
        Space& space = engine.m_gameSpace;
        space.get_object_mgr()->clear();
        for (int i = 0; i < SKELETONS; ++i) {
            auto object = std::make_shared<Object>("Sprout");
            object->add_component<Transform>(glm::vec3(-70.0f + 14.0f * (i % 11), -35.0f + 8.0f * (i / 11), 0.0f),
                                             glm::vec2(20.0f), 0.0f);
            const std::shared_ptr<Skeleton> skeleton = object->add_component<Skeleton>();
            skeleton->set_skeleton_data_name("Sprout");
            skeleton->set_start_animation("idle");
            space.get_object_mgr()->add_object(true, object);
            Rig::spAnimationState_update(skeleton->get_state(), 0.01f * i);
            built.skeletons.push_back(skeleton);
            built.transforms.push_back(object->get_component<Transform>());
        }
        // The driver builds its shader variants and grows its buffers on first use: not part of any measured
        // frame.
        Graphics::get_instance().get_main_framebuffer().bind();
        for (int frame = 0; frame < 10; ++frame) {
            space.update(1.0f / 60.0f);
            for (const std::shared_ptr<Skeleton>& skeleton : built.skeletons) {
                skeleton->draw();
            }
        }
        glFinish();
        return built;
    }();
    return instance;
}

void BM_SkeletonsUpdatedAndDrawn(benchmark::State& state) {
    Scene& s = scene();
    if (s.skeletons.empty()) {
        state.SkipWithError("no window: run under scripts/xvfb.sh");
        return;
    }
    Space& space = Engine::get_instance().m_gameSpace;
    Graphics::get_instance().get_main_framebuffer().bind();
    for (auto _ : state) {
        space.update(1.0f / 60.0f);   // every skeleton's update, as a frame runs it
        for (const std::shared_ptr<Skeleton>& skeleton : s.skeletons) {
            skeleton->draw();
        }
        glFinish();
    }
    state.counters["skeletons"] = SKELETONS;
}

void BM_StaticMeshes(benchmark::State& state) {
    Scene& s = scene();
    if (s.skeletons.empty()) {
        state.SkipWithError("no window: run under scripts/xvfb.sh");
        return;
    }
    struct Item {
        Mesh mesh;
        const Texture* texture;
        glm::vec4 color;
        const Transform* transform;
    };
    std::vector<Item> items;
    for (size_t i = 0; i < s.skeletons.size(); ++i) {
        for (const SkeletonGeometry& g : s.skeletons[i]->build_geometry()) {
            items.push_back({Mesh(GL_TRIANGLES, g.m_positions, g.m_texCoords, g.m_indices), g.m_texture, g.m_color,
                             s.transforms[i]});
        }
    }
    Graphics& graphics = Graphics::get_instance();
    graphics.get_main_framebuffer().bind();
    for (auto _ : state) {
        for (const Item& item : items) {
            graphics.draw_mesh(item.transform, &item.mesh, item.texture, true, item.color, 3, 1, 1);
        }
        glFinish();
    }
    state.counters["meshes"] = static_cast<double>(items.size());
}

} // namespace

BENCHMARK(BM_StaticMeshes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SkeletonsUpdatedAndDrawn)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    const int result = run_with_ratios(argc, argv, [](const RatioReporter& r) {
        std::printf("100 skeletons: %.1f us per frame, as static meshes %.1f us\n",
                    r.time("BM_SkeletonsUpdatedAndDrawn"), r.time("BM_StaticMeshes"));
        print_goal("100 skeletons updated and drawn vs their attachments as static meshes",
                   r.ratio("BM_SkeletonsUpdatedAndDrawn", "BM_StaticMeshes"), 2.0);
    });
    scene().skeletons.clear();
    Engine::get_instance().shutdown();
    return result;
}
