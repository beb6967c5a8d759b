#include "Graphics/GlowLights.h"

#include "Graphics/Window.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr GLsizeiptr POSITIONS = 0;
constexpr GLsizeiptr RADII = POSITIONS + GlowSources::MAX_COUNT * sizeof(glm::vec2);
constexpr GLsizeiptr COLORS = RADII + GlowSources::MAX_COUNT * sizeof(float);
constexpr GLsizeiptr BUFFER_SIZE = COLORS + GlowSources::MAX_COUNT * sizeof(glm::vec4);

TextureParams light_target_params() {
    TextureParams params;
    params.m_flip = false;
    params.m_internalFormat = GL_RGBA32F;
    params.m_format = GL_RGBA;
    params.m_type = GL_FLOAT;
    params.m_minFilter = params.m_magFilter = GL_NEAREST;
    return params;
}

} // namespace

GlowLights::~GlowLights() { release(); }

bool GlowLights::init() {
    release();
    m_shader = Shader({{GL_VERTEX_SHADER, "Shaders/glow-light.vert"}, {GL_FRAGMENT_SHADER, "Shaders/glow-light.frag"}});
    glCreateBuffers(1, &m_buffer);
    glNamedBufferStorage(m_buffer, BUFFER_SIZE, nullptr, GL_DYNAMIC_STORAGE_BIT);
    glCreateVertexArrays(1, &m_vertexArray);
    const struct {
        GLint components;
        GLsizeiptr offset;
        GLsizei stride;
    } blocks[] = {{2, POSITIONS, sizeof(glm::vec2)}, {1, RADII, sizeof(float)}, {4, COLORS, sizeof(glm::vec4)}};
    for (GLuint attribute = 0; attribute < 3; ++attribute) {
        const auto& block = blocks[attribute];
        glEnableVertexArrayAttrib(m_vertexArray, attribute);
        glVertexArrayAttribFormat(m_vertexArray, attribute, block.components, GL_FLOAT, GL_FALSE, 0);
        glVertexArrayAttribBinding(m_vertexArray, attribute, attribute);
        glVertexArrayBindingDivisor(m_vertexArray, attribute, 1);
        glVertexArrayVertexBuffer(m_vertexArray, attribute, m_buffer, block.offset, block.stride);
    }
    return m_shader.is_valid();
}

void GlowLights::release() {
    if (m_vertexArray != 0) {
        glDeleteVertexArrays(1, &m_vertexArray);
        m_vertexArray = 0;
    }
    if (m_buffer != 0) {
        glDeleteBuffers(1, &m_buffer);
        m_buffer = 0;
    }
    m_shader = Shader();
    m_target.release();
    m_size = glm::ivec2(0);
    m_area = glm::ivec4(0);
}

glm::ivec4 GlowLights::light_area(const GlowSources& sources, glm::ivec2 size) {
    glm::vec2 lo(static_cast<float>(size.x), static_cast<float>(size.y));
    glm::vec2 hi(0.0f);
    for (int i = 0; i < sources.get_count(); ++i) {
        const glm::vec2& p = sources.get_position(i);
        // One pixel more each way, as the quads reach.
        const float extent = std::abs(sources.get_radius(i)) + 1.0f;
        lo = glm::min(lo, p - extent);
        hi = glm::max(hi, p + extent);
    }
    const auto clamp_x = [&](float v) { return static_cast<int>(std::clamp(v, 0.0f, static_cast<float>(size.x))); };
    const auto clamp_y = [&](float v) { return static_cast<int>(std::clamp(v, 0.0f, static_cast<float>(size.y))); };
    const int x0 = clamp_x(std::floor(lo.x));
    const int x1 = clamp_x(std::ceil(hi.x));
    // Rows counted from the top become rows counted from the bottom.
    const int y0 = size.y - clamp_y(std::ceil(hi.y));
    const int y1 = size.y - clamp_y(std::floor(lo.y));
    if (x0 >= x1 || y0 >= y1) {
        return glm::ivec4(0);
    }
    return {x0, y0, x1, y1};
}

