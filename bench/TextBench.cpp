// A frame's text: 200 SpriteTexts of 24 characters drawn through the engine, batched as a frame draws them,
// beside every glyph of them as one instance of one draw from the font's atlas, both checked to draw the same
// pixels first, in the same run.
// Needs a display: run it with scripts/xvfb.sh build/bench_TextBench from the repository folder.
#include "App/Engine.h"
#include "Core/Object.h"
#include "Core/Transform.h"
#include "Graphics/Font.h"
#include "Graphics/GlyphBatch.h"
#include "Graphics/Graphics.h"
#include "Graphics/SpriteText.h"
#include "Graphics/Window.h"
#include "InstancedQuads.h"
#include "RatioReporter.h"

#include <GL/glew.h>
#include <benchmark/benchmark.h>

#include <glm/gtc/type_ptr.hpp>

#include <array>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int TEXTS = 200;
constexpr int LENGTH = 24;

struct Scene {
    std::vector<std::shared_ptr<Object>> objects;
    std::vector<SpriteText*> texts;
};

// Texts over the interface camera's view, each its own 24 characters; a fixed seed.
Scene& scene() {
    static Scene built = [] {
        Scene s;
        std::mt19937 random(11);
        std::uniform_real_distribution<float> x(-70.0f, 40.0f);
        std::uniform_real_distribution<float> y(-40.0f, 40.0f);
        std::uniform_int_distribution<int> letter(33, 126);
        for (int i = 0; i < TEXTS; ++i) {
            auto object = std::make_shared<Object>("Text");
            object->add_component<Transform>(glm::vec3(x(random), y(random), 0.0f), glm::vec2(3.0f));
            SpriteText* text = object->add_component<SpriteText>().get();
            std::string line;
            for (int c = 0; c < LENGTH; ++c) {
                line += c % 6 == 5 ? ' ' : static_cast<char>(letter(random));
            }
            text->set_text(line);
            text->set_font_name("DejaVuSans");
            text->set_color({0.1f, 0.2f, 0.9f});
            s.texts.push_back(text);
            s.objects.push_back(std::move(object));
        }
        return s;
    }();
    return built;
}

// The texts as Engine::draw draws them: batched.
void draw_texts() {
    Graphics& graphics = Graphics::get_instance();
    graphics.begin_batching();
    for (SpriteText* text : scene().texts) {
        text->draw();
    }
    graphics.end_batching();
}

bool start_engine() {
    static const bool started = [] {
        if (!Engine::get_instance().init()) {
            return false;
        }
        Camera::set_current(1);
        // The font loads on the first draw, and the driver warms up: neither is part of a measured frame.
        for (int frame = 0; frame < 3; ++frame) {
            draw_texts();
        }
        glFinish();
        return true;
    }();
    return started;
}

void BM_SpriteTextDraws(benchmark::State& state) {
    if (!start_engine()) {
        state.SkipWithError("no window: run under scripts/xvfb.sh");
        return;
    }
    for (auto _ : state) {
        clear_main_target();
        draw_texts();
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * TEXTS * LENGTH);
}

// Every glyph of the frame as the engine lays it out: its text's matrix and colour, its quad in font pixels
// and its place in the atlas.
std::vector<GlyphInstance> record_glyphs() {
    std::vector<GlyphInstance> glyphs;
    for (SpriteText* text : scene().texts) {
        Transform placed;
        SpriteText::place_text(*text->get_owner()->get_component<Transform>(), placed);
        GlyphBatch::append_line(*text->get_font(), text->get_text(), placed.get_matrix(), text->get_color(), glyphs);
    }
    return glyphs;
}

