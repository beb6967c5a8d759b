/*
 * Sums the light of all glow sources into a floating-point picture of the window's size, which the
 * glow program then reads. draw gathers the sources, has the tiles they reach worked out, uploads
 * the tile mask and, if any tile is lit, fills the target with one instanced draw. bind_for_glow
 * then hands over the picture and the mask, so it belongs after draw in a frame. init must have
 * run before anything is drawn, and release needs the GL context.
 */
#include "Graphics/GlowLights.h"

#include "Graphics/Window.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr GLsizeiptr POSITIONS = 0;
// The buffer holds three arrays one after another, each sized for MAX_COUNT lights. With N for
// MAX_COUNT, radii start at byte 8N, colours at 12N, and the whole takes 28N.
constexpr GLsizeiptr RADII = POSITIONS + GlowSources::MAX_COUNT * sizeof(glm::vec2);
constexpr GLsizeiptr COLORS = RADII + GlowSources::MAX_COUNT * sizeof(float);
constexpr GLsizeiptr BUFFER_SIZE = COLORS + GlowSources::MAX_COUNT * sizeof(glm::vec4);

TextureParams light_target_params() {
    TextureParams params;
    params.m_flip = false;
    // Float channels let overlapping lights add up beyond 1 without being clamped.
    params.m_internalFormat = GL_RGBA32F;
    params.m_format = GL_RGBA;
    params.m_type = GL_FLOAT;
    params.m_minFilter = params.m_magFilter = GL_NEAREST;
    return params;
}

} // namespace

GlowLights::~GlowLights() { release(); }

bool GlowLights::init() {
    // Frees what an earlier init made, so a repeated call does not leak it.
    release();
    _build_program();
    glCreateBuffers(1, &m_buffer);
    // The storage is fixed in size; the dynamic flag is what allows _upload to write into it with
    // glNamedBufferSubData.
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
        // Divisor 1 advances the attribute once per instance, so all four corners of a quad read
        // the same light.
        glVertexArrayBindingDivisor(m_vertexArray, attribute, 1);
        glVertexArrayVertexBuffer(m_vertexArray, attribute, m_buffer, block.offset, block.stride);
    }
    return m_shader.is_valid();
}

void GlowLights::_build_program() {
    m_shader = Shader({{GL_VERTEX_SHADER, "Shaders/glow-light.vert"}, {GL_FRAGMENT_SHADER, "Shaders/glow-light.frag"}});
}

void GlowLights::reload_program() {
    // Without a vertex array init has not run, or release has, and there is nothing to reload.
    if (m_vertexArray != 0) {
        _build_program();
    }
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
    if (m_mask != 0) {
        glDeleteTextures(1, &m_mask);
        m_mask = 0;
    }
    m_target.release();
    // With size and grid back at 0, the next draw after an init builds target and mask anew.
    m_size = glm::ivec2(0);
    m_maskGrid = glm::ivec2(0);
}

void GlowLights::draw(const Space& game, const Space& firefly) {
    m_sources.gather(game, firefly);
    const Window& window = Window::get_instance();
    const glm::ivec2 size(window.get_width(), window.get_height());
    const bool drawable = m_shader.is_linked() && m_vertexArray != 0;
    // Without a linked program or a vertex array the count passed is 0, so no light marks a tile.
    m_tiles.build(m_sources.get_positions(), m_sources.get_radii(), drawable ? m_sources.get_count() : 0, size);
    // Comes before the early return: with no light left, the mask must still be replaced, or the
    // glow program would go on reading the last lit frame's tiles.
    _upload_mask();
    if (m_tiles.get_rectangles().empty()) {
        return;
    }
    _fit_target(size);
    _upload();
    _add_lights(size);
}

