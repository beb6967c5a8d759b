/*
 * Draws a list of quads with one instanced call. init builds the program and describes two vertex
 * sources in one vertex array: the shared quad's corners and the per-quad records of the instance
 * stream. draw then uploads the records and issues the call, and does nothing until init has
 * succeeded.
 */
#include "Graphics/QuadBatch.h"

#include "Graphics/Mesh.h"
#include "Graphics/Texture.h"

namespace {

// Attribute locations that must agree with the vertex shader; 0 and 1 are the quad's position and
// texture coordinates.
constexpr GLuint COLOR = 4;
constexpr GLuint MODEL = 5;   // four columns: 5 to 8
constexpr GLuint FACTORS = 9;
constexpr GLuint QUAD_BINDING = 0;
constexpr GLuint INSTANCE_BINDING = 1;

} // namespace

QuadBatch::~QuadBatch() { release(); }

void QuadBatch::init() {
    // Lets init be called again without keeping the earlier objects.
    release();
    m_shader = Shader({{GL_VERTEX_SHADER, "Shaders/object-instanced.vert"},
                       {GL_FRAGMENT_SHADER, "Shaders/object-instanced.frag"}});
    // The shared textured quad's buffer: positions, then texture coordinates.
    const Mesh& quad = Mesh::textured_quad();
    m_stream.create(INSTANCE_BINDING);
    const GLuint vertexArray = m_stream.get_vertex_array();
    glVertexArrayVertexBuffer(vertexArray, QUAD_BINDING, quad.get_buffer(0), 0, sizeof(glm::vec2));
    for (GLuint attribute = 0; attribute < 2; ++attribute) {
        glEnableVertexArrayAttrib(vertexArray, attribute);
        // The four positions come first, so attribute 0 starts at byte 0 and attribute 1 at 4 x 8
        // = 32.
        glVertexArrayAttribFormat(vertexArray, attribute, 2, GL_FLOAT, GL_FALSE,
                                  attribute * 4 * static_cast<GLuint>(sizeof(glm::vec2)));
        glVertexArrayAttribBinding(vertexArray, attribute, QUAD_BINDING);
    }
    // A mat4 attribute takes four locations, one vec4 column each: column 2 is location 7 at byte
    // 32. These offsets follow QuadInstance's member order, so changing that struct means changing
    // them.
    for (GLuint column = 0; column < 4; ++column) {
        glEnableVertexArrayAttrib(vertexArray, MODEL + column);
        glVertexArrayAttribFormat(vertexArray, MODEL + column, 4, GL_FLOAT, GL_FALSE,
                                  column * static_cast<GLuint>(sizeof(glm::vec4)));
        glVertexArrayAttribBinding(vertexArray, MODEL + column, INSTANCE_BINDING);
    }
    glEnableVertexArrayAttrib(vertexArray, COLOR);
    glVertexArrayAttribFormat(vertexArray, COLOR, 4, GL_FLOAT, GL_FALSE, sizeof(glm::mat4));
    glVertexArrayAttribBinding(vertexArray, COLOR, INSTANCE_BINDING);
    glEnableVertexArrayAttrib(vertexArray, FACTORS);
    glVertexArrayAttribIFormat(vertexArray, FACTORS, 3, GL_INT, sizeof(glm::mat4) + sizeof(glm::vec4));
    glVertexArrayAttribBinding(vertexArray, FACTORS, INSTANCE_BINDING);
}

void QuadBatch::release() {
    m_stream.release();
    m_shader = Shader();
}

void QuadBatch::draw(const Texture* texture, const std::vector<QuadInstance>& quads) {
    if (quads.empty() || !m_stream.is_made() || !m_shader.is_linked()) {
        return;
    }
    m_stream.upload(quads);
    m_shader.use();
    if (texture) {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture->get_id());
    }
    glBindVertexArray(m_stream.get_vertex_array());
    // Four strip vertices form each quad, and instances are drawn in list order, so later quads
    // blend over earlier ones.
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(quads.size()));
    glBindVertexArray(0);
    if (texture) {
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    glUseProgram(0);
}
