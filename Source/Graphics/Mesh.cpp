/*
 * Wraps a vertex array and its buffers as a movable owner, and keeps a few shared quads that are
 * built on first use. A constructor creates the vertex array, allocates one buffer, copies the
 * attributes into it one block after another, describes them to GL and finally sets the indices;
 * the later steps need the vertex array and layouts of the earlier ones. m_layouts runs parallel
 * to m_buffers and tells _setup_attributes where each block begins. draw picks its GL call from
 * the presence of an element buffer and the instanced flag. All of it needs a current GL context,
 * including destruction.
 */
#include "Graphics/Mesh.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <utility>

namespace {

// Storage is immutable in size, and glNamedBufferSubData is refused on it without
// GL_DYNAMIC_STORAGE_BIT; _add_buffer allocates first and the data follows by that call.
constexpr GLbitfield STORAGE_FLAGS = GL_DYNAMIC_STORAGE_BIT | GL_MAP_WRITE_BIT;

// Strip order: top left, top right, bottom left, bottom right, giving triangles 0-1-2 and 1-2-3.
// QUAD_UV must keep the same corner order.
const std::vector<glm::vec2> QUAD = {{-0.5f, 0.5f}, {0.5f, 0.5f}, {-0.5f, -0.5f}, {0.5f, -0.5f}};
const std::vector<glm::vec2> QUAD_UV = {{0.0f, 1.0f}, {1.0f, 1.0f}, {0.0f, 0.0f}, {1.0f, 0.0f}};

struct SharedMeshes {
    std::unique_ptr<Mesh> m_unitQuad;
    std::unique_ptr<Mesh> m_texturedQuad;
    std::unique_ptr<Mesh> m_fullscreenQuad;
    std::unique_ptr<Mesh> m_rect;
};

SharedMeshes& shared() {
    static SharedMeshes meshes;
    return meshes;
}

// The built mesh is moved into the slot; the emptied temporary then has no GL names left to
// delete.
template <class Build>
const Mesh& get_or_build(std::unique_ptr<Mesh>& slot, Build build) {
    if (!slot) {
        slot = std::make_unique<Mesh>(build());
    }
    return *slot;
}

} // namespace

Mesh::Mesh(GLenum mode, const std::vector<glm::vec2>& positions, const std::vector<std::uint16_t>& indices) {
    _init(mode);
    const int buffer = _add_buffer(static_cast<int>(positions.size() * sizeof(glm::vec2)));
    _add_attribute(buffer, 0, positions);
    _setup_attributes();
    _set_indices(indices, static_cast<int>(positions.size()));
}

Mesh::Mesh(GLenum mode, const std::vector<glm::vec2>& positions, const std::vector<glm::vec2>& texCoords,
           const std::vector<std::uint16_t>& indices) {
    _init(mode);
    // Positions come first, texture coordinates after them. For the textured quad that is 4 x 8 =
    // 32 bytes each: a 64-byte buffer with the coordinates at offset 32.
    const int buffer = _add_buffer(static_cast<int>((positions.size() + texCoords.size()) * sizeof(glm::vec2)));
    const int offset = _add_attribute(buffer, 0, positions);
    _add_attribute(buffer, offset, texCoords);
    _setup_attributes();
    _set_indices(indices, static_cast<int>(positions.size()));
}

// The GL names are taken out of the source and set to 0, so its destructor deletes nothing and
// each object has one owner.
Mesh::Mesh(Mesh&& other) noexcept
    : m_vertexArray(std::exchange(other.m_vertexArray, 0)), m_buffers(std::move(other.m_buffers)),
      m_layouts(std::move(other.m_layouts)), m_elementBuffer(std::exchange(other.m_elementBuffer, 0)),
      m_mode(other.m_mode), m_count(other.m_count), m_instanced(other.m_instanced),
      m_instanceCount(other.m_instanceCount) {
    other.m_buffers.clear();
    other.m_layouts.clear();
}

Mesh& Mesh::operator=(Mesh&& other) noexcept {
    if (this != &other) {
        // The target's own GL objects are deleted before their names are overwritten; the
        // self-assignment test keeps this from destroying the mesh being assigned.
        _release();
        m_vertexArray = std::exchange(other.m_vertexArray, 0);
        m_buffers = std::move(other.m_buffers);
        m_layouts = std::move(other.m_layouts);
        m_elementBuffer = std::exchange(other.m_elementBuffer, 0);
        m_mode = other.m_mode;
        m_count = other.m_count;
        m_instanced = other.m_instanced;
        m_instanceCount = other.m_instanceCount;
        other.m_buffers.clear();
        other.m_layouts.clear();
    }
    return *this;
}