void GlowLights::draw(const Space& game, const Space& firefly) {
    m_sources.gather(game, firefly);
    const Window& window = Window::get_instance();
    const glm::ivec2 size(window.get_width(), window.get_height());
    m_area = light_area(m_sources, size);
    if (m_area.x >= m_area.z || !m_shader.is_linked() || m_vertexArray == 0) {
        m_area = glm::ivec4(0);
        return;
    }
    _fit_target(size);
    _upload();
    _add_lights(size);
}

void GlowLights::_fit_target(glm::ivec2 size) {
    if (size == m_size && m_target.get_id() != 0) {
        return;
    }
    m_target.create(GL_COLOR_ATTACHMENT0, size.x, size.y, light_target_params());
    m_target.set_label("Glow Light Framebuffer");
    m_size = size;
}

void GlowLights::_upload() const {
    const auto count = static_cast<GLsizeiptr>(m_sources.get_count());
    glNamedBufferSubData(m_buffer, POSITIONS, count * static_cast<GLsizeiptr>(sizeof(glm::vec2)),
                         m_sources.get_positions());
    glNamedBufferSubData(m_buffer, RADII, count * static_cast<GLsizeiptr>(sizeof(float)), m_sources.get_radii());
    glNamedBufferSubData(m_buffer, COLORS, count * static_cast<GLsizeiptr>(sizeof(glm::vec4)),
                         m_sources.get_colors());
}

void GlowLights::_add_lights(glm::ivec2 size) const {
    std::array<GLint, 4> viewport{};
    glGetIntegerv(GL_VIEWPORT, viewport.data());
    const GLboolean blending = glIsEnabled(GL_BLEND);
    const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    std::array<GLint, 4> scissorBox{};
    glGetIntegerv(GL_SCISSOR_BOX, scissorBox.data());
    std::array<GLint, 4> blendFunction{};
    glGetIntegerv(GL_BLEND_SRC_RGB, &blendFunction[0]);
    glGetIntegerv(GL_BLEND_DST_RGB, &blendFunction[1]);
    glGetIntegerv(GL_BLEND_SRC_ALPHA, &blendFunction[2]);
    glGetIntegerv(GL_BLEND_DST_ALPHA, &blendFunction[3]);
    std::array<GLfloat, 4> clearColor{};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColor.data());

    Framebuffer::push_binding();
    glBindFramebuffer(GL_FRAMEBUFFER, m_target.get_id());
    glViewport(0, 0, size.x, size.y);
    // 1. Only the area the lights reach is cleared, and only it is read back by the glow program.
    glEnable(GL_SCISSOR_TEST);
    glScissor(m_area.x, m_area.y, m_area.z - m_area.x, m_area.w - m_area.y);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // 2. Every light's quad, summed in drawing order.
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    glBlendFunc(GL_ONE, GL_ONE);
    m_shader.use();
    m_shader.set_uniform("iResolution", glm::vec2(size));
    glBindVertexArray(m_vertexArray);
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, m_sources.get_count());
    glBindVertexArray(0);
    glUseProgram(0);
    Framebuffer::pop_binding();

    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    glClearColor(clearColor[0], clearColor[1], clearColor[2], clearColor[3]);
    glBlendFuncSeparate(static_cast<GLenum>(blendFunction[0]), static_cast<GLenum>(blendFunction[1]),
                        static_cast<GLenum>(blendFunction[2]), static_cast<GLenum>(blendFunction[3]));
    if (!blending) {
        glDisable(GL_BLEND);
    }
    glScissor(scissorBox[0], scissorBox[1], scissorBox[2], scissorBox[3]);
    if (!scissor) {
        glDisable(GL_SCISSOR_TEST);
    }
}

void GlowLights::bind_for_glow(const Shader& glow) const {
    glow.set_uniform("lightArea", m_area);
    glBindTextureUnit(1, m_area.x < m_area.z && m_target.get_texture() ? m_target.get_texture()->get_id() : 0);
}
