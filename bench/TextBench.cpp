// A frame's text: 200 SpriteTexts of 24 characters drawn through the engine beside the same glyph quads sent as
// raw OpenGL calls (buffer update, texture bind, draw) from a list made once, in the same run. Needs a display:
// run it with scripts/xvfb.sh build/bench_TextBench from the repository folder.
#include "App/Engine.h"
#include "Core/Object.h"
#include "Core/Transform.h"
#include "Graphics/Font.h"
#include "Graphics/Graphics.h"
#include "Graphics/SpriteText.h"
#include "Graphics/Window.h"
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

bool start_engine() {
    static const bool started = [] {
        if (!Engine::get_instance().init()) {
            return false;
        }
        Camera::set_current(1);
        // The font loads on the first draw, and the driver warms up: neither is part of a measured frame.
        for (int frame = 0; frame < 3; ++frame) {
            for (SpriteText* text : scene().texts) {
                text->draw();
            }
        }
        glFinish();
        return true;
    }();
    return started;
}

void clear_target() {
    Graphics::get_instance().get_main_framebuffer().bind();
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

void BM_SpriteTextDraws(benchmark::State& state) {
    if (!start_engine()) {
        state.SkipWithError("no window: run under scripts/xvfb.sh");
        return;
    }
    for (auto _ : state) {
        clear_target();
        for (SpriteText* text : scene().texts) {
            text->draw();
        }
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * TEXTS * LENGTH);
}

// One text as OpenGL gets it: its model matrix, then per visible glyph the quad and the texture.
struct RawText {
    glm::mat4 model;
    glm::vec3 color;
    std::vector<std::array<float, 24>> quads;
    std::vector<GLuint> textures;
};

std::vector<RawText> record_texts() {
    std::vector<RawText> raw;
    for (SpriteText* text : scene().texts) {
        Transform placed;
        SpriteText::place_text(*text->get_owner()->get_component<Transform>(), placed);
        RawText r{placed.get_matrix(), text->get_color(), {}, {}};
        float pen = 0.0f;
        for (const char c : text->get_text()) {
            const Character& g = text->get_font()->get_character(c);
            if (g.m_size.x > 0 && g.m_size.y > 0) {
                const float x0 = pen + static_cast<float>(g.m_bearing.x);
                const float y0 = -static_cast<float>(g.m_size.y - g.m_bearing.y);
                const float x1 = x0 + static_cast<float>(g.m_size.x);
                const float y1 = y0 + static_cast<float>(g.m_size.y);
                r.quads.push_back({x0, y1, 0, 0, x0, y0, 0, 1, x1, y0, 1, 1, x0, y1, 0, 0, x1, y0, 1, 1, x1, y1, 1, 0});
                r.textures.push_back(g.m_texture);
            }
            pen += static_cast<float>(g.m_advance / 64);
        }
        raw.push_back(std::move(r));
    }
    return raw;
}

void BM_RawGlyphCalls(benchmark::State& state) {
    if (!start_engine()) {
        state.SkipWithError("no window: run under scripts/xvfb.sh");
        return;
    }
    const std::vector<RawText> texts = record_texts();
    const Shader& shader = Graphics::get_instance().get_text_shader();
    const GLint model = shader.get_uniforms().at("model");
    const GLint color = shader.get_uniforms().at("textColor");
    const Font& font = *scene().texts.front()->get_font();
    for (auto _ : state) {
        clear_target();
        glUseProgram(shader.get_program());
        glActiveTexture(GL_TEXTURE0);
        glBindVertexArray(font.get_vertex_array());
        glBindBuffer(GL_ARRAY_BUFFER, font.get_vertex_buffer());
        for (const RawText& text : texts) {
            glUniformMatrix4fv(model, 1, GL_FALSE, glm::value_ptr(text.model));
            glUniform3fv(color, 1, glm::value_ptr(text.color));
            for (size_t i = 0; i < text.quads.size(); ++i) {
                glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof(float) * 24, text.quads[i].data());
                glBindTexture(GL_TEXTURE_2D, text.textures[i]);
                glDrawArrays(GL_TRIANGLES, 0, 6);
            }
        }
        glBindVertexArray(0);
        glUseProgram(0);
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * TEXTS * LENGTH);
}

void print_ratios(const RatioReporter& r) {
    print_goal("200 texts of 24 characters against raw glyph calls",
               r.ratio("BM_SpriteTextDraws/repeats:5", "BM_RawGlyphCalls/repeats:5"), 1.3);
}

} // namespace

// Side by side, medians of five runs: a software driver's timing drifts with what ran before.
BENCHMARK(BM_SpriteTextDraws)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_RawGlyphCalls)->Unit(benchmark::kMillisecond)->Repetitions(5);

int main(int argc, char** argv) {
    const int result = run_with_ratios(argc, argv, print_ratios);
    if (Window::get_instance().get_handle()) {
        Engine::get_instance().shutdown();
    }
    return result;
}
