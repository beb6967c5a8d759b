/*
 * Gathers triangles on the CPU and sends them to the GPU in one draw call. Each add appends a
 * mesh's vertices, tagged with the index of the matrix that places them; flush uploads both lists,
 * sets up the shader, draws and empties the lists. A flush draws only after init has built the GL
 * objects and the shader has linked.
 */
#include "Graphics/TriangleBatch.h"

#include "Graphics/Graphics.h"
#include "Graphics/Texture.h"

#include <cstddef>

namespace {

constexpr GLuint MODELS_BINDING = 0;   // the storage buffer of the matrices

// Offsets count from the start of ColoredVertex; they hold for the batch's Vertex too, whose first
// member is the ColoredVertex.
struct Attribute {
    GLuint m_index;
    GLint m_components;
    GLuint m_offset;
};

// As the object program reads them; the colour per vertex where a mesh gives one per draw.
constexpr Attribute FLOAT_ATTRIBUTES[] = {{0, 2, offsetof(ColoredVertex, m_position)},
                                          {1, 2, offsetof(ColoredVertex, m_texCoord)},
                                          {4, 4, offsetof(ColoredVertex, m_color)}};
constexpr GLuint MODEL_ATTRIBUTE = 5;

} // namespace

TriangleBatch::~TriangleBatch() { release(); }

void TriangleBatch::init() {
    // A repeated init frees the earlier objects instead of leaking them, and drops triangles still
    // queued.
    release();
    m_shader = Shader({{GL_VERTEX_SHADER, "Shaders/object-triangles.vert"}, {GL_FRAGMENT_SHADER, "Shaders/object.frag"}});
    glCreateBuffers(1, &m_buffer);
    glCreateBuffers(1, &m_models);
    glCreateVertexArrays(1, &m_vertexArray);
    glVertexArrayVertexBuffer(m_vertexArray, 0, m_buffer, 0, sizeof(Vertex));
    for (const Attribute& attribute : FLOAT_ATTRIBUTES) {
        glEnableVertexArrayAttrib(m_vertexArray, attribute.m_index);
        glVertexArrayAttribFormat(m_vertexArray, attribute.m_index, attribute.m_components, GL_FLOAT, GL_FALSE,
                                  attribute.m_offset);
        glVertexArrayAttribBinding(m_vertexArray, attribute.m_index, 0);
    }
    glEnableVertexArrayAttrib(m_vertexArray, MODEL_ATTRIBUTE);
    // The integer format hands the index over as an int; glVertexArrayAttribFormat would turn it
    // into a float.
    glVertexArrayAttribIFormat(m_vertexArray, MODEL_ATTRIBUTE, 1, GL_INT, offsetof(Vertex, m_model));
    glVertexArrayAttribBinding(m_vertexArray, MODEL_ATTRIBUTE, 0);
}

void TriangleBatch::release() {
    // The three names are created together, so one test covers them; zeroed afterwards, they keep
    // a second call, such as the destructor's, from deleting again.
    if (m_vertexArray != 0) {
        glDeleteVertexArrays(1, &m_vertexArray);
        glDeleteBuffers(1, &m_buffer);
        glDeleteBuffers(1, &m_models);
        m_vertexArray = m_buffer = m_models = 0;
    }
    m_shader = Shader();
    m_vertices.clear();
    m_matrices.clear();
}

void TriangleBatch::add(const glm::mat4& model, const ColoredVertex* vertices, int count) {
    // Only the last matrix is compared: meshes placed by A, A, B, A store three matrices and get
    // the indices 0, 0, 1, 2.
    if (m_matrices.empty() || m_matrices.back() != model) {
        m_matrices.push_back(model);
    }
    const auto index = static_cast<GLint>(m_matrices.size()) - 1;
    for (int i = 0; i < count; ++i) {
        m_vertices.push_back({vertices[i], index});
    }
}

void TriangleBatch::flush(const Texture* texture, int row) {
    if (m_vertices.empty()) {
        return;
    }
    if (m_vertexArray != 0 && m_shader.is_linked()) {
        // Fresh stores each time: the driver need not wait for the previous draw's data.
        glNamedBufferData(m_buffer, static_cast<GLsizeiptr>(m_vertices.size() * sizeof(Vertex)), m_vertices.data(),
                          GL_STREAM_DRAW);
        glNamedBufferData(m_models, static_cast<GLsizeiptr>(m_matrices.size() * sizeof(glm::mat4)),
                          m_matrices.data(), GL_STREAM_DRAW);
        m_shader.use();
        const glm::ivec3 factors = Graphics::get_blend_row(row);
        m_shader.set_uniform("colorOneFactor", factors.x);
        m_shader.set_uniform("textureOneFactor", factors.y);
        m_shader.set_uniform("blendMode", factors.z);
        glBindBufferBase(GL_SHADER_STORAGE_BUFFER, MODELS_BINDING, m_models);
        if (texture) {
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, texture->get_id());
        }
        glBindVertexArray(m_vertexArray);
        // GL blends the triangles of one draw in buffer order, so overlapping meshes keep the
        // order in which they were added.
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(m_vertices.size()));
        glBindVertexArray(0);
        if (texture) {
            glBindTexture(GL_TEXTURE_2D, 0);
        }
        glBindBufferBase(GL_SHADER_STORAGE_BUFFER, MODELS_BINDING, 0);
        glUseProgram(0);
    }
    // Emptied even when the draw was skipped, so the lists cannot grow from frame to frame.
    m_vertices.clear();
    m_matrices.clear();
}
