// The narrow phase on plain shapes: box against box, circles, circles against boxes, point tests, and the one
// rule that classifies a push as vertical or horizontal.
#include "Physics/CircleCollisionDetection.h"
#include "Physics/CollisionData.h"
#include "Physics/CollisionDetection.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The tolerance absorbs float rounding in overlaps such as 1 - 0.9f, and in expected values
// written to four digits, such as 0.4142.
void expect_contact(const Contact& got, bool collided, glm::vec2 pen) {
    EXPECT_EQ(got.m_collided, collided);
    EXPECT_NEAR(got.m_penetration.x, pen.x, 1e-4f);
    EXPECT_NEAR(got.m_penetration.y, pen.y, 1e-4f);
}

// A division by a zero distance would show up as NaN or infinity, which this catches by name
// before the values are compared.
bool is_finite(glm::vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

}   // namespace

TEST(CollisionGeometry, BoxAgainstBox) {
    // A box is given by its centre and full size, and penA is the push that moves a out of b. In
    // the second case a spans 0 to 2 and b spans 1 to 3 on x, so a moves by -1. On y, b lies
    // within a, and an axis with containment offers no push. In the corner case the overlaps are
    // 0.5 on x and 0.2 on y, and the smaller one is used.
    struct Case { const char* name; BoxShape a, b; bool collided; glm::vec2 penA; };
    const Case cases[] = {
        {"edges only touch", {{1, 1}, {2, 2}}, {{3, 1}, {2, 2}}, false, {0, 0}},
        {"b over a's right side", {{1, 1}, {2, 2}}, {{2, 1}, {2, 1}}, true, {-1, 0}},
        {"b over a's left side", {{1, 1}, {2, 2}}, {{0, 1}, {2, 1}}, true, {1, 0}},
        {"standing on a wider box, sunk 0.1", {{0, 1.9f}, {2, 2}}, {{0, 0}, {10, 2}}, true, {0, 0.1f}},
        {"the wider box below sees the push down", {{0, 0}, {10, 2}}, {{0, 1.9f}, {2, 2}}, true, {0, -0.1f}},
        {"corner overlap keeps the shorter axis", {{0, 0}, {2, 2}}, {{1.5f, 1.8f}, {2, 2}}, true, {0, -0.2f}},
        {"equal overlaps keep x", {{0, 0}, {2, 2}}, {{1.5f, 1.5f}, {2, 2}}, true, {-0.5f, 0}},
        {"contained on both axes pushes nowhere", {{0, 0}, {4, 4}}, {{0, 0}, {1, 1}}, true, {0, 0}},
        {"apart on y", {{0, 0}, {2, 2}}, {{0, 3}, {2, 2}}, false, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Contained boxes report a contact with a zero push, so the flag and the vector have to be
        // checked separately. A zero push doesn't mean that the boxes are apart.
        expect_contact(box_box_contact(c.a, c.b), c.collided, c.penA);
        // The other side always sees the mirror.
        expect_contact(box_box_contact(c.b, c.a), c.collided, -c.penA);
    }
}

TEST(CollisionGeometry, CircleAgainstCircle) {
    // The depth is the sum of the radii less the distance between the centres, directed away from
    // b: 2 - 1.5 = 0.5 in the first case. Depth z counts towards the distance, so (1.5, 0, 2) is
    // 2.5 away and out of reach. On the diagonal, 2 - 1.4142 = 0.5858 splits into 0.4142 on both
    // axes.
    struct Case { const char* name; CircleShape a, b; bool collided; glm::vec2 penA; };
    const Case cases[] = {
        {"overlap 0.5 along x", {{0, 0, 0}, 1}, {{1.5f, 0, 0}, 1}, true, {-0.5f, 0}},
        {"apart in depth", {{0, 0, 0}, 1}, {{1.5f, 0, 2}, 1}, false, {0, 0}},
        {"exactly touching", {{0, 0, 0}, 1}, {{2, 0, 0}, 1}, false, {0, 0}},
        {"coincident centres push along (0, 1)", {{3, 3, 0}, 1}, {{3, 3, 0}, 1}, true, {0, 2}},
        {"diagonal", {{0, 0, 0}, 1}, {{-1, -1, 0}, 1}, true, {0.4142f, 0.4142f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Contact contact = circle_circle_contact(c.a, c.b);
        // Coincident centres have distance zero and so no direction to normalise. The fixed
        // direction (0, 1) keeps the result finite, with the full depth of 2.
        EXPECT_TRUE(is_finite(contact.m_penetration));
        expect_contact(contact, c.collided, c.penA);
    }
}

TEST(CollisionGeometry, CircleAgainstBoxRegions) {
    using enum CircleBoxRegion;
    const BoxShape box{{0, 0}, {2, 2}, 0.0f};
    // The centre (1.5, 1.5) is 0.7071 from the corner (1, 1), which leaves a depth of 0.2929 for
    // radius 1. Spread over the diagonal, that is about 0.2071 on x and on y.
    const float corner = (1.0f - std::sqrt(0.5f)) * std::sqrt(0.5f);   // 45 degrees, centre 0.707 from the corner
    // The region tells where the circle's centre lies relative to the box's sides, whether or not
    // the circle reaches the box. At (1.8, 1.8) the corner is 1.13 away, more than the radius, yet
    // the region is still TOP_RIGHT. The push is the one that moves the circle out.
    struct Case { const char* name; glm::vec2 centre; CircleBoxRegion region; bool collided; glm::vec2 penCircle; };
    const Case cases[] = {
        {"top", {0, 1.5f}, TOP, true, {0, 0.5f}},
        {"bottom", {0, -1.5f}, BOTTOM, true, {0, -0.5f}},
        {"right", {1.5f, 0}, RIGHT, true, {0.5f, 0}},
        {"left", {-1.5f, 0.5f}, LEFT, true, {-0.5f, 0}},
        {"top-right corner", {1.5f, 1.5f}, TOP_RIGHT, true, {corner, corner}},
        {"bottom-left corner", {-1.5f, -1.5f}, BOTTOM_LEFT, true, {-corner, -corner}},
        {"corner out of reach", {1.8f, 1.8f}, TOP_RIGHT, false, {0, 0}},
        {"above, out of reach", {0, 2.5f}, TOP, false, {0, 0}},
        {"centre inside the box is no contact", {0.2f, 0}, CENTRE, false, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CircleBoxContact result = circle_box_contact({{c.centre, 0.0f}, 1.0f}, box);
        EXPECT_EQ(result.m_region, c.region);
        expect_contact(result.m_contact, c.collided, c.penCircle);
    }
}

TEST(CollisionGeometry, CircleAgainstRotatedBoxWorksInTheBoxFrame) {
    // Turned by 45 degrees, the box's corner points straight up at the circle.
    const BoxShape box{{0, 0}, {2, 2}, 0.78539816f};
    // In the box's frame the centre (0, 1.6) turns into about (1.13, 1.13). That is past the side
    // at 1 on both axes, hence the corner region. The corner itself is about 0.19 away, well
    // within the radius of 1.
    const CircleBoxContact above = circle_box_contact({{0, 1.6f, 0}, 1.0f}, box);
    EXPECT_EQ(above.m_region, CircleBoxRegion::TOP_RIGHT);
    EXPECT_TRUE(above.m_contact.m_collided);
    // Unturned, the same circle would sit in the top region at a depth of 0.4.
    EXPECT_NEAR(circle_box_contact({{0, 1.6f, 0}, 1.0f}, BoxShape{{0, 0}, {2, 2}}).m_contact.m_penetration.y, 0.4f,
                1e-5f);
}

TEST(CollisionGeometry, PointTests) {
    const BoxShape box{{1, 1}, {2, 2}};
    // The box spans 0 to 2 on both axes, and a point has to be strictly inside to count. The size
    // of the push is the distance to the nearest side: (0.5, 1.9) is 0.5 from the left and 0.1
    // from the top, so the top decides.
    struct BoxCase { const char* name; glm::vec2 point; bool collided; glm::vec2 pen; };
    const BoxCase boxCases[] = {
        {"on the top edge is outside", {1, 2}, false, {0, 0}},
        {"on the left edge is outside", {0, 1}, false, {0, 0}},
        {"just below the top", {0.5f, 1.9f}, true, {0, -0.1f}},
        {"just inside the right side", {1.9f, 1}, true, {0.1f, 0}},
        {"just above the bottom", {1.2f, 0.05f}, true, {0, 0.05f}},
        {"just inside the left side", {0.05f, 1.2f}, true, {-0.05f, 0}},
    };
    for (const BoxCase& c : boxCases) {
        SCOPED_TRACE(c.name);
        expect_contact(box_point_contact(box, c.point), c.collided, c.pen);
    }

    const CircleShape circle{{0, 0, 0}, 1.0f};
    // The length is the radius less the point's distance from the centre, 1 - 0.5. At distance 1
    // the point is on the rim, which counts as outside.
    expect_contact(circle_point_contact(circle, {0.5f, 0}), true, {0.5f, 0});
    expect_contact(circle_point_contact(circle, {1, 0}), false, {0, 0});
    // The centre itself has no direction: the fixed normal, never NaN.
    expect_contact(circle_point_contact(circle, {0, 0}), true, {0, 1});
    glm::vec2 out(0.0f);
    // Both points are the same, so again there is no direction to normalise. The function must
    // still report a contact and write a finite push.
    EXPECT_TRUE(compute_corner_penetration({0, 0}, {0, 0}, 1.0f, out));
    EXPECT_TRUE(is_finite(out));
}

TEST(CollisionGeometry, PushClassification) {
    // The longer component of the push decides, whatever its sign, and equal lengths go to
    // vertical. A zero push needs its own case, since by the tie rule alone it would count as
    // vertical.
    struct Case { const char* name; glm::vec2 pen; bool vertical, horizontal; };
    const Case cases[] = {
        {"straight down", {0, -0.5f}, true, false},
        {"sideways", {0.4f, 0}, false, true},
        {"mostly up, a little", {0.1f, 0.9f}, true, false},
        {"mostly sideways, a little up", {0.9f, 0.1f}, false, true},
        {"a tie is vertical", {0.5f, -0.5f}, true, false},
        {"no push at all", {0, 0}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The record has no partner here, as the classification needs just the collided flag and
        // the push.
        const CollisionData record(true, {}, c.pen, false);
        EXPECT_EQ(record.collided_vert(), c.vertical);
        EXPECT_EQ(record.collided_horz(), c.horizontal);
        // Code that reacts to a landing and to a wall separately relies on one contact not being
        // both.
        EXPECT_FALSE(record.collided_vert() && record.collided_horz());
        // Without the collided flag the push is ignored, even if it points straight down.
        EXPECT_FALSE(CollisionData(false, {}, c.pen, false).collided_vert());
    }
    const CollisionData left(true, {}, {-1, 0}, false), bottom(true, {}, {0, 0.1f}, false);
    EXPECT_TRUE(left.collided_left());
    EXPECT_FALSE(left.collided_right());
    EXPECT_TRUE(bottom.collided_bot());
    EXPECT_FALSE(bottom.collided_top());
}
