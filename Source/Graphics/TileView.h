// TileView: which cells of a tile map are in view, and the draw that covers only their tiles. Keeps, for every
// row, the index of the first drawn tile at or after each column (the instance buffer holds the drawn tiles
// row by row), so the cells of a view are one range of instances per row. Owned by its Tilemap, rebuilt with
// its mesh; needs the GL context to draw. Main thread only.
#pragma once

#include "Graphics/Mesh.h"

#include <GL/glew.h>
#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

struct Tile;

// Columns x0..x1 and rows y0..y1, inclusive; empty when x0 > x1 or y0 > y1.
struct CellRange {
    int m_x0 = 0;
    int m_y0 = 0;
    int m_x1 = -1;
    int m_y1 = -1;
    bool is_empty() const { return m_x0 > m_x1 || m_y0 > m_y1; }
    bool operator==(const CellRange&) const = default;
};

class TileView {
public:
    TileView() = default;
    TileView(const TileView&) = delete;
    TileView& operator=(const TileView&) = delete;
    ~TileView();

    // The drawn tiles as build_instances makes them: a texid below sheetCells draws.
    void index(const std::vector<std::vector<Tile>>& tiles, int width, int height, std::uint64_t sheetCells);
    // The instanced mesh's tiles within the view that `clipFromLocal` (projection x view x model) shows; the
    // caller binds the program, the texture and the mesh's vertex array.
    void draw(const Mesh& mesh, const glm::mat4& clipFromLocal);
    void release();

    // The cells of a width x height map over the local unit square that the clip square shows, one more on
    // every side; the whole map when the map's plane does not lie wholly in front of the camera.
    static CellRange visible_cells(const glm::mat4& clipFromLocal, int width, int height);
    // Instances drawn by the last draw.
    int get_drawn() const { return m_drawn; }

private:
    std::uint32_t _first(int x, int y) const {
        return m_first[static_cast<size_t>(y) * static_cast<size_t>(m_width + 1) + static_cast<size_t>(x)];
    }

    std::vector<std::uint32_t> m_first;   // width + 1 entries a row; the last is the row's end
    int m_width = 0;
    int m_height = 0;
    GLuint m_commands = 0;   // indirect draw commands, one per row in view
    int m_drawn = 0;
};
