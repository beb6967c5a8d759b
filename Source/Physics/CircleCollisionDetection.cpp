/*
 * Finds whether a circle touches another circle, a box or a point, and the push that separates
 * them. The shape functions do the geometry alone; the collider forms take shapes from the
 * components, call them, log what touched and add the ghost flag. For a box, the centre is first
 * sorted into one of nine regions, which decides whether an edge or a corner is tested. Touching
 * exactly at the rim counts as no contact.
 */
#include "Physics/CircleCollisionDetection.h"

#include "Core/Log.h"
#include "Physics/BoxCollider.h"
#include "Physics/CircleCollider.h"

#include <cmath>

namespace {

const glm::vec2 FIXED_NORMAL(0.0f, 1.0f);   // for coincident centres, where no direction exists

// The INFO line of each region that touched; the top-right corner has none.
const char* region_message(CircleBoxRegion region) {
    switch (region) {
    case CircleBoxRegion::TOP: return "Collided T";
    case CircleBoxRegion::BOTTOM: return "Collided B";
    case CircleBoxRegion::LEFT: return "Collided L";
    case CircleBoxRegion::RIGHT: return "Collided R";
    case CircleBoxRegion::TOP_LEFT: return "Collided TL";
    case CircleBoxRegion::BOTTOM_LEFT: return "Collided BL";
    case CircleBoxRegion::BOTTOM_RIGHT: return "Collided BR";
    case CircleBoxRegion::CENTRE: return "Collided C";
    case CircleBoxRegion::TOP_RIGHT: break;
    }
    return nullptr;
}

// The comparisons are strict, so a centre exactly on an edge line is not beyond it: p.y equal to
// top with x between the sides gives CENTRE.
CircleBoxRegion find_region(glm::vec2 p, float left, float right, float bottom, float top) {
    using enum CircleBoxRegion;
    if (p.y > top) {
        return p.x < left ? TOP_LEFT : p.x > right ? TOP_RIGHT : TOP;
    }
    if (p.y < bottom) {
        return p.x < left ? BOTTOM_LEFT : p.x > right ? BOTTOM_RIGHT : BOTTOM;
    }
    return p.x < left ? LEFT : p.x > right ? RIGHT : CENTRE;
}

}   // namespace

Contact circle_circle_contact(const CircleShape& a, const CircleShape& b) {
    const glm::vec3 between = a.m_centre - b.m_centre;
    const float distance = glm::length(between);
    const float overlap = a.m_radius + b.m_radius - distance;
    // Written as a negated test so that a NaN overlap is rejected along with zero and negative
    // ones.
    if (!(overlap > 0.0f)) {
        return {};
    }
    const glm::vec2 normal = distance > 0.0f ? glm::vec2(between / distance) : FIXED_NORMAL;
    // The push points from b towards a. Radii 2 and 1 with a at (2, 0, 0) and b at the origin
    // overlap by 1, giving (1, 0).
    return {true, normal * overlap, false};
}

bool compute_corner_penetration(glm::vec2 corner, glm::vec2 centre, float radius, glm::vec2& out) {
    const glm::vec2 v = corner - centre;
    const float squared = glm::dot(v, v);
    // Comparing squares spares the square root for corners that miss.
    if (!(radius * radius > squared)) {
        return false;
    }
    const float length = std::sqrt(squared);
    // Corner (3, 4) with the centre at the origin and radius 6 has length 5, so out is (0.6, 0.8).
    // A corner on the centre gets the negated fixed normal, because the caller negates again and
    // the circle ends up pushed along (0, 1).
    out = length > 0.0f ? v / length * (radius - length) : -FIXED_NORMAL * radius;
    return true;
}

