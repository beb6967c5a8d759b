/*
 * Limits a tile map's instanced draw to the tiles in view. index counts, in the order of the
 * instance buffer, how many tiles are drawn before each cell; visible_cells turns the view into a
 * range of cells; draw looks that range up in the counts and sends the runs of instances as
 * indirect commands. The counts must come from the same grid and sheet as the buffer, or the
 * commands would name other tiles' records.
 */
#include "Graphics/TileView.h"

#include "Graphics/Tilemap.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// OpenGL reads these four fields from the indirect buffer in this order and size, so they cannot
// be moved or widened.
struct DrawCommand {
    GLuint m_count;
    GLuint m_instanceCount;
    GLuint m_first;
    GLuint m_baseInstance;
};

// A cell index from a local coordinate, widened by `margin` and kept within 0..cells - 1.
int cell_of(double local, int cells, int margin) {
    // Clamped while still a double, since casting a value beyond int is undefined. With 10 cells
    // and margin 1, local 0.13 gives floor(6.3) + 1 = 7.
    const double cell = std::floor((local + 0.5) * cells) + margin;
    return static_cast<int>(std::clamp(cell, 0.0, static_cast<double>(cells - 1)));
}

} // namespace

TileView::~TileView() { release(); }

void TileView::release() {
    // A view that never drew has no buffer, so destroying it makes no OpenGL call.
    if (m_commands != 0) {
        glDeleteBuffers(1, &m_commands);
        m_commands = 0;
    }
}

void TileView::index(const std::vector<std::vector<Tile>>& tiles, int width, int height, std::uint64_t sheetCells) {
    m_width = std::max(width, 0);
    m_height = std::max(height, 0);
    m_first.assign(static_cast<size_t>(m_width + 1) * static_cast<size_t>(m_height), 0);
    std::uint32_t drawn = 0;
    for (int y = 0; y < m_height; ++y) {
        const std::vector<Tile>& row = tiles[static_cast<size_t>(y)];
        std::uint32_t* first = &m_first[static_cast<size_t>(y) * static_cast<size_t>(m_width + 1)];
        for (int x = 0; x < m_width; ++x) {
            // A row that starts at 5 with a drawn, an empty and a drawn tile gets the entries 5,
            // 6, 6 and, as its end, 7.
            first[x] = drawn;
            drawn += row[static_cast<size_t>(x)].m_texid < sheetCells ? 1 : 0;
        }
        first[m_width] = drawn;
    }
}

CellRange TileView::visible_cells(const glm::mat4& clipFromLocal, int width, int height) {
    const CellRange all{0, 0, width - 1, height - 1};
    if (width <= 0 || height <= 0) {
        return {};
    }
    // On the map's plane (local z = 0) clip x, y and w are a projective map of local (x, y, 1).
    const glm::mat3 toClip(glm::vec3(clipFromLocal[0].x, clipFromLocal[0].y, clipFromLocal[0].w),
                           glm::vec3(clipFromLocal[1].x, clipFromLocal[1].y, clipFromLocal[1].w),
                           glm::vec3(clipFromLocal[3].x, clipFromLocal[3].y, clipFromLocal[3].w));
    const float determinant = glm::determinant(toClip);
    if (!std::isfinite(determinant) || determinant == 0.0f) {
        return all;
    }
    const glm::mat3 toLocal = glm::inverse(toClip);
    glm::dvec2 lo(HUGE_VAL);
    glm::dvec2 hi(-HUGE_VAL);
    for (const glm::vec2 corner : {glm::vec2(-1, -1), glm::vec2(1, -1), glm::vec2(-1, 1), glm::vec2(1, 1)}) {
        const glm::vec3 h = toLocal * glm::vec3(corner, 1.0f);
        const glm::dvec2 local = glm::dvec2(h.x, h.y) / static_cast<double>(h.z);
        // A corner whose point of the plane lies behind the camera: the view reaches the horizon.
        const float w = (toClip * glm::vec3(glm::vec2(local), 1.0f)).z;
        // Written as a negation so that a NaN w also gives the whole map.
        if (!(w > 0.0f) || !std::isfinite(local.x) || !std::isfinite(local.y)) {
            return all;
        }
        lo = glm::min(lo, local);
        hi = glm::max(hi, local);
    }
    if (hi.x < -0.5 || lo.x > 0.5 || hi.y < -0.5 || lo.y > 0.5) {
        return {};
    }
    return {cell_of(lo.x, width, -1), cell_of(lo.y, height, -1), cell_of(hi.x, width, 1), cell_of(hi.y, height, 1)};
}

void TileView::draw(const Mesh& mesh, const glm::mat4& clipFromLocal) {
    const CellRange range = visible_cells(clipFromLocal, m_width, m_height);
    m_drawn = 0;
    if (range.is_empty()) {
        return;
    }
    // Whole rows in view are one run of instances.
    const bool wholeRows = range.m_x0 == 0 && range.m_x1 == m_width - 1;
    std::vector<DrawCommand> commands;
    const auto add = [&](std::uint32_t begin, std::uint32_t end) {
        if (end > begin) {
            // The base instance shifts the per-instance records, not the vertices, so the tile
            // shape still starts at vertex 0.
            commands.push_back({static_cast<GLuint>(mesh.get_count()), end - begin, 0, begin});
            m_drawn += static_cast<int>(end - begin);
        }
    };
    if (wholeRows) {
        add(_first(0, range.m_y0), _first(m_width, range.m_y1));
    } else {
        for (int y = range.m_y0; y <= range.m_y1; ++y) {
            // The column after the last may be m_width, which is the row's end entry.
            add(_first(range.m_x0, y), _first(range.m_x1 + 1, y));
        }
    }
    if (commands.empty()) {
        return;
    }
    if (m_commands == 0) {
        glCreateBuffers(1, &m_commands);
    }
    glNamedBufferData(m_commands, static_cast<GLsizeiptr>(commands.size() * sizeof(DrawCommand)), commands.data(),
                      GL_STREAM_DRAW);
    glBindBuffer(GL_DRAW_INDIRECT_BUFFER, m_commands);
    // With a buffer bound, nullptr means offset 0 in it, and stride 0 means tightly packed
    // commands.
    glMultiDrawArraysIndirect(mesh.get_mode(), nullptr, static_cast<GLsizei>(commands.size()), 0);
    glBindBuffer(GL_DRAW_INDIRECT_BUFFER, 0);
}
