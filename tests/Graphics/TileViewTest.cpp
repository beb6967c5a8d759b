// The cells of a tile map that a view shows, from the matrix that takes the map's unit square to clip space:
// a margin of one cell, maps out of view, turned and seen in perspective, and the cases that fall back to
// the whole map.
#include "Graphics/TileView.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

namespace {

// A 90 x 50 map; the views' edges fall inside cells.
TEST(TileViewTest, VisibleCellsFollowTheViewWithAMarginOfOne) {
    const glm::mat4 identity(1.0f);
    // The clip square is 2 wide: a scale of 20 shows a tenth of the map's side.
    const glm::mat4 tenth = glm::scale(identity, glm::vec3(20.0f, 20.0f, 1.0f));
    const glm::mat4 perspective = glm::perspective(glm::radians(60.0f), 16.0f / 9.0f, 0.1f, 100.0f);
    const struct {
        const char* name;
        glm::mat4 clipFromLocal;
        CellRange expected;
    } cases[] = {
        {"the whole map in view", glm::scale(identity, glm::vec3(2.0f, 2.0f, 1.0f)), {0, 0, 89, 49}},
        {"a tenth around the middle", tenth, {39, 21, 50, 28}},
        {"a tenth, moved right by 0.225 of the map",
         glm::translate(identity, glm::vec3(-4.5f, 0.0f, 0.0f)) * tenth, {59, 21, 70, 28}},
        {"out of view to the left", glm::translate(identity, glm::vec3(30.0f, 0.0f, 0.0f)) * tenth, {}},
        {"turned a quarter", glm::rotate(tenth, glm::radians(90.0f), glm::vec3(0.0f, 0.0f, 1.0f)), {39, 21, 50, 28}},
        {"in perspective, straight on",
         perspective * glm::translate(identity, glm::vec3(0.0f, 0.0f, -10.0f)) *
             glm::scale(identity, glm::vec3(100.0f, 100.0f, 1.0f)),
         {34, 21, 55, 28}},
        {"a plane reaching behind the camera",
         perspective * glm::rotate(glm::translate(identity, glm::vec3(0.0f, 0.0f, -10.0f)), glm::radians(80.0f),
                                   glm::vec3(1.0f, 0.0f, 0.0f)) *
             glm::scale(identity, glm::vec3(100.0f, 100.0f, 1.0f)),
         {0, 0, 89, 49}},
        {"a map of scale 0", glm::scale(identity, glm::vec3(0.0f, 0.0f, 1.0f)), {0, 0, 89, 49}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CellRange range = TileView::visible_cells(c.clipFromLocal, 90, 50);
        EXPECT_EQ(range.is_empty(), c.expected.is_empty());
        if (!c.expected.is_empty()) {
            EXPECT_EQ(range, c.expected) << range.m_x0 << ", " << range.m_y0 << " .. " << range.m_x1 << ", "
                                         << range.m_y1;
        }
    }
    EXPECT_TRUE(TileView::visible_cells(identity, 0, 5).is_empty());
}

} // namespace
