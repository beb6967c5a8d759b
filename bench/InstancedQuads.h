// InstancedQuads: the drawing baseline of the benchmarks, what a graphics programmer writes for many one-unit
// quads of one texture, each placed, tinted and mirrored: one program, one instance buffer filled once, one
// instanced draw. Its arithmetic is the engine's object program's, so both sides can be checked to draw the
// same pixels (same_pixels) before a ratio is printed. Needs the GL context.
#pragma once

#include "Graphics/Framebuffer.h"
#include "Graphics/Graphics.h"
#include "Graphics/Mesh.h"
#include "Graphics/Window.h"

#include <GL/glew.h>
#include <glm/glm.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

// A baseline's program from its two sources; a program that does not link ends the benchmark.
inline GLuint link_baseline_program(const char* vertex, const char* fragment) {
    const GLuint program = glCreateProgram();
    for (const auto& [type, source] : {std::pair{GL_VERTEX_SHADER, vertex}, std::pair{GL_FRAGMENT_SHADER, fragment}}) {
        const GLuint shader = glCreateShader(type);
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        glAttachShader(program, shader);
        glDeleteShader(shader);
    }
    glLinkProgram(program);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) {
        std::fprintf(stderr, "a baseline's program does not link\n");
        std::abort();
    }
    return program;
}

// A baseline's GL objects, released together.
struct BaselineObjects {
    BaselineObjects() = default;
    BaselineObjects(const BaselineObjects&) = delete;
    BaselineObjects& operator=(const BaselineObjects&) = delete;
    ~BaselineObjects() {
        glDeleteVertexArrays(1, &m_vertexArray);
        glDeleteBuffers(1, &m_buffer);
        glDeleteProgram(m_program);
    }
    GLuint m_program = 0;
    GLuint m_buffer = 0;
    GLuint m_vertexArray = 0;
};

// One quad: its matrix, colour, mirroring and blend row factors (colour, texture, multiply).
struct QuadRecord {
    glm::mat4 m_model{1.0f};
    glm::vec4 m_color{0.0f};
    glm::ivec4 m_flipAndRow{1, 1, 0, 0};   // flip x, flip y, row
};

class InstancedQuads {
public:
    explicit InstancedQuads(const std::vector<QuadRecord>& quads) : m_count(static_cast<GLsizei>(quads.size())) {
        m_program = _link();
        glCreateBuffers(1, &m_buffer);
        glNamedBufferStorage(m_buffer, static_cast<GLsizeiptr>(std::max<size_t>(quads.size(), 1) * sizeof(QuadRecord)),
                             quads.data(), 0);
        const Mesh& quad = Mesh::textured_quad();
        glCreateVertexArrays(1, &m_vertexArray);
        glVertexArrayVertexBuffer(m_vertexArray, 0, quad.get_buffer(0), 0, sizeof(glm::vec2));
        glVertexArrayVertexBuffer(m_vertexArray, 1, m_buffer, 0, sizeof(QuadRecord));
        glVertexArrayBindingDivisor(m_vertexArray, 1, 1);
        for (GLuint a = 0; a < 2; ++a) {
            _attribute(a, 2, a * 4 * sizeof(glm::vec2), 0);
        }
        for (GLuint column = 0; column < 4; ++column) {
            _attribute(2 + column, 4, column * sizeof(glm::vec4), 1);
        }
        _attribute(6, 4, sizeof(glm::mat4), 1);
        glEnableVertexArrayAttrib(m_vertexArray, 7);
        glVertexArrayAttribIFormat(m_vertexArray, 7, 3, GL_INT, sizeof(glm::mat4) + sizeof(glm::vec4));
        glVertexArrayAttribBinding(m_vertexArray, 7, 1);
        m_view = glGetUniformLocation(m_program, "view");
        m_projection = glGetUniformLocation(m_program, "projection");
    }
    // Every quad, in order, into the bound target with blending as it is.
    void draw(GLuint texture, const glm::mat4& view, const glm::mat4& projection) const {
        glUseProgram(m_program);
        glUniformMatrix4fv(m_view, 1, GL_FALSE, glm::value_ptr(view));
        glUniformMatrix4fv(m_projection, 1, GL_FALSE, glm::value_ptr(projection));
        glBindTextureUnit(0, texture);
        glBindVertexArray(m_vertexArray);
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, m_count);
        glBindVertexArray(0);
        glBindTextureUnit(0, 0);
        glUseProgram(0);
    }