void GlowLights::_upload_mask() {
    const glm::ivec2 grid = m_tiles.get_grid();
    if (grid.x == 0 || grid.y == 0) {
        return;
    }
    // Texture storage cannot be resized, so another grid needs a new texture; an unchanged grid
    // only gets new contents.
    if (grid != m_maskGrid || m_mask == 0) {
        if (m_mask != 0) {
            glDeleteTextures(1, &m_mask);
        }
        glCreateTextures(GL_TEXTURE_2D, 1, &m_mask);
        glTextureStorage2D(m_mask, 1, GL_R8, grid.x, grid.y);
        glTextureParameteri(m_mask, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTextureParameteri(m_mask, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        m_maskGrid = grid;
    }
    // Bytes of 1 read back as 1/255: the program asks only whether a tile is above 0.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Rows are tightly packed: a grid 5 tiles wide has 5 bytes a row, where GL's default alignment
    // of 4 would step 8 and skew the mask.
    glTextureSubImage2D(m_mask, 0, 0, 0, grid.x, grid.y, GL_RED, GL_UNSIGNED_BYTE, m_tiles.get_mask().data());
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
    // Only the entries in use are written. For 3 lights that is 24 bytes of positions, 12 of radii
    // and 48 of colours; older data behind them is not drawn, as the instance count is the same.
    const auto count = static_cast<GLsizeiptr>(m_sources.get_count());
    glNamedBufferSubData(m_buffer, POSITIONS, count * static_cast<GLsizeiptr>(sizeof(glm::vec2)),
                         m_sources.get_positions());
    glNamedBufferSubData(m_buffer, RADII, count * static_cast<GLsizeiptr>(sizeof(float)), m_sources.get_radii());
    glNamedBufferSubData(m_buffer, COLORS, count * static_cast<GLsizeiptr>(sizeof(glm::vec4)),
                         m_sources.get_colors());
}

void GlowLights::_add_lights(glm::ivec2 size) const {
    // Viewport, blending, scissor and clear colour are saved here and put back at the end. On
    // return the blend equation is GL_FUNC_ADD, and no program or vertex array is bound.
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

    // The push also runs the change hook, which the direct glBindFramebuffer below does not, so it
    // has to come first.
    Framebuffer::push_binding();
    glBindFramebuffer(GL_FRAMEBUFFER, m_target.get_id());
    glViewport(0, 0, size.x, size.y);
    // 1. Only the tiles the lights reach are cleared, and only they are read back by the glow program.
    glEnable(GL_SCISSOR_TEST);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    for (const glm::ivec4& rectangle : m_tiles.get_rectangles()) {
        // glClear obeys the scissor box, so each clear touches one rectangle, given as x, y, width
        // and height.
        glScissor(rectangle.x, rectangle.y, rectangle.z, rectangle.w);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    // Left on, the test would confine the quads to the last rectangle cleared.
    glDisable(GL_SCISSOR_TEST);
    // 2. Every light's quad, summed in drawing order.
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    // Plain addition: lights of 0.6 and 0.7 on one pixel give 1.3.
    glBlendFunc(GL_ONE, GL_ONE);
    m_shader.use();
    m_shader.set_uniform("iResolution", glm::vec2(size));
    glBindVertexArray(m_vertexArray);
    // The buffer holds no corners, only values per light, so the vertex shader must derive the
    // four corners from the vertex index.
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, m_sources.get_count());
    glBindVertexArray(0);
    glUseProgram(0);
    Framebuffer::pop_binding();

    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    glClearColor(clearColor[0], clearColor[1], clearColor[2], clearColor[3]);
    // Colour and alpha factors were saved separately because the caller's may differ.
    glBlendFuncSeparate(static_cast<GLenum>(blendFunction[0]), static_cast<GLenum>(blendFunction[1]),
                        static_cast<GLenum>(blendFunction[2]), static_cast<GLenum>(blendFunction[3]));
    // Blending is on at this point, so only a caller that had it off needs a change; the scissor
    // test below is the reverse case.
    if (!blending) {
        glDisable(GL_BLEND);
    }
    glScissor(scissorBox[0], scissorBox[1], scissorBox[2], scissorBox[3]);
    if (scissor) {
        glEnable(GL_SCISSOR_TEST);
    }
}

void GlowLights::bind_for_glow() const {
    // After a frame without lit tiles the target still holds an older picture, so texture 0 is
    // bound in its place.
    const bool lit = !m_tiles.get_rectangles().empty() && m_target.get_texture();
    glBindTextureUnit(1, lit ? m_target.get_texture()->get_id() : 0);
    glBindTextureUnit(2, m_mask);
}
