// The narrow phase for circles: against circles, against (possibly rotated) boxes, and against points. Geometry
// on plain shapes, then the collider forms, which log what the pair met. Coincident centres push along (0, 1).
#pragma once

#include "Physics/CollisionData.h"
#include "Physics/CollisionShapes.h"

#include <glm/glm.hpp>

class BoxCollider;
class CircleCollider;

// Where a circle's centre lies around a box, in the box's own frame.
enum class CircleBoxRegion { TOP, BOTTOM, LEFT, RIGHT, TOP_LEFT, TOP_RIGHT, BOTTOM_LEFT, BOTTOM_RIGHT, CENTRE };

struct CircleBoxContact {
    Contact m_contact;   // seen from the circle
    CircleBoxRegion m_region = CircleBoxRegion::CENTRE;
};

// Distance measured in x, y and z; the push uses x and y of the direction between the centres.
Contact circle_circle_contact(const CircleShape& a, const CircleShape& b);
// The circle's centre is taken into the box's rotated frame; the push is found there and not turned back. A
// centre inside the box is no contact.
CircleBoxContact circle_box_contact(const CircleShape& circle, const BoxShape& box);
// A point strictly inside: the push points from the centre toward the point.
Contact circle_point_contact(const CircleShape& circle, glm::vec2 point);
// A corner strictly inside a circle: true, with `out` the corner's way out of it, away from the centre.
bool compute_corner_penetration(glm::vec2 corner, glm::vec2 centre, float radius, glm::vec2& out);

Contact check_circle_circle_collision(const CircleCollider& a, const CircleCollider& b);
Contact check_circle_box_collision(const CircleCollider& circle, const BoxCollider& box);
CollisionData check_circle_point_collision(const CircleCollider& circle, glm::vec2 point);