Mesh::~Mesh() { _release(); }

void Mesh::_init(GLenum mode) {
    m_mode = mode;
    glCreateVertexArrays(1, &m_vertexArray);
}

void Mesh::_release() {
    if (m_vertexArray != 0) {
        glDeleteVertexArrays(1, &m_vertexArray);
        m_vertexArray = 0;
    }
    if (!m_buffers.empty()) {
        glDeleteBuffers(static_cast<GLsizei>(m_buffers.size()), m_buffers.data());
        m_buffers.clear();
    }
    if (m_elementBuffer != 0) {
        glDeleteBuffers(1, &m_elementBuffer);
        m_elementBuffer = 0;
    }
    m_layouts.clear();
}

// Returns an index into m_buffers, not a GL name. The layout is added in the same step to keep
// both lists parallel. byteSize must be above zero, as GL rejects empty storage.
int Mesh::_add_buffer(int byteSize) {
    GLuint buffer = 0;
    glCreateBuffers(1, &buffer);
    glNamedBufferStorage(buffer, byteSize, nullptr, STORAGE_FLAGS);
    m_buffers.push_back(buffer);
    m_layouts.emplace_back();
    return static_cast<int>(m_buffers.size()) - 1;
}

// Returns the bytes taken, which the caller uses as the next block's offset. The offset itself is
// not recorded, so blocks must be added in order and without gaps. Empty data still records an
// attribute, but uploads nothing; an unknown buffer index throws from at().
int Mesh::_add_attribute(int buffer, int byteOffset, const std::vector<glm::vec2>& data) {
    const int size = static_cast<int>(data.size() * sizeof(glm::vec2));
    BufferLayout& layout = m_layouts.at(static_cast<size_t>(buffer));
    layout.m_attributes.push_back({size, 8, 2, GL_FLOAT});
    layout.m_usedBytes += size;
    if (size > 0) {
        glNamedBufferSubData(m_buffers[static_cast<size_t>(buffer)], byteOffset, size, data.data());
    }
    return size;
}

// Each attribute gets a binding point of its own, numbered like its location from 0 within the
// buffer. Offsets are rebuilt by summing the block sizes: in the textured quad, location 0 starts
// at byte 0 and location 1 at byte 32.
void Mesh::_setup_attributes() {
    for (size_t b = 0; b < m_buffers.size(); ++b) {
        GLintptr offset = 0;
        const std::vector<VertexAttribute>& attributes = m_layouts[b].m_attributes;
        for (size_t j = 0; j < attributes.size(); ++j) {
            const VertexAttribute& attribute = attributes[j];
            const auto index = static_cast<GLuint>(j);
            glEnableVertexArrayAttrib(m_vertexArray, index);
            glVertexArrayVertexBuffer(m_vertexArray, index, m_buffers[b], offset, attribute.m_stride);
            glVertexArrayAttribFormat(m_vertexArray, index, attribute.m_components, attribute.m_type, GL_FALSE, 0);
            glVertexArrayAttribBinding(m_vertexArray, index, index);
            offset += attribute.m_size;
        }
    }
}

void Mesh::_set_indices(const std::vector<std::uint16_t>& indices, int vertexCount) {
    // Without indices m_elementBuffer stays 0, which makes draw use the array calls, and m_count
    // counts vertices instead of indices.
    if (indices.empty()) {
        m_count = vertexCount;
        return;
    }
    // Kept out of m_buffers, since it has no layout; _release deletes it separately. The 16-bit
    // type must match GL_UNSIGNED_SHORT in draw.
    glCreateBuffers(1, &m_elementBuffer);
    glNamedBufferStorage(m_elementBuffer, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint16_t)),
                         indices.data(), STORAGE_FLAGS);
    glVertexArrayElementBuffer(m_vertexArray, m_elementBuffer);
    m_count = static_cast<int>(indices.size());
}

