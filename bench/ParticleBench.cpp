// ParticleEmitter beside plain baselines in the same run: one update of 10 000 live particles against the
// same arithmetic in a plain loop over a flat array; an update in which half of 20 000 particles expire
// against one in which none do; drawing 10 000 particles against the same quads in one instanced draw, both
// checked to draw the same pixels first. Needs a display: run it with scripts/xvfb.sh build/bench_ParticleBench
// from the repository folder.
#include "BenchEngine.h"
#include "InstancedQuads.h"
#include "RatioReporter.h"

#include "Core/Object.h"
#include "Core/ObjectMgr.h"
#include "Core/Transform.h"
#include "Graphics/Graphics.h"
#include "Graphics/Mesh.h"
#include "Graphics/ParticleEmitter.h"
#include "Graphics/Texture.h"
#include "Graphics/Window.h"

#include <GL/glew.h>
#include <glm/gtc/type_ptr.hpp>

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr float DT = 1.0f / 60.0f;

bool start_engine() {
    static const bool started = start_engine_past_loading_screen();
    return started;
}

// An emitter in the game space holding `count` live particles: the first `shortLived` of them expire in the
// next update, the others live long. They spread, turn and fade so that every step of the update does work.
ParticleEmitter& make_emitter(int count, int shortLived) {
    Space& space = Engine::get_instance().m_gameSpace;
    space.get_object_mgr()->clear();
    auto object = std::make_shared<Object>("Emitter");
    object->add_component<Transform>(glm::vec3(0.0f));
    ParticleEmitter& emitter = *object->add_component<ParticleEmitter>();
    space.get_object_mgr()->add_object(true, object);
    emitter.set_rate(0.0f);
    emitter.m_emitDirectionVariance = 180.0f;
    emitter.m_angularVelocity = 30.0f;
    emitter.m_speedDecay = 0.5f;
    emitter.m_fadeInDuration = 1.0f;
    emitter.m_fadeOutDuration = 1.0f;
    space.m_dt = 0.0f;
    emitter.m_lifetime = DT / 2.0f;
    emitter.m_fadeInDuration = emitter.m_fadeOutDuration = 0.0f;
    // At a time step of 0 the bursts stay; an update spawns at most the per-update cap of them.
    const auto spawn = [&emitter](int total, int n) {
        emitter.emit(n, 0.0);
        while (static_cast<int>(emitter.get_particles().size()) < total) {
            emitter.update();
        }
    };
    spawn(shortLived, shortLived);
    emitter.m_lifetime = 1.0e6f;
    emitter.m_fadeInDuration = emitter.m_fadeOutDuration = 1.0f;
    spawn(count, count - shortLived);
    space.m_dt = DT;
    return emitter;
}

void BM_EmitterUpdate(benchmark::State& state) {
    if (!start_engine()) {
        state.SkipWithError("no window: run under scripts/xvfb.sh");
        return;
    }
    ParticleEmitter& emitter = make_emitter(static_cast<int>(state.range(0)), 0);
    for (auto _ : state) {
        emitter.update();
    }
    state.counters["particles"] = static_cast<double>(emitter.get_particles().size());
}

// The same per-particle arithmetic over a flat array, nothing expiring.
void BM_PlainLoop(benchmark::State& state) {
    if (!start_engine()) {
        state.SkipWithError("no window: run under scripts/xvfb.sh");
        return;
    }
    std::vector<Particle> particles = make_emitter(static_cast<int>(state.range(0)), 0).get_particles();
    const float alpha = 1.0f;
    for (auto _ : state) {
        for (Particle& p : particles) {
            p.m_lifeLeft -= DT;
            p.m_position += glm::vec3(p.m_direction * (p.m_speed * DT), 0.0f);
            p.m_rotation += p.m_rotationSpeed * DT;
            p.m_speed -= p.m_speedDecay * DT;
            const glm::vec2 d = p.m_direction / glm::length(p.m_direction);
            const float turn = p.m_angularVelocity * DT * 0.017453292f;
            const float c = std::cos(turn);
            const float s = std::sin(turn);
            p.m_direction = {c * d.x - s * d.y, s * d.x + c * d.y};
            p.m_speed = std::max(p.m_speed, 0.0f);
            const float age = p.m_lifetime - p.m_lifeLeft;
            if (p.m_fadeIn > age) {
                p.m_color.a = age / p.m_fadeIn * alpha;
            }
            if (p.m_fadeOut >= p.m_lifeLeft) {
                p.m_color.a = p.m_lifeLeft / p.m_fadeOut * alpha;
            }
        }
        benchmark::DoNotOptimize(particles.data());
    }
}

