/*
 * Turns lines of text into glyph instances and draws them with one instanced call. append_line is
 * static and only lays out quads from the font's metrics and atlas; draw uploads the collected
 * instances and issues six vertices for each. Until init has made the stream and linked the
 * program, draw returns without drawing.
 */
#include "Graphics/GlyphBatch.h"

#include "Graphics/Camera.h"
#include "Graphics/Font.h"
#include "Graphics/GlyphAtlas.h"

namespace {

constexpr GLuint MODEL = 0;   // four columns: 0 to 3
constexpr GLuint QUAD = 4;
constexpr GLuint TEX_COORDS = 5;
constexpr GLuint COLOR = 6;
constexpr GLuint BINDING = 0;

} // namespace

GlyphBatch::~GlyphBatch() { release(); }

void GlyphBatch::init() {
    // Allows init to run again, as it does whenever Graphics loads its shaders.
    release();
    m_shader = Shader({{GL_VERTEX_SHADER, "Shaders/Text.vert"}, {GL_FRAGMENT_SHADER, "Shaders/Text.frag"}});
    m_stream.create(BINDING);
    const GLuint vertexArray = m_stream.get_vertex_array();
    // GlyphInstance is seven vec4s in a row, the matrix taking the first four, so attribute n
    // starts at byte n * 16: QUAD at 64, COLOR at 96. Changing the order of the struct's fields
    // breaks this.
    for (GLuint attribute = MODEL; attribute <= COLOR; ++attribute) {
        glEnableVertexArrayAttrib(vertexArray, attribute);
        glVertexArrayAttribFormat(vertexArray, attribute, 4, GL_FLOAT, GL_FALSE,
                                  attribute * static_cast<GLuint>(sizeof(glm::vec4)));
        glVertexArrayAttribBinding(vertexArray, attribute, BINDING);
    }
}

void GlyphBatch::release() {
    m_stream.release();
    m_shader = Shader();
}

void GlyphBatch::append_line(const Font& font, const std::string& text, const glm::mat4& model,
                             const glm::vec3& color, std::vector<GlyphInstance>& glyphs) {
    const GlyphAtlas& atlas = font.get_atlas();
    const glm::vec2 atlasSize(atlas.get_size());
    float pen = 0.0f;   // font pixels from the origin
    for (const char c : text) {
        const Character& glyph = font.get_character(c);
        const glm::ivec2* origin = atlas.find(c);
        // An empty atlas has size 0, but it also has no origins, so the divisions below are not
        // reached.
        if (glyph.m_size.x > 0 && glyph.m_size.y > 0 && origin) {
            const float x0 = pen + static_cast<float>(glyph.m_bearing.x);
            // The part of the glyph under the baseline is its height less its bearing: height 10
            // and bearing 7 give y0 = -3 and y1 = 7.
            const float y0 = -static_cast<float>(glyph.m_size.y - glyph.m_bearing.y);
            const glm::vec2 t0 = glm::vec2(*origin) / atlasSize;
            const glm::vec2 t1 = glm::vec2(*origin + glyph.m_size) / atlasSize;
            glyphs.push_back({model,
                              {x0, y0, x0 + static_cast<float>(glyph.m_size.x), y0 + static_cast<float>(glyph.m_size.y)},
                              {t0, t1},
                              glm::vec4(color, 1.0f)});
        }
        // Whole pixels, as the advance is kept in 1/64 pixel.
        pen += static_cast<float>(glyph.m_advance / 64);
    }
}

void GlyphBatch::draw(GLuint atlas, Camera& camera, const std::vector<GlyphInstance>& glyphs) {
    if (glyphs.empty() || !m_stream.is_made() || !m_shader.is_linked()) {
        return;
    }
    m_stream.upload(glyphs);
    m_shader.use();
    m_shader.set_uniform("view", camera.get_view_matrix());
    m_shader.set_uniform("projection", camera.get_projection_matrix());
    glBindTextureUnit(0, atlas);
    glBindVertexArray(m_stream.get_vertex_array());
    glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(glyphs.size()));
    glBindVertexArray(0);
    glBindTextureUnit(0, 0);
    glUseProgram(0);
}
