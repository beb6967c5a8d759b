// A frame of N sprites: Engine::update + Engine::draw beside what a graphics programmer writes for the same
// frame: the same quads in one instanced draw, then the same post-effect chain, copy to the window and swap.
// Both frames are checked to leave the same picture in the main target before any ratio is printed. CPU is
// the main thread's time (a software driver rasterises on threads of its own). Medians of five. Needs a
// display: run it with scripts/xvfb.sh build/bench_RenderBench from the repository folder.
#include "BenchEngine.h"
#include "InstancedQuads.h"

#include "App/Engine.h"
#include "Core/Object.h"
#include "Core/ObjectMgr.h"
#include "Core/Transform.h"
#include "Graphics/Graphics.h"
#include "Graphics/Sprite.h"
#include "Graphics/Texture.h"
#include "Graphics/TextureMgr.h"
#include "Graphics/Window.h"

#include "RatioReporter.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <benchmark/benchmark.h>

#include <glm/gtc/type_ptr.hpp>

#include <cstdio>
#include <map>
#include <random>
#include <string>

namespace {

// Relative path, so it resolves against the working directory of the process.
const char* const FIXTURE_TEXTURE = "tests/Graphics/fixtures/quadrants.png";

// N sprites over the game camera's view, a third each coloured, textured and tinted; a fixed seed.
void fill_game_space(int count) {
    Space& space = Engine::get_instance().m_gameSpace;
    // The game space outlives each benchmark, so without this the sprites of the previous run
    // would be updated and drawn along with the new ones.
    space.get_object_mgr()->clear();
    // Reseeded on every call, so the engine's frame and its baseline at the same count get the
    // same layout of sprites.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> x(-75.0f, 75.0f);
    std::uniform_real_distribution<float> y(-40.0f, 40.0f);
    std::uniform_real_distribution<float> z(-5.0f, 0.0f);
    for (int i = 0; i < count; ++i) {
        auto object = std::make_shared<Object>("Sprite");
        object->add_component<Transform>(glm::vec3(x(random), y(random), z(random)), glm::vec2(3.0f), 0.3f);
        const std::shared_ptr<Sprite> sprite = object->add_component<Sprite>(glm::vec4(0.8f, 0.4f, 0.2f, 1.0f));
        sprite->set_texture(FIXTURE_TEXTURE);
        // The remainder picks the kind: i = 0 is colour only, i = 1 texture only, i = 2 both.
        // Flipping goes by i % 2, so six sprites in a row cover each kind both flipped and
        // unflipped.
        sprite->set_use_color(i % 3 != 1);
        sprite->set_use_texture(i % 3 != 0);
        sprite->set_flip_x(i % 2 == 0);
        space.get_object_mgr()->add_object(true, object);
    }
}

bool start_engine() {
    static const bool started = [] {
        if (!start_engine_past_loading_screen()) {
            return false;
        }
        Engine& engine = Engine::get_instance();
        // The driver builds its shader variants and grows its buffers on first use: not part of any measured
        // frame.
        fill_game_space(8000);
        for (int frame = 0; frame < 5; ++frame) {
            engine.update();
            engine.draw();
        }
        // The loading screen stays in the interface for a while: the frames compared hold the sprites alone.
        engine.m_hudSpace.get_object_mgr()->clear();
        engine.m_pauseSpace.get_object_mgr()->clear();
        glFinish();
        return true;
    }();
    return started;
}

void BM_EngineFrame(benchmark::State& state) {
    if (!start_engine()) {
        state.SkipWithError("no window: run under scripts/xvfb.sh");
        return;
    }
    // Filling happens before the loop over state, so building the sprites is not timed.
    fill_game_space(static_cast<int>(state.range(0)));
    Engine& engine = Engine::get_instance();
    engine.m_dt = 1.0f / 60.0f;
    for (auto _ : state) {
        engine.update();
        engine.draw();
        // OpenGL calls may return before their work is done; waiting here charges each iteration
        // with the rendering of its own frame.
        glFinish();
    }
    state.counters["sprites"] = static_cast<double>(state.range(0));
}

// The frame's quads as the sprites would draw them, in their order.
std::vector<QuadRecord> record_quads() {
    std::vector<QuadRecord> quads;
    for (const std::shared_ptr<Object>& object : Engine::get_instance().m_gameSpace.get_object_mgr()->get_objects()) {
        const Sprite& sprite = *object->get_component<Sprite>();
        const int row = sprite.get_use_color() ? (sprite.get_use_texture() ? 3 : 0) : 1;
        const glm::ivec2 flip = row == 0 ? glm::ivec2(1) : sprite.get_flip();
        quads.push_back({object->get_component<Transform>()->get_matrix(), sprite.get_color(), {flip, row, 0}});
    }
    return quads;
}

// The baseline's frame: clear, one instanced draw, the engine's own post-effect chain, the copy and the swap.
void baseline_frame(const InstancedQuads& quads, GLuint texture) {
    Graphics& graphics = Graphics::get_instance();
    Camera& camera = *Camera::get_cameras().at(0);
    const glm::vec3 background = graphics.get_background_color();
    graphics.get_main_framebuffer().bind();
    glClearColor(background.r, background.g, background.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    quads.draw(texture, camera.get_view_matrix(), camera.get_projection_matrix());
    graphics.apply_post_effects({});
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    graphics.draw_fullscreen_texture(graphics.get_main_framebuffer().get_texture());
    glfwSwapBuffers(Window::get_instance().get_handle());
    glFinish();
}

std::map<int, bool> g_samePixels;   // by sprite count

void BM_InstancedDraw(benchmark::State& state) {
    if (!start_engine()) {
        state.SkipWithError("no window: run under scripts/xvfb.sh");
        return;
    }
    const int count = static_cast<int>(state.range(0));
    fill_game_space(count);
    const InstancedQuads quads(record_quads());
    const GLuint texture =
        TextureMgr::get_instance().get_texture(FIXTURE_TEXTURE, TextureMgr::standard_params())->get_id();
    Engine& engine = Engine::get_instance();
    Camera::set_current(0);
    const Window& window = Window::get_instance();
    const Framebuffer& main = Graphics::get_instance().get_main_framebuffer();
    engine.update();
    engine.draw();
    const std::vector<unsigned char> engineFrame = read_target(main, window.get_width(), window.get_height());
    baseline_frame(quads, texture);
    g_samePixels[count] = same_pixels(("the frame of " + std::to_string(count) + " sprites").c_str(), engineFrame,
                                      read_target(main, window.get_width(), window.get_height()));
    for (auto _ : state) {
        baseline_frame(quads, texture);
    }
    state.counters["sprites"] = static_cast<double>(count);
}

constexpr int SIZES[] = {500, 2000, 8000};

std::string run_name(const char* benchmark, int sprites) {
    return std::string(benchmark) + "/" + std::to_string(sprites) + "/repeats:5";
}

void print_goals(const RatioReporter& r) {
    std::printf("\n%8s %30s\n", "sprites", "frame/one instanced draw");
    for (const int sprites : SIZES) {
        const double ratio = r.ratio(run_name("BM_EngineFrame", sprites), run_name("BM_InstancedDraw", sprites));
        const bool differ = g_samePixels.count(sprites) != 0 && !g_samePixels[sprites];
        std::printf("%8d %29.2fx%s\n", sprites, ratio, differ ? " (pictures differ)" : "");
    }
    const int goal = 2000;
    print_goal("frame of 2000 sprites against the same quads in one instanced draw",
               g_samePixels[goal] ? r.ratio(run_name("BM_EngineFrame", goal), run_name("BM_InstancedDraw", goal)) : 0.0,
               1.3);
}

} // namespace

int main(int argc, char** argv) {
    // Each size's engine frame right beside its baseline; medians of five, since a software driver's timing
    // drifts with what ran before.
    for (const int sprites : SIZES) {
        benchmark::RegisterBenchmark("BM_EngineFrame", BM_EngineFrame)->Arg(sprites)
            ->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
        benchmark::RegisterBenchmark("BM_InstancedDraw", BM_InstancedDraw)->Arg(sprites)
            ->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
    }
    const int status = run_with_ratios(argc, argv, print_goals, true);
    if (Window::get_instance().get_handle()) {
        Engine::get_instance().shutdown();
    }
    return status;
}
