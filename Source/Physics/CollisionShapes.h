// Plain shape data for the narrow phase and the quadtree: axis-aligned bounds, boxes, circles and the contact a
// pair test finds. Values only; colliders produce them from their Transform each time they are asked.
#pragma once

#include <glm/glm.hpp>

// An axis-aligned box by its corners (y grows upward).
struct Aabb {
    glm::vec2 m_min{0.0f};
    glm::vec2 m_max{0.0f};

    static Aabb from_centre(glm::vec2 centre, glm::vec2 halfSize) { return {centre - halfSize, centre + halfSize}; }
    glm::vec2 get_centre() const { return (m_min + m_max) * 0.5f; }
    glm::vec2 get_size() const { return m_max - m_min; }
    bool overlaps(const Aabb& other) const {
        return m_max.x > other.m_min.x && other.m_max.x > m_min.x && m_max.y > other.m_min.y &&
               other.m_max.y > m_min.y;
    }
    // Overlapping or sharing an edge.
    bool touches(const Aabb& other) const {
        return m_max.x >= other.m_min.x && other.m_max.x >= m_min.x && m_max.y >= other.m_min.y &&
               other.m_max.y >= m_min.y;
    }
};

struct BoxShape {
    glm::vec2 m_centre{0.0f};
    glm::vec2 m_size{0.0f};   // full width and height
    float m_rotation = 0.0f;  // radians; only the circle-against-box test turns the box
};

struct CircleShape {
    glm::vec3 m_centre{0.0f};   // z takes part in the circle-against-circle distance
    float m_radius = 0.0f;
};

// What a pair test found, seen from the first shape: the displacement that moves the first shape out of the
// second. The second shape's view is the same contact with the penetration negated.
struct Contact {
    bool m_collided = false;
    glm::vec2 m_penetration{0.0f};
    bool m_ghost = false;   // a ghost took part: reported, but nothing pushes

    Contact mirrored() const { return {m_collided, -m_penetration, m_ghost}; }
};
