// TriangleBatch: the triangles of many meshes of one texture and one blend row drawn with one call, each mesh
// placed by its own matrix (the vertices carry its index), every vertex with its own colour, in the order
// given and with the object program's arithmetic. Owned by the renderer; init after the window exists, release
// before the context goes. Main thread only.
#pragma once

#include "Graphics/Shader.h"

#include <GL/glew.h>
#include <glm/glm.hpp>

#include <vector>

struct ColoredVertex {
    glm::vec2 m_position{0.0f};
    glm::vec2 m_texCoord{0.0f};
    glm::vec4 m_color{1.0f};
};

class Texture;

class TriangleBatch {
public:
    TriangleBatch() = default;
    TriangleBatch(const TriangleBatch&) = delete;
    TriangleBatch& operator=(const TriangleBatch&) = delete;
    ~TriangleBatch();

    void init();
    void release();
    const Shader& get_shader() const { return m_shader; }

    // Queues `count` vertices (whole triangles) placed by `model`.
    void add(const glm::mat4& model, const ColoredVertex* vertices, int count);
    size_t get_vertex_count() const { return m_vertices.size(); }
    // Draws what waits with the row's factors and the texture (null binds none) and empties the batch. Leaves
    // no program, vertex array or texture bound.
    void flush(const Texture* texture, int row);

private:
    struct Vertex {
        ColoredVertex m_vertex;
        GLint m_model = 0;   // index in m_models
    };

    Shader m_shader;
    GLuint m_vertexArray = 0;
    GLuint m_buffer = 0;   // streamed vertices
    GLuint m_models = 0;   // streamed matrices, a storage buffer
    std::vector<Vertex> m_vertices;
    std::vector<glm::mat4> m_matrices;
};
