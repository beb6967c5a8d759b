// LightTiles: which 32-pixel tiles of the window the glow lights reach, and the same tiles as few rectangles
// (runs of a tile row, stacked while the rows above repeat them). The glow pass clears its light target only
// in those rectangles and reads it only in lit tiles, so lights spread over the window cost what they cover.
// Plain data, built once a frame on the main thread.
#pragma once

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

class LightTiles {
public:
    static constexpr int SIZE = 32;   // pixels a side; the glow program's tiles are the same

    // From lights at window pixels (y down) with radii in pixels, over a window of `window` pixels.
    void build(const glm::vec2* positions, const float* radii, int count, glm::ivec2 window);

    // One byte a tile, 1 for lit, rows from the window's bottom.
    const std::vector<std::uint8_t>& get_mask() const { return m_mask; }
    glm::ivec2 get_grid() const { return m_grid; }   // tiles across and up
    // Window pixels with y up, as (x, y, width, height), clipped to the window.
    const std::vector<glm::ivec4>& get_rectangles() const { return m_rectangles; }

private:
    void _mark(const glm::vec2& position, float radius, glm::ivec2 window);
    void _merge(glm::ivec2 window);

    glm::ivec2 m_grid{0};
    std::vector<std::uint8_t> m_mask;
    std::vector<glm::ivec4> m_rectangles;
};
