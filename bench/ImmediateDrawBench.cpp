// Draws that cannot batch, one call each: 1000 debug outlines and 1000 quads of one texture drawn through
// Graphics (as debug shapes and repeated-texture sprites are) beside the same calls in raw GL with every state
// that does not change set once, checked to draw the same pixels first, in the same run. Needs a display: run
// it with scripts/xvfb.sh build/bench_ImmediateDrawBench from the repository folder.
#include "BenchEngine.h"
#include "InstancedQuads.h"

#include "Core/Transform.h"
#include "Graphics/Graphics.h"
#include "Graphics/Texture.h"
#include "Graphics/TextureMgr.h"
#include "Graphics/Window.h"
#include "RatioReporter.h"

#include <GL/glew.h>
#include <benchmark/benchmark.h>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <cstdio>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int SHAPES = 1000;

struct Shape {
    glm::vec3 centre;
    glm::vec2 size;
    glm::vec3 color;
    Transform quad;
};

struct Scene {
    std::vector<Shape> shapes;
    Texture* texture = nullptr;
    std::unique_ptr<Mesh> outline;   // the debug rectangle's, for the baseline
};

Scene& scene() {
    static Scene built = [] {
        Scene s;
        if (!start_engine_past_loading_screen()) {
            return s;
        }
        std::mt19937 random(3);
        std::uniform_real_distribution<float> x(-70.0f, 70.0f);
        std::uniform_real_distribution<float> y(-38.0f, 38.0f);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        for (int i = 0; i < SHAPES; ++i) {
            Shape shape{{x(random), y(random), 0.0f}, {1.0f + 3.0f * unit(random), 1.0f + 2.0f * unit(random)},
                        {unit(random), unit(random), unit(random)}, Transform()};
            shape.quad.set_position({x(random), y(random), 0.0f});
            shape.quad.set_scale(glm::vec2(2.0f));
            s.shapes.push_back(shape);
        }
        s.texture = TextureMgr::get_instance().get_texture("tests/Graphics/fixtures/quadrants.png",
                                                           TextureMgr::standard_params());
        s.outline = std::make_unique<Mesh>(
            GL_LINE_LOOP, std::vector<glm::vec2>{{-0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, -0.5f}, {-0.5f, -0.5f}},
            std::vector<std::uint16_t>{});
        Camera::set_current(0);
        return s;
    }();
    return built;
}

void draw_engine(const Scene& s) {
    Graphics& graphics = Graphics::get_instance();
    for (const Shape& shape : s.shapes) {
        graphics.draw_texture(&shape.quad, s.texture);
    }
    for (const Shape& shape : s.shapes) {
        graphics.debug_rect(shape.centre, shape.size, shape.color);
    }
}

// The same draws with the object program: bound once, the texture once per kind, and per draw only the
// matrix, the colour and the draw itself.
class RawDraws {
public:
    explicit RawDraws(const Shader& program) : m_program(program.get_program()) {
        for (const char* name : {"model", "flip", "colorOneFactor", "textureOneFactor", "blendMode"}) {
            m_locations.push_back(glGetUniformLocation(m_program, name));
        }
    }
    void draw(const Scene& s) const {
        glUseProgram(m_program);
        glUniform2i(m_locations[1], 1, 1);
        // Row 1: the texture alone.
        set_row(0, 1, 0);
        glBindTextureUnit(0, s.texture->get_id());
        const Mesh& quad = Mesh::textured_quad();
        glBindVertexArray(quad.get_vertex_array());
        for (const Shape& shape : s.shapes) {
            glUniformMatrix4fv(m_locations[0], 1, GL_FALSE, glm::value_ptr(shape.quad.get_matrix()));
            quad.draw();
        }
        // Row 0: the colour alone.
        set_row(1, 0, 0);
        glBindTextureUnit(0, 0);
        glBindVertexArray(s.outline->get_vertex_array());
        for (const Shape& shape : s.shapes) {
            glm::mat4 model = glm::translate(glm::mat4(1.0f), shape.centre);
            model = glm::rotate(model, 0.0f, glm::vec3(0.0f, 0.0f, 1.0f));
            model = glm::scale(model, glm::vec3(shape.size, 1.0f));
            glUniformMatrix4fv(m_locations[0], 1, GL_FALSE, glm::value_ptr(model));
            glVertexAttrib4f(4, shape.color.r, shape.color.g, shape.color.b, 1.0f);
            s.outline->draw();
        }
        glBindVertexArray(0);
        glUseProgram(0);
    }

private:
    void set_row(int color, int texture, int mode) const {
        glUniform1i(m_locations[2], color);
        glUniform1i(m_locations[3], texture);
        glUniform1i(m_locations[4], mode);
    }

    GLuint m_program;
    std::vector<GLint> m_locations;
};

bool g_samePixels = false;

void BM_GraphicsDraws(benchmark::State& state) {
    const Scene& s = scene();
    if (s.shapes.empty()) {
        state.SkipWithError("no window: run under scripts/xvfb.sh");
        return;
    }
    for (auto _ : state) {
        clear_main_target();
        draw_engine(s);
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * 2 * SHAPES);
}

void BM_RawDraws(benchmark::State& state) {
    const Scene& s = scene();
    if (s.shapes.empty()) {
        state.SkipWithError("no window: run under scripts/xvfb.sh");
        return;
    }
    const RawDraws raw(Graphics::get_instance().get_object_shader());
    g_samePixels = draw_same_pixels("immediate draws", [&] { draw_engine(s); }, [&] { raw.draw(s); });
    for (auto _ : state) {
        clear_main_target();
        raw.draw(s);
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * 2 * SHAPES);
}

} // namespace

// Side by side, medians of five runs: a software driver's timing drifts with what ran before.
BENCHMARK(BM_GraphicsDraws)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_RawDraws)->Unit(benchmark::kMillisecond)->Repetitions(5);

int main(int argc, char** argv) {
    const int result = run_with_ratios(argc, argv, [](const RatioReporter& r) {
        std::printf("2000 draws one call each through Graphics / the same calls in raw GL: %.2fx%s\n",
                    g_samePixels ? r.ratio("BM_GraphicsDraws/repeats:5", "BM_RawDraws/repeats:5") : 0.0,
                    g_samePixels ? "" : " (pictures differ)");
    }, true);
    Engine::get_instance().shutdown();
    return result;
}
