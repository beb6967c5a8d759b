/*
 * Turns the lights into a mask of lit tiles, then into a short list of rectangles. build sizes the
 * grid, drops the previous results and has _mark set the tiles under each light's bounding square;
 * _merge reads the finished mask, so it runs last. Positions come in with y down, while mask and
 * rectangles have y up; _mark does the flip.
 */
#include "Graphics/LightTiles.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace {

// The tile under a pixel coordinate, kept within 0..tiles - 1.
int tile_of(float pixel, int tiles) {
    return static_cast<int>(std::clamp(std::floor(pixel / LightTiles::SIZE), 0.0f, static_cast<float>(tiles - 1)));
}

} // namespace

void LightTiles::build(const glm::vec2* positions, const float* radii, int count, glm::ivec2 window) {
    // Rounds up so that a partly covered edge tile counts: 100 pixels give (100 + 31) / 32 = 4
    // tiles.
    m_grid = glm::max((window + (SIZE - 1)) / SIZE, glm::ivec2(0));
    m_mask.assign(static_cast<size_t>(m_grid.x) * static_cast<size_t>(m_grid.y), 0);
    m_rectangles.clear();
    if (m_grid.x == 0 || m_grid.y == 0) {
        return;
    }
    for (int i = 0; i < count; ++i) {
        _mark(positions[i], radii[i], window);
    }
    _merge(window);
}

void LightTiles::_mark(const glm::vec2& position, float radius, glm::ivec2 window) {
    // One pixel beyond the radius, as the light's quad reaches; an endless radius covers the window.
    const float extent = std::min(std::abs(radius) + 1.0f, static_cast<float>(window.x + window.y));
    const auto height = static_cast<float>(window.y);
    // Squares wholly outside must leave here, because tile_of would clamp them onto an edge tile
    // and light it. A NaN radius leaves here too.
    if (!std::isfinite(extent) || position.x + extent < 0.0f || position.x - extent >= static_cast<float>(window.x) ||
        position.y + extent < 0.0f || position.y - extent >= height) {
        return;
    }
    const int x0 = tile_of(position.x - extent, m_grid.x);
    const int x1 = tile_of(position.x + extent, m_grid.x);
    // Rows counted from the top become rows counted from the bottom.
    const int y0 = tile_of(height - (position.y + extent), m_grid.y);
    // With height 100, y 10 and extent 10, y0 is tile_of(80) = 2 and y1 is tile_of(100) = 3.
    const int y1 = tile_of(height - (position.y - extent), m_grid.y);
    for (int y = y0; y <= y1; ++y) {
        std::fill_n(m_mask.begin() + static_cast<std::ptrdiff_t>(y) * m_grid.x + x0, x1 - x0 + 1, 1);
    }
}

void LightTiles::_merge(glm::ivec2 window) {
    // Open rectangles by their run of columns: first row, in tiles.
    std::map<std::pair<int, int>, int> open;
    const auto close = [&](const std::pair<int, int>& run, int firstRow, int endRow) {
        const int x = run.first * SIZE;
        const int y = firstRow * SIZE;
        m_rectangles.push_back({x, y, std::min((run.second + 1) * SIZE, window.x) - x,
                                std::min(endRow * SIZE, window.y) - y});
    };
    // The extra turn at y == m_grid.y finds no runs, so it closes whatever is still open.
    for (int y = 0; y <= m_grid.y; ++y) {
        std::map<std::pair<int, int>, int> next;
        for (int x = 0; y < m_grid.y && x < m_grid.x;) {
            if (!m_mask[static_cast<size_t>(y * m_grid.x + x)]) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < m_grid.x && m_mask[static_cast<size_t>(y * m_grid.x + x)]) {
                ++x;
            }
            const std::pair<int, int> run(start, x - 1);
            const auto it = open.find(run);
            // A run with exactly the columns of one below keeps that one's first row. Columns 2 to
            // 4 lit in rows 1 and 2 close at y = 3 as (64, 32, 96, 64).
            next[run] = it == open.end() ? y : it->second;
            if (it != open.end()) {
                open.erase(it);
            }
        }
        for (const auto& [run, firstRow] : open) {
            close(run, firstRow, y);
        }
        open = std::move(next);
    }
}
