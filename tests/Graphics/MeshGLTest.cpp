// Meshes: draw counts, attribute blocks and the shared quads.
#include "GLTestContext.h"

#include "Graphics/Mesh.h"

namespace {

// Creates meshes in a live GL context and asks the driver for their vertex array and buffer state
// by name, without binding anything, to hold it against what the getters report.
class MeshGLTest : public gl_test::GLTest {};

TEST_F(MeshGLTest, CountIsTheIndicesWhenThereAreAnyElseTheVertices) {
    const Mesh array(GL_TRIANGLE_STRIP, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}, {});
    EXPECT_EQ(array.get_count(), 4);
    EXPECT_EQ(array.get_element_buffer(), 0u);
    // Three vertices but six indices, so a count taken from the wrong list would show as 3.
    const Mesh lines(GL_LINES, {{0, 0}, {1, 0}, {0, 1}}, {0, 1, 1, 2, 2, 0});
    EXPECT_EQ(lines.get_count(), 6);
    EXPECT_NE(lines.get_element_buffer(), 0u);
    GLint elementBuffer = 0;
    glGetVertexArrayiv(lines.get_vertex_array(), GL_ELEMENT_ARRAY_BUFFER_BINDING, &elementBuffer);
    EXPECT_EQ(static_cast<GLuint>(elementBuffer), lines.get_element_buffer());
}

TEST_F(MeshGLTest, TexturedQuadKeepsPositionsAndCoordinatesInTwoBlocks) {
    const Mesh& quad = Mesh::textured_quad();
    ASSERT_EQ(quad.get_layouts().size(), 1u);
    ASSERT_EQ(quad.get_layouts()[0].m_attributes.size(), 2u);
    // Four positions and four texture coordinates of 8 bytes each make 64; the coordinates start
    // after the first 32.
    EXPECT_EQ(quad.get_layouts()[0].m_usedBytes, 64);
    glm::vec2 data[8];
    glGetNamedBufferSubData(quad.get_buffer(0), 0, sizeof data, data);
    // The third vertex is the bottom-left corner, and its texture coordinate (0, 0).
    EXPECT_EQ(data[2], glm::vec2(-0.5f, -0.5f));
    EXPECT_EQ(data[4 + 2], glm::vec2(0.0f, 0.0f));
    GLint enabled = 0;
    glGetVertexArrayIndexediv(quad.get_vertex_array(), 1, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
    EXPECT_EQ(enabled, GL_TRUE);
    GLint offset = -1;
    glGetVertexArrayIndexed64iv(quad.get_vertex_array(), 1, GL_VERTEX_BINDING_OFFSET,
                                reinterpret_cast<GLint64*>(&offset));
    EXPECT_EQ(offset, 32);
}

TEST_F(MeshGLTest, SharedRectangleIsRebuiltInPlace) {
    // Only the id is kept, because the next call replaces the contents of the shared mesh.
    const GLuint first = Mesh::rect(2.0f, 2.0f).get_vertex_array();
    const Mesh& rect = Mesh::rect(4.0f, 6.0f);
    glm::vec2 corner;
    glGetNamedBufferSubData(rect.get_buffer(0), 0, sizeof corner, &corner);
    // The first vertex is the top-left corner at (-width / 2, height / 2): 4 by 6 gives (-2, 3).
    EXPECT_EQ(corner, glm::vec2(-2.0f, 3.0f));
    // The driver may hand a freed name out again, so equal ids prove nothing; deletion can be
    // checked only when they differ.
    if (rect.get_vertex_array() != first) {
        EXPECT_FALSE(glIsVertexArray(first));
    }
}

} // namespace
