// What one object with a BufferDraw and a MotionBlur adds to a 1920 x 1080 frame, beside the window-sized work
// it has to do issued as raw OpenGL in the same run (two clears and three full-screen textured draws), each
// with the object's own sprite drawn once. Needs a display: run it with scripts/xvfb.sh
// build/bench_MotionBlurBench from the repository folder.
#include "BenchEngine.h"
#include "RatioReporter.h"

#include "Core/Object.h"
#include "Core/ObjectMgr.h"
#include "Core/Transform.h"
#include "Graphics/BufferDraw.h"
#include "Graphics/Graphics.h"
#include "Graphics/MotionBlur.h"
#include "Graphics/Sprite.h"
#include "Graphics/Window.h"

#include <GL/glew.h>

#include <memory>

namespace {

bool start_engine() {
    static const bool started = start_engine_past_loading_screen();
    return started;
}

Object& make_object(bool trail) {
    Space& space = Engine::get_instance().m_gameSpace;
    space.get_object_mgr()->clear();
    space.m_dt = 1.0f / 60.0f;
    auto object = std::make_shared<Object>("Ghost");
    object->add_component<Transform>(glm::vec3(0.0f), glm::vec2(10.0f));
    auto sprite = object->add_component<Sprite>(glm::vec4(0.2f, 0.4f, 0.8f, 1.0f));
    sprite->set_use_color(true);
    sprite->set_use_texture(false);
    if (trail) {
        object->add_component<BufferDraw>();
        object->add_component<MotionBlur>();
    }
    space.get_object_mgr()->add_object(true, object);
    return *object;
}

void BM_TrailObject(benchmark::State& state) {
    if (!start_engine()) {
        state.SkipWithError("no window: run under scripts/xvfb.sh");
        return;
    }
    Object& object = make_object(true);
    Graphics& graphics = Graphics::get_instance();
    Camera::set_current(0);
    for (auto _ : state) {
        graphics.get_main_framebuffer().bind();
        object.draw();
        glFinish();
    }
}

// The same sprite, two clears and three full-screen copies between three window-sized targets.
void BM_RawWindowWork(benchmark::State& state) {
    if (!start_engine()) {
        state.SkipWithError("no window: run under scripts/xvfb.sh");
        return;
    }
    Object& object = make_object(false);
    const Window& window = Window::get_instance();
    Framebuffer a(window.get_width(), window.get_height(), BufferDraw::target_params());
    Framebuffer b(window.get_width(), window.get_height(), BufferDraw::target_params());
    Graphics& graphics = Graphics::get_instance();
    Framebuffer& main = graphics.get_main_framebuffer();
    Camera::set_current(0);
    for (auto _ : state) {
        a.bind();
        glClear(GL_COLOR_BUFFER_BIT);
        object.draw();
        b.bind();
        glClear(GL_COLOR_BUFFER_BIT);
        graphics.draw_fullscreen_texture(main.get_texture());
        graphics.draw_fullscreen_texture(a.get_texture());
        main.bind();
        graphics.draw_fullscreen_texture(b.get_texture());
        glFinish();
    }
    glUseProgram(0);
}

BENCHMARK(BM_TrailObject)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_RawWindowWork)->Unit(benchmark::kMillisecond)->Repetitions(5);

void print_ratios(const RatioReporter& r) {
    print_goal("one BufferDraw + MotionBlur object in a 1920x1080 frame / its window-sized work as raw GL",
               r.ratio("BM_TrailObject/repeats:5", "BM_RawWindowWork/repeats:5"), 1.5);
    if (Window::get_instance().get_handle()) {
        Engine::get_instance().m_gameSpace.get_object_mgr()->clear();
        Engine::get_instance().shutdown();
    }
}

} // namespace

int main(int argc, char** argv) { return run_with_ratios(argc, argv, print_ratios); }