// One update of 20 000 particles of which range(0) expire, the emitter rebuilt untimed before each.
void BM_UpdateWithExpiry(benchmark::State& state) {
    if (!start_engine()) {
        state.SkipWithError("no window: run under scripts/xvfb.sh");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        ParticleEmitter& emitter = make_emitter(20000, static_cast<int>(state.range(0)));
        state.ResumeTiming();
        emitter.update();
    }
}

void clear_main_target() {
    Graphics::get_instance().get_main_framebuffer().bind();
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

bool g_samePixels = false;

void BM_DrawParticles(benchmark::State& state) {
    if (!start_engine()) {
        state.SkipWithError("no window: run under scripts/xvfb.sh");
        return;
    }
    ParticleEmitter& emitter = make_emitter(static_cast<int>(state.range(0)), 0);
    emitter.set_use_color(true);
    Graphics& graphics = Graphics::get_instance();
    Camera::set_current(0);
    for (auto _ : state) {
        graphics.get_main_framebuffer().bind();
        emitter.draw();
        glFinish();
    }
}

// What a graphics programmer writes for the same picture: the particles' quads in one instanced draw. The
// engine's picture of them is compared with it first.
void BM_InstancedDraw(benchmark::State& state) {
    if (!start_engine()) {
        state.SkipWithError("no window: run under scripts/xvfb.sh");
        return;
    }
    ParticleEmitter& emitter = make_emitter(static_cast<int>(state.range(0)), 0);
    emitter.set_use_color(true);
    std::vector<QuadRecord> records;
    for (const Particle& p : emitter.get_particles()) {
        records.push_back({p.get_matrix(), p.m_color, {1, 1, 3, 0}});
    }
    const InstancedQuads quads(records);
    const GLuint texture = emitter.get_texture()->get_id();
    Camera& camera = *Camera::get_cameras().at(0);
    Camera::set_current(0);
    const Window& window = Window::get_instance();
    const Framebuffer& main = Graphics::get_instance().get_main_framebuffer();
    clear_main_target();
    emitter.draw();
    const std::vector<unsigned char> engine = read_target(main, window.get_width(), window.get_height());
    clear_main_target();
    quads.draw(texture, camera.get_view_matrix(), camera.get_projection_matrix());
    g_samePixels = same_pixels("10000 particles", engine, read_target(main, window.get_width(), window.get_height()));
    for (auto _ : state) {
        Graphics::get_instance().get_main_framebuffer().bind();
        quads.draw(texture, camera.get_view_matrix(), camera.get_projection_matrix());
        glFinish();
    }
}

BENCHMARK(BM_EmitterUpdate)->Arg(10000)->Unit(benchmark::kMicrosecond)->Repetitions(5);
BENCHMARK(BM_PlainLoop)->Arg(10000)->Unit(benchmark::kMicrosecond)->Repetitions(5);
BENCHMARK(BM_UpdateWithExpiry)->Arg(10000)->Arg(0)->Unit(benchmark::kMicrosecond)->Repetitions(5);
BENCHMARK(BM_DrawParticles)->Arg(10000)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_InstancedDraw)->Arg(10000)->Unit(benchmark::kMillisecond)->Repetitions(5);

void print_ratios(const RatioReporter& r) {
    print_goal("one update of 10000 live particles / the same arithmetic in a plain loop",
               r.ratio("BM_EmitterUpdate/10000/repeats:5", "BM_PlainLoop/10000/repeats:5"), 4.0);
    print_goal("an update in which half of 20000 particles expire / one in which none do",
               r.ratio("BM_UpdateWithExpiry/10000/repeats:5", "BM_UpdateWithExpiry/0/repeats:5"), 2.0);
    print_goal("drawing 10000 particles / the same quads in one instanced draw",
               g_samePixels ? r.ratio("BM_DrawParticles/10000/repeats:5", "BM_InstancedDraw/10000/repeats:5") : 0.0,
               1.3);
    if (Window::get_instance().get_handle()) {
        Engine::get_instance().m_gameSpace.get_object_mgr()->clear();
        Engine::get_instance().shutdown();
    }
}

} // namespace

int main(int argc, char** argv) { return run_with_ratios(argc, argv, print_ratios, true); }
