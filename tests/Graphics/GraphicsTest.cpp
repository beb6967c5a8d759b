// The renderer's pure pieces: blend rows, arrow geometry and the shared circle's points.
#include "Graphics/Graphics.h"
#include "Graphics/Mesh.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Calls static functions of Graphics and Mesh and compares the returned values with tables or with
// geometry worked out in the test, so no window or GL context is needed.
TEST(GraphicsTest, BlendRows) {
    const glm::ivec3 rows[] = {{1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 1, 1}};
    for (int row = 0; row < 4; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(Graphics::get_blend_row(row), rows[row]);
    }
}

TEST(GraphicsTest, ArrowHeadIsAShareOfTheLengthUpToTen) {
    struct Case {
        glm::vec3 from;
        glm::vec3 to;
        float head;
    };
    // The head is 15% of the shaft, held at 10: a shaft of 100 would give 15 and gets 10, one of
    // 10 gives 1.5, and the vertical one of 20 gives 3.
    const Case cases[] = {
        {{0, 0, 0}, {100, 0, 0}, 10.0f},
        {{0, 0, 0}, {10, 0, 0}, 1.5f},
        {{5, 5, 3}, {5, -15, 3}, 3.0f},
    };
    for (const Case& c : cases) {
        const std::vector<glm::vec2> points = Graphics::arrow_points(c.from, c.to);
        ASSERT_EQ(points.size(), 4u);
        EXPECT_EQ(points[1], glm::vec2(c.to));
        for (int end = 2; end < 4; ++end) {
            EXPECT_NEAR(glm::length(points[end] - points[1]), c.head, 1e-4f);
            // Both strokes lean back towards the tail, 25 degrees off the shaft.
            const float cosine = glm::dot(glm::normalize(points[end] - points[1]),
                                          glm::normalize(glm::vec2(c.from) - glm::vec2(c.to)));
            EXPECT_NEAR(cosine, std::cos(glm::radians(25.0f)), 1e-4f);
        }
    }
}

TEST(GraphicsTest, ZeroLengthArrowHasNoPoints) {
    // The ends differ in z alone, which the 2D points drop, so the shaft has no direction to
    // normalise.
    EXPECT_TRUE(Graphics::arrow_points({1, 2, 0}, {1, 2, 5}).empty());
    // NaN compares unequal to 0, so a bare test for zero length would let this shaft through.
    EXPECT_TRUE(Graphics::arrow_points({NAN, 0, 0}, {1, 0, 0}).empty());
}

TEST(GraphicsTest, CirclePointsGoRoundOncePerDegree) {
    const std::vector<glm::vec2> points = Mesh::circle_points();
    ASSERT_EQ(points.size(), 360u);
    EXPECT_EQ(points[0], glm::vec2(0.5f, 0.0f));
    // The cosine of 90 degrees does not come out as exactly 0 in float, hence the tolerance.
    EXPECT_NEAR(points[90].x, 0.0f, 1e-6f);
    EXPECT_NEAR(points[90].y, 0.5f, 1e-6f);
    for (const glm::vec2& p : points) {
        EXPECT_NEAR(glm::length(p), 0.5f, 1e-6f);
    }
}

} // namespace
