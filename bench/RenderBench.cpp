// A frame of N sprites: Engine::update + Engine::draw beside the same frame's OpenGL calls issued directly
// (precomputed matrices and locations), so the share the engine adds shows; and the update alone, whose cost
// per sprite must not grow much with the level's size. CPU is the
// main thread's time (a software driver rasterises on threads of its own). Needs a display: run it with
// scripts/xvfb.sh build/bench_RenderBench from the repository folder.
#include "BenchEngine.h"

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
#include <random>

namespace {

const char* const FIXTURE_TEXTURE = "tests/Graphics/fixtures/quadrants.png";

// N sprites over the game camera's view, a third each coloured, textured and tinted; a fixed seed.
void fill_game_space(int count) {
    Space& space = Engine::get_instance().m_gameSpace;
    space.get_object_mgr()->clear();
    std::mt19937 random(7);
    std::uniform_real_distribution<float> x(-75.0f, 75.0f);
    std::uniform_real_distribution<float> y(-40.0f, 40.0f);
    std::uniform_real_distribution<float> z(-5.0f, 0.0f);
    for (int i = 0; i < count; ++i) {
        auto object = std::make_shared<Object>("Sprite");
        object->add_component<Transform>(glm::vec3(x(random), y(random), z(random)), glm::vec2(3.0f), 0.3f);
        const std::shared_ptr<Sprite> sprite = object->add_component<Sprite>(glm::vec4(0.8f, 0.4f, 0.2f, 1.0f));
        sprite->set_texture(FIXTURE_TEXTURE);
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
    fill_game_space(static_cast<int>(state.range(0)));
    Engine& engine = Engine::get_instance();
    engine.m_dt = 1.0f / 60.0f;
    for (auto _ : state) {
        engine.update();
        engine.draw();
        glFinish();
    }
    state.counters["sprites"] = static_cast<double>(state.range(0));
}

// What one sprite draw sends to OpenGL, prepared once.
struct RawDraw {
    glm::mat4 model;
    glm::ivec2 flip;
    glm::vec4 color;
    bool useColor;
    glm::ivec3 factors;
    GLuint texture;
    GLuint vertexArray;
    GLenum mode;
    GLsizei count;
};

std::vector<RawDraw> record_frame() {
    std::vector<RawDraw> draws;
    for (const std::shared_ptr<Object>& object : Engine::get_instance().m_gameSpace.get_object_mgr()->get_objects()) {
        const Sprite& sprite = *object->get_component<Sprite>();
        const bool colour = sprite.get_use_color();
        const bool texture = !colour || sprite.get_use_texture();
        const Mesh& mesh = texture ? Mesh::textured_quad() : Mesh::unit_quad();
        const int row = colour ? (texture ? 3 : 0) : 1;
        draws.push_back({object->get_component<Transform>()->get_matrix(),
                         colour && !texture ? glm::ivec2(1) : sprite.get_flip(), sprite.get_color(), colour,
                         Graphics::get_blend_row(row), texture ? sprite.get_texture()->get_id() : 0u,
                         mesh.get_vertex_array(), mesh.get_mode(), mesh.get_count()});
    }
    return draws;
}

void BM_OpenGLCallsAlone(benchmark::State& state) {
    if (!start_engine()) {
        state.SkipWithError("no window: run under scripts/xvfb.sh");
        return;
    }
    fill_game_space(static_cast<int>(state.range(0)));
    const std::vector<RawDraw> draws = record_frame();
    Graphics& graphics = Graphics::get_instance();
    const Shader& shader = graphics.get_object_shader();
    const auto& u = shader.get_uniforms();
    const GLint model = u.at("model"), flip = u.at("flip"), colorOne = u.at("colorOneFactor"),
                textureOne = u.at("textureOneFactor"), blend = u.at("blendMode");
    const GLuint inColor = static_cast<GLuint>(shader.get_attributes().at("inColor"));
    const GLuint program = shader.get_program();
    const GLuint target = graphics.get_main_framebuffer().get_id();
    const glm::vec3 background = graphics.get_background_color();
    GLFWwindow* window = Window::get_instance().get_handle();
    Camera::set_current(0);
    for (auto _ : state) {
        glBindFramebuffer(GL_FRAMEBUFFER, target);
        glClearColor(background.r, background.g, background.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        for (const RawDraw& d : draws) {
            glUseProgram(program);
            glUniformMatrix4fv(model, 1, GL_FALSE, glm::value_ptr(d.model));
            glUniform2iv(flip, 1, glm::value_ptr(d.flip));
            if (d.useColor) {
                glVertexAttrib4fv(inColor, glm::value_ptr(d.color));
            }
            glUniform1i(colorOne, d.factors.x);
            glUniform1i(textureOne, d.factors.y);
            glUniform1i(blend, d.factors.z);
            if (d.texture) {
                glActiveTexture(GL_TEXTURE0);
                glBindTexture(GL_TEXTURE_2D, d.texture);
            }
            glBindVertexArray(d.vertexArray);
            glDrawArrays(d.mode, 0, d.count);
            glBindVertexArray(0);
            if (d.texture) {
                glBindTexture(GL_TEXTURE_2D, 0);
            }
            glUseProgram(0);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        graphics.draw_fullscreen_texture(graphics.get_main_framebuffer().get_texture());
        glfwSwapBuffers(window);
        glFinish();
    }
    state.counters["sprites"] = static_cast<double>(state.range(0));
}

void BM_EngineUpdateOnly(benchmark::State& state) {
    if (!start_engine()) {
        state.SkipWithError("no window: run under scripts/xvfb.sh");
        return;
    }
    fill_game_space(static_cast<int>(state.range(0)));
    Engine& engine = Engine::get_instance();
    engine.m_dt = 1.0f / 60.0f;
    for (auto _ : state) {
        engine.update();
    }
    state.counters["sprites"] = static_cast<double>(state.range(0));
}

void print_goals(const RatioReporter& r) {
    std::printf("\n%8s %22s\n", "sprites", "frame/OpenGL alone");
    for (const int sprites : {500, 2000, 8000}) {
        const std::string arg = "/" + std::to_string(sprites);
        std::printf("%8d %21.2fx\n", sprites, r.ratio("BM_EngineFrame" + arg, "BM_OpenGLCallsAlone" + arg));
    }
    const double small = r.time("BM_EngineUpdateOnly/1000") / 1000.0;
    const double large = r.time("BM_EngineUpdateOnly/16000") / 16000.0;
    print_goal("update per sprite, 16000 against 1000", small > 0.0 ? large / small : 0.0, 1.5);
}

} // namespace

int main(int argc, char** argv) {
    // Each size's engine frame right beside its baseline; medians of three runs, since a software driver's
    // timing drifts with what ran before.
    for (const int sprites : {500, 2000, 8000}) {
        benchmark::RegisterBenchmark("BM_EngineFrame", BM_EngineFrame)->Arg(sprites)
            ->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
        benchmark::RegisterBenchmark("BM_OpenGLCallsAlone", BM_OpenGLCallsAlone)->Arg(sprites)
            ->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
    }
    for (const int sprites : {1000, 16000}) {
        benchmark::RegisterBenchmark("BM_EngineUpdateOnly", BM_EngineUpdateOnly)->Arg(sprites)
            ->Unit(benchmark::kMicrosecond);
    }
    const int status = run_with_ratios(argc, argv, print_goals);
    if (Window::get_instance().get_handle()) {
        Engine::get_instance().shutdown();
    }
    return status;
}
