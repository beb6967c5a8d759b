// Mesh: a vertex array with its buffers of two-float attributes (blocks, not interleaved), an optional
// 16-bit index buffer, a primitive mode and a draw count. Built with direct state access. Owns its GL objects
// (move-only). The shared meshes live from first use until release_shared, which the engine calls before the
// context goes away.
#pragma once

#include <GL/glew.h>
#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

struct VertexAttribute {
    int m_size = 0;        // bytes of the attribute's block
    int m_stride = 8;      // bytes
    int m_components = 2;
    GLenum m_type = GL_FLOAT;
};

struct BufferLayout {
    int m_usedBytes = 0;
    std::vector<VertexAttribute> m_attributes;
};

class Mesh {
public:
    Mesh(GLenum mode, const std::vector<glm::vec2>& positions, const std::vector<std::uint16_t>& indices);
    Mesh(GLenum mode, const std::vector<glm::vec2>& positions, const std::vector<glm::vec2>& texCoords,
         const std::vector<std::uint16_t>& indices);
    Mesh(Mesh&& other) noexcept;
    Mesh& operator=(Mesh&& other) noexcept;
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;
    ~Mesh();

    // The caller binds the vertex array before and unbinds it after.
    void draw() const;

    int _add_buffer(int byteSize);   // index of the new, empty buffer
    int _add_attribute(int buffer, int byteOffset, const std::vector<glm::vec2>& data);   // bytes written
    void _setup_attributes();
    // A buffer of one record per instance, each two vec2 attributes (first, first + 1) read once per instance.
    void _add_instance_records(const std::vector<glm::vec4>& records, GLuint firstAttribute);
    void set_instanced(int instanceCount);

    GLuint get_vertex_array() const { return m_vertexArray; }
    GLuint get_buffer(int index) const { return m_buffers.at(static_cast<size_t>(index)); }
    GLuint get_element_buffer() const { return m_elementBuffer; }
    GLenum get_mode() const { return m_mode; }
    int get_count() const { return m_count; }
    const std::vector<BufferLayout>& get_layouts() const { return m_layouts; }

    // Shared meshes, built on first use.
    static const Mesh& unit_quad();
    static const Mesh& textured_quad();
    static const Mesh& fullscreen_quad();
    // Rebuilds the shared rectangle with these extents (the old one is released first).
    static const Mesh& rect(float width, float height);
    // 360 points on a circle of radius 0.5, one per degree from (0.5, 0).
    static std::vector<glm::vec2> circle_points();
    // Releases every shared mesh; a later use builds it again.
    static void release_shared();

private:
    void _init(GLenum mode);
    void _set_indices(const std::vector<std::uint16_t>& indices, int vertexCount);
    void _release();

    GLuint m_vertexArray = 0;
    std::vector<GLuint> m_buffers;
    std::vector<BufferLayout> m_layouts;   // one per buffer
    GLuint m_elementBuffer = 0;            // 0: no indices
    GLenum m_mode = GL_TRIANGLE_STRIP;
    int m_count = 0;                       // indices, or vertices without an index buffer
    bool m_instanced = false;
    int m_instanceCount = 0;
};
