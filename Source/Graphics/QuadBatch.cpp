#include "Graphics/QuadBatch.h"

#include "Graphics/Mesh.h"
#include "Graphics/Texture.h"

namespace {

constexpr GLuint COLOR = 4;
constexpr GLuint MODEL = 5;   // four columns: 5 to 8
constexpr GLuint FACTORS = 9;
constexpr GLuint QUAD_BINDING = 0;
constexpr GLuint INSTANCE_BINDING = 1;

} // namespace

QuadBatch::~QuadBatch() { release(); }

void QuadBatch::init() {
    release();
    m_shader = Shader({{GL_VERTEX_SHADER, "Shaders/object-instanced.vert"},
                       {GL_FRAGMENT_SHADER, "Shaders/object-instanced.frag"}});
    // The shared textured quad's buffer: positions, then texture coordinates.
    const Mesh& quad = Mesh::textured_quad();
    glCreateVertexArrays(1, &m_vertexArray);
    glCreateBuffers(1, &m_instances);
    glVertexArrayVertexBuffer(m_vertexArray, QUAD_BINDING, quad.get_buffer(0), 0, sizeof(glm::vec2));
    for (GLuint attribute = 0; attribute < 2; ++attribute) {
        glEnableVertexArrayAttrib(m_vertexArray, attribute);
        glVertexArrayAttribFormat(m_vertexArray, attribute, 2, GL_FLOAT, GL_FALSE,
                                  attribute * 4 * static_cast<GLuint>(sizeof(glm::vec2)));
        glVertexArrayAttribBinding(m_vertexArray, attribute, QUAD_BINDING);
    }
    glVertexArrayBindingDivisor(m_vertexArray, INSTANCE_BINDING, 1);
    for (GLuint column = 0; column < 4; ++column) {
        glEnableVertexArrayAttrib(m_vertexArray, MODEL + column);
        glVertexArrayAttribFormat(m_vertexArray, MODEL + column, 4, GL_FLOAT, GL_FALSE,
                                  column * static_cast<GLuint>(sizeof(glm::vec4)));
        glVertexArrayAttribBinding(m_vertexArray, MODEL + column, INSTANCE_BINDING);
    }
    glEnableVertexArrayAttrib(m_vertexArray, COLOR);
    glVertexArrayAttribFormat(m_vertexArray, COLOR, 4, GL_FLOAT, GL_FALSE, sizeof(glm::mat4));
    glVertexArrayAttribBinding(m_vertexArray, COLOR, INSTANCE_BINDING);
    glEnableVertexArrayAttrib(m_vertexArray, FACTORS);
    glVertexArrayAttribIFormat(m_vertexArray, FACTORS, 3, GL_INT, sizeof(glm::mat4) + sizeof(glm::vec4));
    glVertexArrayAttribBinding(m_vertexArray, FACTORS, INSTANCE_BINDING);
}

void QuadBatch::release() {
    if (m_vertexArray != 0) {
        glDeleteVertexArrays(1, &m_vertexArray);
        m_vertexArray = 0;
    }
    if (m_instances != 0) {
        glDeleteBuffers(1, &m_instances);
        m_instances = 0;
    }
    m_shader = Shader();
}

void QuadBatch::draw(const Texture* texture, const std::vector<QuadInstance>& quads) {
    if (quads.empty() || m_vertexArray == 0 || !m_shader.is_linked()) {
        return;
    }
    // A fresh store each time: the driver need not wait for the previous draw's data.
    glNamedBufferData(m_instances, static_cast<GLsizeiptr>(quads.size() * sizeof(QuadInstance)), quads.data(),
                      GL_STREAM_DRAW);
    glVertexArrayVertexBuffer(m_vertexArray, INSTANCE_BINDING, m_instances, 0, sizeof(QuadInstance));
    m_shader.use();
    if (texture) {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture->get_id());
    }
    glBindVertexArray(m_vertexArray);
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(quads.size()));
    glBindVertexArray(0);
    if (texture) {
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    glUseProgram(0);
}
