/*
 * Makes and deletes the GL vertex array and buffer as a pair; create releases any earlier pair
 * first, and release zeroes the names so repeating it does nothing.
 */
#include "Graphics/InstanceStream.h"

void InstanceStream::create(GLuint binding) {
    release();
    m_binding = binding;
    glCreateVertexArrays(1, &m_vertexArray);
    glCreateBuffers(1, &m_instances);
    glVertexArrayBindingDivisor(m_vertexArray, binding, 1);
}

void InstanceStream::release() {
    if (m_vertexArray != 0) {
        glDeleteVertexArrays(1, &m_vertexArray);
        m_vertexArray = 0;
    }
    if (m_instances != 0) {
        glDeleteBuffers(1, &m_instances);
        m_instances = 0;
    }
}
