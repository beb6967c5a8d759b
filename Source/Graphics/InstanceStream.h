// InstanceStream: a vertex array with one buffer of per-instance data, refilled by every draw; what the
// instanced batches share. The owner describes its attributes on the vertex array. Made after the window
// exists, released before the context goes. Main thread only.
#pragma once

#include <GL/glew.h>

#include <vector>

class InstanceStream {
public:
    InstanceStream() = default;
    InstanceStream(const InstanceStream&) = delete;
    InstanceStream& operator=(const InstanceStream&) = delete;
    ~InstanceStream() { release(); }

    // A new vertex array and buffer, the data at `binding` advancing once per instance.
    void create(GLuint binding);
    void release();
    bool is_made() const { return m_vertexArray != 0; }
    GLuint get_vertex_array() const { return m_vertexArray; }

    // `instances` into a fresh store, so the driver need not wait for the previous draw's data.
    template <class T>
    void upload(const std::vector<T>& instances) {
        glNamedBufferData(m_instances, static_cast<GLsizeiptr>(instances.size() * sizeof(T)), instances.data(),
                          GL_STREAM_DRAW);
        glVertexArrayVertexBuffer(m_vertexArray, m_binding, m_instances, 0, sizeof(T));
    }

private:
    GLuint m_vertexArray = 0;
    GLuint m_instances = 0;
    GLuint m_binding = 0;
};
