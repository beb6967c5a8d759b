// ParticleEmitter beside plain baselines in the same run: one update of 10 000 live particles against the
// same arithmetic in a plain loop over a flat array; an update in which half of 20 000 particles expire
// against one in which none do; drawing 10 000 particles against as many raw textured quad draws. Needs a
// display: run it with scripts/xvfb.sh build/bench_ParticleBench from the repository folder.
#include "BenchEngine.h"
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

// The draws a textured, tinted quad needs, issued directly with locations found beforehand.
void BM_RawQuadDraws(benchmark::State& state) {
    if (!start_engine()) {
        state.SkipWithError("no window: run under scripts/xvfb.sh");
        return;
    }
    const ParticleEmitter& emitter = make_emitter(static_cast<int>(state.range(0)), 0);
    std::vector<glm::mat4> models;
    std::vector<glm::vec4> colors;
    for (const Particle& p : emitter.get_particles()) {
        models.push_back(p.get_matrix());
        colors.push_back(p.m_color);
    }
    Graphics& graphics = Graphics::get_instance();
    const Shader& shader = graphics.get_object_shader();
    const auto& u = shader.get_uniforms();
    const GLint model = u.at("model"), flip = u.at("flip"), colorOne = u.at("colorOneFactor"),
                textureOne = u.at("textureOneFactor"), blend = u.at("blendMode");
    const auto inColor = static_cast<GLuint>(shader.get_attributes().at("inColor"));
    const Mesh& quad = Mesh::textured_quad();
    const GLuint texture = emitter.get_texture()->get_id();
    const glm::ivec2 noFlip(1);
    Camera::set_current(0);
    for (auto _ : state) {
        graphics.get_main_framebuffer().bind();
        for (size_t i = 0; i < models.size(); ++i) {
            glUseProgram(shader.get_program());
            glUniformMatrix4fv(model, 1, GL_FALSE, glm::value_ptr(models[i]));
            glUniform2iv(flip, 1, glm::value_ptr(noFlip));
            glVertexAttrib4fv(inColor, glm::value_ptr(colors[i]));
            glUniform1i(colorOne, 1);
            glUniform1i(textureOne, 1);
            glUniform1i(blend, 1);
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, texture);
            glBindVertexArray(quad.get_vertex_array());
            glDrawArrays(quad.get_mode(), 0, quad.get_count());
            glBindVertexArray(0);
            glBindTexture(GL_TEXTURE_2D, 0);
            glUseProgram(0);
        }
        glFinish();
    }
}

BENCHMARK(BM_EmitterUpdate)->Arg(10000)->Unit(benchmark::kMicrosecond)->Repetitions(5);
BENCHMARK(BM_PlainLoop)->Arg(10000)->Unit(benchmark::kMicrosecond)->Repetitions(5);
BENCHMARK(BM_UpdateWithExpiry)->Arg(10000)->Arg(0)->Unit(benchmark::kMicrosecond)->Repetitions(5);
BENCHMARK(BM_DrawParticles)->Arg(10000)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(BM_RawQuadDraws)->Arg(10000)->Unit(benchmark::kMillisecond)->Repetitions(3);

void print_ratios(const RatioReporter& r) {
    print_goal("one update of 10000 live particles / the same arithmetic in a plain loop",
               r.ratio("BM_EmitterUpdate/10000/repeats:5", "BM_PlainLoop/10000/repeats:5"), 4.0);
    print_goal("an update in which half of 20000 particles expire / one in which none do",
               r.ratio("BM_UpdateWithExpiry/10000/repeats:5", "BM_UpdateWithExpiry/0/repeats:5"), 2.0);
    std::printf("drawing 10000 particles / as many raw textured quad draws: %.2fx\n",
                r.ratio("BM_DrawParticles/10000/repeats:3", "BM_RawQuadDraws/10000/repeats:3"));
    if (Window::get_instance().get_handle()) {
        Engine::get_instance().m_gameSpace.get_object_mgr()->clear();
        Engine::get_instance().shutdown();
    }
}

} // namespace

int main(int argc, char** argv) { return run_with_ratios(argc, argv, print_ratios); }