// What a graphics programmer writes for the frame's text: every glyph of every text one instance of one draw,
// sampling the font's atlas; the corners in the order the engine's triangles have them.
class InstancedGlyphs {
public:
    explicit InstancedGlyphs(const std::vector<GlyphInstance>& glyphs) : m_count(static_cast<GLsizei>(glyphs.size())) {
        const char* vertex = R"(#version 450 core
layout(location = 0) in mat4 inModel;
layout(location = 4) in vec4 inQuad;
layout(location = 5) in vec4 inTexCoords;
layout(location = 6) in vec4 inColor;
uniform mat4 view;
uniform mat4 projection;
out vec2 texCoord;
flat out vec3 color;
const ivec2 CORNERS[6] = ivec2[](ivec2(0, 1), ivec2(0, 0), ivec2(1, 0), ivec2(0, 1), ivec2(1, 0), ivec2(1, 1));
void main() {
    ivec2 corner = CORNERS[gl_VertexID];
    vec2 position = vec2(corner.x == 0 ? inQuad.x : inQuad.z, corner.y == 0 ? inQuad.y : inQuad.w);
    texCoord = vec2(corner.x == 0 ? inTexCoords.x : inTexCoords.z, corner.y == 0 ? inTexCoords.w : inTexCoords.y);
    color = inColor.rgb;
    gl_Position = projection * view * inModel * vec4(position, 0.0, 1.0);
})";
        const char* fragment = R"(#version 450 core
in vec2 texCoord;
flat in vec3 color;
layout(binding = 0) uniform sampler2D atlas;
out vec4 fragColor;
void main() {
    fragColor = vec4(color, texture(atlas, texCoord).r);
})";
        m_program = link_baseline_program(vertex, fragment);
        glCreateBuffers(1, &m_buffer);
        glNamedBufferStorage(m_buffer, static_cast<GLsizeiptr>(glyphs.size() * sizeof(GlyphInstance)), glyphs.data(), 0);
        glCreateVertexArrays(1, &m_vertexArray);
        glVertexArrayVertexBuffer(m_vertexArray, 0, m_buffer, 0, sizeof(GlyphInstance));
        glVertexArrayBindingDivisor(m_vertexArray, 0, 1);
        for (GLuint a = 0; a < 7; ++a) {
            glEnableVertexArrayAttrib(m_vertexArray, a);
            glVertexArrayAttribFormat(m_vertexArray, a, 4, GL_FLOAT, GL_FALSE, a * sizeof(glm::vec4));
            glVertexArrayAttribBinding(m_vertexArray, a, 0);
        }
    }
    void draw(GLuint atlas, Camera& camera) const {
        glUseProgram(m_program);
        glUniformMatrix4fv(glGetUniformLocation(m_program, "view"), 1, GL_FALSE,
                           glm::value_ptr(camera.get_view_matrix()));
        glUniformMatrix4fv(glGetUniformLocation(m_program, "projection"), 1, GL_FALSE,
                           glm::value_ptr(camera.get_projection_matrix()));
        glBindTextureUnit(0, atlas);
        glBindVertexArray(m_vertexArray);
        glDrawArraysInstanced(GL_TRIANGLES, 0, 6, m_count);
        glBindVertexArray(0);
        glBindTextureUnit(0, 0);
        glUseProgram(0);
    }

private:
    GLsizei m_count = 0;
    BaselineObjects m_objects;
    GLuint& m_program = m_objects.m_program;
    GLuint& m_buffer = m_objects.m_buffer;
    GLuint& m_vertexArray = m_objects.m_vertexArray;
};

bool g_samePixels = false;

void BM_InstancedGlyphs(benchmark::State& state) {
    if (!start_engine()) {
        state.SkipWithError("no window: run under scripts/xvfb.sh");
        return;
    }
    const InstancedGlyphs glyphs(record_glyphs());
    const GLuint atlas = scene().texts.front()->get_font()->get_atlas().get_texture();
    Camera& camera = *Camera::get_current();
    g_samePixels = draw_same_pixels("200 texts", draw_texts, [&] { glyphs.draw(atlas, camera); });
    for (auto _ : state) {
        clear_main_target();
        glyphs.draw(atlas, camera);
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * TEXTS * LENGTH);
}

void print_ratios(const RatioReporter& r) {
    print_goal("200 texts of 24 characters against their glyphs in one instanced draw",
               g_samePixels ? r.ratio("BM_SpriteTextDraws/repeats:5", "BM_InstancedGlyphs/repeats:5") : 0.0, 1.3);
}

} // namespace

// Side by side, medians of five runs: a software driver's timing drifts with what ran before.
BENCHMARK(BM_SpriteTextDraws)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_InstancedGlyphs)->Unit(benchmark::kMillisecond)->Repetitions(5);

int main(int argc, char** argv) {
    const int result = run_with_ratios(argc, argv, print_ratios, true);
    if (Window::get_instance().get_handle()) {
        Engine::get_instance().shutdown();
    }
    return result;
}
