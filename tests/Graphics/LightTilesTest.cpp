// The tiles of the window that glow lights reach and the rectangles the glow pass clears: a light's reach of
// radius + 1 pixel, rows counted from the bottom, clipping at the window's edges, lights outside or endless,
// and runs merged upwards only while they repeat.
#include "Graphics/LightTiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

struct Light {
    glm::vec2 position;   // pixels, y down
    float radius;
};

TEST(LightTilesTest, LightsMarkTheTilesTheyReachAndMergeIntoRectangles) {
    // A 100 x 70 window: 4 x 3 tiles, the last column 4 and the top row 6 pixels high.
    const glm::ivec2 window(100, 70);
    const struct {
        const char* name;
        std::vector<Light> lights;
        std::vector<glm::ivec4> rectangles;   // x, y, width, height; y up
    } cases[] = {
        {"none", {}, {}},
        {"one light inside a tile", {{{40.0f, 60.0f}, 5.0f}}, {{32, 0, 32, 32}}},
        {"its reach crosses into the tile on its left", {{{40.0f, 60.0f}, 8.0f}}, {{0, 0, 64, 32}}},
        {"at the top left corner, clipped", {{{0.0f, 0.0f}, 10.0f}}, {{0, 32, 32, 38}}},
        {"two lights side by side make one run", {{{10.0f, 60.0f}, 3.0f}, {{40.0f, 60.0f}, 3.0f}}, {{0, 0, 64, 32}}},
        {"a column of the same run merges upwards", {{{40.0f, 50.0f}, 25.0f}}, {{0, 0, 96, 64}}},
        {"runs that differ stay apart",
         {{{10.0f, 60.0f}, 3.0f}, {{40.0f, 60.0f}, 3.0f}, {{10.0f, 30.0f}, 3.0f}},
         {{0, 0, 64, 32}, {0, 32, 32, 32}}},
        {"outside the window", {{{-50.0f, 10.0f}, 5.0f}, {{60.0f, 200.0f}, 5.0f}}, {}},
        {"an endless radius covers the window", {{{50.0f, 35.0f}, INFINITY}}, {{0, 0, 100, 70}}},
        {"a negative radius reaches as far", {{{40.0f, 60.0f}, -8.0f}}, {{0, 0, 64, 32}}},
        {"a NaN radius reaches nothing", {{{40.0f, 60.0f}, NAN}}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<glm::vec2> positions;
        std::vector<float> radii;
        for (const Light& light : c.lights) {
            positions.push_back(light.position);
            radii.push_back(light.radius);
        }
        LightTiles tiles;
        tiles.build(positions.data(), radii.data(), static_cast<int>(c.lights.size()), window);
        EXPECT_EQ(tiles.get_grid(), glm::ivec2(4, 3));
        ASSERT_EQ(tiles.get_rectangles().size(), c.rectangles.size());
        for (size_t i = 0; i < c.rectangles.size(); ++i) {
            EXPECT_EQ(tiles.get_rectangles()[i], c.rectangles[i]) << "rectangle " << i;
        }
        // Every pixel of a rectangle lies in a marked tile, and every marked tile in a rectangle.
        int marked = 0;
        for (const std::uint8_t lit : tiles.get_mask()) {
            marked += lit;
        }
        int covered = 0;
        for (const glm::ivec4& r : tiles.get_rectangles()) {
            covered += ((r.z + 31) / 32) * ((r.w + 31) / 32);
        }
        EXPECT_EQ(marked, covered);
    }
    LightTiles none;
    none.build(nullptr, nullptr, 0, {0, 0});
    EXPECT_TRUE(none.get_mask().empty());
}

} // namespace
