// The post-effect chain beside a plain baseline in the same run: the default chain (recolour, glow, brightness,
// copy back) at 1920 x 1080 against three plain copy passes, with 0, 20 and 300 glow sources, the repetitions
// shuffled among each other. Needs a display: run it with scripts/xvfb.sh build/bench_PostEffectBench from the
// repository folder.
#include "BenchEngine.h"
#include "RatioReporter.h"

#include "App/Engine.h"
#include "Core/Object.h"
#include "Core/ObjectMgr.h"
#include "Core/Transform.h"
#include "Graphics/Glow.h"
#include "Graphics/Graphics.h"
#include "Graphics/PostProcessSettings.h"
#include "Graphics/TextureMgr.h"
#include "Graphics/Window.h"

#include <GL/glew.h>

#include <random>
#include <string>

namespace {

// N glows spread over the game camera's view; a fixed seed.
void fill_glows(int count) {
    Space& space = Engine::get_instance().m_gameSpace;
    // Emptying the space first makes count the whole number of lamps in it, whatever an earlier
    // benchmark or the warm-up in start_engine left behind.
    space.get_object_mgr()->clear();
    // The generator and both distributions start afresh on each call, so every call with the same
    // count places the lamps alike, and the 20 lamps of the short run stand where the first 20 of
    // the 300 do.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> x(-75.0f, 75.0f);
    std::uniform_real_distribution<float> y(-40.0f, 40.0f);
    for (int i = 0; i < count; ++i) {
        auto object = std::make_shared<Object>("Lamp");
        object->add_component<Transform>(glm::vec3(x(random), y(random), 0.0f), glm::vec2(6.0f));
        object->add_component<Glow>()->set_color({1.0f, 0.8f, 0.4f, 0.5f});
        space.get_object_mgr()->add_object(true, object);
    }
}

bool start_engine() {
    // The lambda runs once, on the first call, and its result is kept. A failed start is
    // remembered too, so each later benchmark skips at once instead of trying again.
    static const bool started = [] {
        if (!start_engine_past_loading_screen()) {
            return false;
        }
        Engine& engine = Engine::get_instance();
        // The driver builds its shader variants on first use: not part of any measured frame.
        fill_glows(300);
        for (int frame = 0; frame < 3; ++frame) {
            engine.draw();
        }
        // Waits until the GPU is done with the warm-up frames; otherwise their remaining work
        // could run into the first timed loop.
        glFinish();
        return true;
    }();
    return started;
}

void BM_DefaultChain(benchmark::State& state) {
    if (!start_engine()) {
        state.SkipWithError("no window: run under scripts/xvfb.sh");
        return;
    }
    fill_glows(static_cast<int>(state.range(0)));
    Graphics& graphics = Graphics::get_instance();
    for (auto _ : state) {
        graphics.get_main_framebuffer().bind();
        // Nothing draws the lamps into the main framebuffer in this loop; they matter here as glow
        // sources, and the time is that of the chain.
        graphics.apply_post_effects({});
        glFinish();
    }
}

// Three full-screen copies, ping-ponging between the same two targets.
void BM_ThreeCopies(benchmark::State& state) {
    if (!start_engine()) {
        state.SkipWithError("no window: run under scripts/xvfb.sh");
        return;
    }
    Graphics& graphics = Graphics::get_instance();
    Framebuffer* targets[2] = {&graphics.get_post_framebuffer(), &graphics.get_main_framebuffer()};
    for (auto _ : state) {
        for (int pass = 0; pass < 3; ++pass) {
            // The two indices always differ, so no pass samples the texture it renders to: pass 0
            // writes the post target from main, pass 1 main from post, pass 2 post from main
            // again.
            targets[pass % 2]->bind();
            glClear(GL_COLOR_BUFFER_BIT);
            graphics.draw_fullscreen_texture(targets[(pass + 1) % 2]->get_texture());
        }
        glFinish();
    }
    glUseProgram(0);
}

BENCHMARK(BM_DefaultChain)->Arg(0)->Arg(20)->Arg(300)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_ThreeCopies)->Unit(benchmark::kMillisecond)->Repetitions(5);

void print_ratios(const RatioReporter& r) {
    std::printf("default chain without glow sources / three plain copies: %.2fx\n",
                r.ratio("BM_DefaultChain/0/repeats:5", "BM_ThreeCopies/repeats:5"));
    print_goal("default chain at 1920x1080 with 20 glow sources / three plain copies",
               r.ratio("BM_DefaultChain/20/repeats:5", "BM_ThreeCopies/repeats:5"), 2.0);
    print_goal("default chain at 1920x1080 with 300 glow sources / three plain copies",
               r.ratio("BM_DefaultChain/300/repeats:5", "BM_ThreeCopies/repeats:5"), 3.0);
    if (Window::get_instance().get_handle()) {
        Engine::get_instance().shutdown();
    }
}

} // namespace

int main(int argc, char** argv) { return run_with_ratios(argc, argv, print_ratios, true); }