// Splits each vec4 into two vec2 attributes, xy at firstAttribute and zw at the next location. It
// does not set the instance count; set_instanced does that.
void Mesh::_add_instance_records(const std::vector<glm::vec4>& records, GLuint firstAttribute) {
    constexpr int RECORD = sizeof(glm::vec4);
    // A buffer may not be empty: a map without a drawn tile still gets one record's room.
    const int bytes = static_cast<int>(records.size()) * RECORD;
    const int buffer = _add_buffer(std::max(bytes, RECORD));
    if (bytes > 0) {
        glNamedBufferSubData(m_buffers[static_cast<size_t>(buffer)], 0, bytes, records.data());
    }
    m_layouts[static_cast<size_t>(buffer)].m_usedBytes = bytes;
    // Both attributes read through one binding point, so firstAttribute must lie beyond those of
    // the vertex data: with locations 0 and 1 taken, 2 gives attributes 2 and 3 on binding 2, at
    // bytes 0 and 8 of each 16-byte record.
    const GLuint binding = firstAttribute;
    glVertexArrayVertexBuffer(m_vertexArray, binding, m_buffers[static_cast<size_t>(buffer)], 0, RECORD);
    // Divisor 1 moves to the next record once per instance instead of once per vertex.
    glVertexArrayBindingDivisor(m_vertexArray, binding, 1);
    for (GLuint i = 0; i < 2; ++i) {
        glEnableVertexArrayAttrib(m_vertexArray, firstAttribute + i);
        glVertexArrayAttribFormat(m_vertexArray, firstAttribute + i, 2, GL_FLOAT, GL_FALSE, i * sizeof(glm::vec2));
        glVertexArrayAttribBinding(m_vertexArray, firstAttribute + i, binding);
        m_layouts[static_cast<size_t>(buffer)].m_attributes.push_back({bytes, RECORD, 2, GL_FLOAT});
    }
}

// The count is taken as given and not checked against the records; 0 makes draw produce nothing.
void Mesh::set_instanced(int instanceCount) {
    m_instanced = true;
    m_instanceCount = instanceCount;
}

// Expects the mesh's vertex array to be bound and a program to be current. The null pointer means
// byte 0 of the element buffer attached to that vertex array.
void Mesh::draw() const {
    if (m_elementBuffer != 0) {
        if (m_instanced) {
            glDrawElementsInstanced(m_mode, m_count, GL_UNSIGNED_SHORT, nullptr, m_instanceCount);
        } else {
            glDrawElements(m_mode, m_count, GL_UNSIGNED_SHORT, nullptr);
        }
    } else if (m_instanced) {
        glDrawArraysInstanced(m_mode, 0, m_count, m_instanceCount);
    } else {
        glDrawArrays(m_mode, 0, m_count);
    }
}

const Mesh& Mesh::unit_quad() {
    return get_or_build(shared().m_unitQuad, [] { return Mesh(GL_TRIANGLE_STRIP, QUAD, {}); });
}

const Mesh& Mesh::textured_quad() {
    return get_or_build(shared().m_texturedQuad, [] { return Mesh(GL_TRIANGLE_STRIP, QUAD, QUAD_UV, {}); });
}

const Mesh& Mesh::fullscreen_quad() {
    return get_or_build(shared().m_fullscreenQuad, [] {
        return Mesh(GL_TRIANGLE_STRIP, {{-1.0f, 1.0f}, {1.0f, 1.0f}, {-1.0f, -1.0f}, {1.0f, -1.0f}}, QUAD_UV, {});
    });
}

// One slot serves every size and is rebuilt on each call, so a returned reference is valid only
// until the next call. rect(2, 2) has its corners at -1 and 1.
const Mesh& Mesh::rect(float width, float height) {
    const float w = width / 2.0f;
    const float h = height / 2.0f;
    shared().m_rect.reset();
    shared().m_rect = std::make_unique<Mesh>(GL_TRIANGLE_STRIP,
                                             std::vector<glm::vec2>{{-w, h}, {w, h}, {-w, -h}, {w, -h}},
                                             std::vector<std::uint16_t>{});
    return *shared().m_rect;
}

// One point per degree on a circle of diameter 1 around the origin, such as (0, 0.5) at 90
// degrees. Degree 360 is left out because it would repeat the first point, so the draw mode has to
// close the outline.
std::vector<glm::vec2> Mesh::circle_points() {
    std::vector<glm::vec2> points;
    points.reserve(360);
    for (int degree = 0; degree < 360; ++degree) {
        const double angle = degree * std::numbers::pi / 180.0;
        points.emplace_back(static_cast<float>(0.5 * std::cos(angle)), static_cast<float>(0.5 * std::sin(angle)));
    }
    return points;
}

// Assigning an empty set destroys the shared meshes now, while a context can still delete their GL
// objects, rather than at program exit. References handed out before become invalid; a later
// request builds the mesh again.
void Mesh::release_shared() { shared() = SharedMeshes{}; }