CircleBoxContact circle_box_contact(const CircleShape& circle, const BoxShape& box) {
    // 1. The circle's centre in the box's frame.
    const glm::vec2 relative = glm::vec2(circle.m_centre) - box.m_centre;
    const float c = std::cos(box.m_rotation), s = std::sin(box.m_rotation);
    // Turns the offset by minus the box's rotation, so the box can be treated as axis-aligned
    // below. At a quarter turn, offset (1, 0) becomes (0, -1).
    const glm::vec2 p = box.m_centre + glm::vec2(c * relative.x + s * relative.y, -s * relative.x + c * relative.y);
    const float left = box.m_centre.x - box.m_size.x * 0.5f, right = box.m_centre.x + box.m_size.x * 0.5f;
    const float bottom = box.m_centre.y - box.m_size.y * 0.5f, top = box.m_centre.y + box.m_size.y * 0.5f;
    const float r = circle.m_radius;

    // 2. The region, then the box's way out of the circle there.
    CircleBoxContact result;
    result.m_region = find_region(p, left, right, bottom, top);
    bool touched = false;
    glm::vec2 push(0.0f);
    switch (result.m_region) {
    case CircleBoxRegion::TOP:
        // With top 1, p.y 1.5 and r 1, the circle reaches down to 0.5: push is (0, -0.5), and the
        // contact below becomes (0, 0.5).
        touched = p.y - r < top;
        push = glm::vec2(0.0f, p.y - r - top);
        break;
    case CircleBoxRegion::BOTTOM:
        touched = p.y + r > bottom;
        push = glm::vec2(0.0f, p.y + r - bottom);
        break;
    case CircleBoxRegion::RIGHT:
        touched = p.x - r < right;
        push = glm::vec2(p.x - r - right, 0.0f);
        break;
    case CircleBoxRegion::LEFT:
        touched = p.x + r > left;
        push = glm::vec2(p.x + r - left, 0.0f);
        break;
    case CircleBoxRegion::TOP_RIGHT: touched = compute_corner_penetration({right, top}, p, r, push); break;
    case CircleBoxRegion::TOP_LEFT: touched = compute_corner_penetration({left, top}, p, r, push); break;
    case CircleBoxRegion::BOTTOM_RIGHT: touched = compute_corner_penetration({right, bottom}, p, r, push); break;
    case CircleBoxRegion::BOTTOM_LEFT: touched = compute_corner_penetration({left, bottom}, p, r, push); break;
    case CircleBoxRegion::CENTRE: break;
    }
    if (touched) {
        // The push so far moves the box; negated, it moves the circle.
        result.m_contact = {true, -push, false};
    }
    return result;
}

Contact circle_point_contact(const CircleShape& circle, glm::vec2 point) {
    const glm::vec2 v = point - glm::vec2(circle.m_centre);
    const float length = glm::length(v);
    if (!(circle.m_radius > length)) {
        return {};
    }
    const glm::vec2 direction = length > 0.0f ? v / length : FIXED_NORMAL;
    return {true, direction * (circle.m_radius - length), false};
}

Contact check_circle_circle_collision(const CircleCollider& a, const CircleCollider& b) {
    Contact contact = circle_circle_contact(a.get_circle(), b.get_circle());
    if (contact.m_collided) {
        LOG_INFO("Circle-Circle Collision");
    }
    contact.m_ghost = a.is_ghost() || b.is_ghost();
    return contact;
}

Contact check_circle_box_collision(const CircleCollider& circle, const BoxCollider& box) {
    // The region is needed besides the contact, since a centre inside the box leaves the contact
    // empty.
    const CircleBoxContact result = circle_box_contact(circle.get_circle(), box.get_box());
    // Only pairs that touch are worth a line: a centre inside the box touches, though it pushes nothing.
    const bool touching = result.m_contact.m_collided || result.m_region == CircleBoxRegion::CENTRE;
    if (const char* message = region_message(result.m_region); touching && message) {
        LOG_INFO(message);
    }
    Contact contact = result.m_contact;
    // One ghost is enough to mark the pair, and the flag is set even when nothing touched.
    contact.m_ghost = circle.is_ghost() || box.is_ghost();
    return contact;
}

CollisionData check_circle_point_collision(const CircleCollider& circle, glm::vec2 point) {
    const Contact contact = circle_point_contact(circle.get_circle(), point);
    // The result refers to the circle through its weak handle.
    return CollisionData(contact.m_collided, circle.get_weak(), contact.m_penetration, circle.is_ghost());
}