private:
    void _attribute(GLuint index, GLint components, GLuint offset, GLuint binding) const {
        glEnableVertexArrayAttrib(m_vertexArray, index);
        glVertexArrayAttribFormat(m_vertexArray, index, components, GL_FLOAT, GL_FALSE, offset);
        glVertexArrayAttribBinding(m_vertexArray, index, binding);
    }

    static GLuint _link() {
        const char* vertex = R"(#version 450 core
layout(location = 0) in vec2 inPosition;
layout(location = 1) in vec2 inTexCoord;
layout(location = 2) in mat4 inModel;
layout(location = 6) in vec4 inColor;
layout(location = 7) in ivec3 inFlipAndRow;
uniform mat4 view;
uniform mat4 projection;
out vec2 texCoord;
out vec4 color;
flat out ivec3 factors;
void main() {
    texCoord = inTexCoord;
    color = inColor;
    int row = inFlipAndRow.z;
    factors = row == 0 ? ivec3(1, 0, 0) : row == 1 ? ivec3(0, 1, 0) : row == 2 ? ivec3(1, 1, 0) : ivec3(1, 1, 1);
    gl_Position = projection * view * inModel * vec4(inPosition * vec2(inFlipAndRow.xy), 0.0, 1.0);
})";
        const char* fragment = R"(#version 450 core
in vec2 texCoord;
in vec4 color;
flat in ivec3 factors;
layout(binding = 0) uniform sampler2D image;
out vec4 fragColor;
void main() {
    vec4 c = float(factors.x) * color;
    vec4 t = float(factors.y) * texture(image, texCoord);
    fragColor = factors.z == 0 ? c + t : c * t;
})";
        return link_baseline_program(vertex, fragment);
    }

    GLsizei m_count = 0;
    BaselineObjects m_objects;
    GLuint& m_program = m_objects.m_program;
    GLuint& m_buffer = m_objects.m_buffer;
    GLuint& m_vertexArray = m_objects.m_vertexArray;
    GLint m_view = -1;
    GLint m_projection = -1;
};

// The RGBA bytes of a window-sized target.
inline std::vector<unsigned char> read_target(const Framebuffer& target, int width, int height) {
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    glFinish();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTextureImage(target.get_texture()->get_id(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                      static_cast<GLsizei>(pixels.size()), pixels.data());
    return pixels;
}

// Whether two pictures agree within one level in every channel; says where they differ when they do not.
inline bool same_pixels(const char* what, const std::vector<unsigned char>& engine,
                        const std::vector<unsigned char>& baseline) {
    size_t differing = 0;
    for (size_t i = 0; i < engine.size() && i < baseline.size(); ++i) {
        differing += std::abs(static_cast<int>(engine[i]) - static_cast<int>(baseline[i])) > 1 ? 1 : 0;
    }
    const bool same = engine.size() == baseline.size() && !engine.empty() && differing == 0;
    if (!same) {
        std::printf("%s: the engine and its baseline draw different pictures (%zu channels differ by more than 1)\n",
                    what, differing);
    }
    return same;
}

// Binds the main target and clears it to opaque black.
inline void clear_main_target() {
    Graphics::get_instance().get_main_framebuffer().bind();
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

// Whether `engine` and `baseline`, each drawing into the cleared main target, leave the same picture.
template <class Engine, class Baseline>
bool draw_same_pixels(const char* what, Engine&& engine, Baseline&& baseline) {
    const int width = Window::get_instance().get_width();
    const int height = Window::get_instance().get_height();
    const Framebuffer& main = Graphics::get_instance().get_main_framebuffer();
    clear_main_target();
    engine();
    const std::vector<unsigned char> engineSide = read_target(main, width, height);
    clear_main_target();
    baseline();
    return same_pixels(what, engineSide, read_target(main, width, height));
}
