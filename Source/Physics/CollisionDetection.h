// The narrow phase for boxes and tile maps, and the dispatchers: pair tests between two colliders, point tests
// for ray probes. Geometry runs on plain shapes so that tests and benchmarks can drive it without objects; the
// collider forms read the shapes from their colliders. Circles are in CircleCollisionDetection.
#pragma once

#include "Physics/CollisionData.h"
#include "Physics/CollisionShapes.h"

#include <glm/glm.hpp>

#include <optional>
#include <utility>

class BoxCollider;
class Collider;

// Boxes by their centres and sizes (rotation ignored). Touching edges are no overlap. The push keeps one axis:
// the shorter way out; an axis along which one box contains the other stays 0.
Contact box_box_contact(const BoxShape& a, const BoxShape& b);
// A point strictly inside the box; the push keeps the shorter axis as in box_box_contact.
Contact box_point_contact(const BoxShape& box, glm::vec2 point);

// Both colliders' view of one contact (a's record first), each naming the other side.
std::pair<CollisionData, CollisionData> make_collision_records(const Collider& a, const Collider& b,
                                                               const Contact& contact);

// The contact seen from a; empty when no test applies: a body moving upward against a one-way collider (in
// either order), or a pair of shapes without a test.
std::optional<Contact> check_collision(const Collider& a, const Collider& b);
Contact check_box_box_collision(const BoxCollider& a, const BoxCollider& b);
// Every tile of the map against `other`; the deepest horizontal and vertical pushes win. Seen from the map.
Contact check_tilemap_collision(const Collider& tilemap, const Collider& other);

// Point tests; empty (with an ERROR line) for a collider shape without one.
std::optional<CollisionData> check_collision(glm::vec2 point, const Collider& collider);
CollisionData check_box_point_collision(const BoxCollider& box, glm::vec2 point);
// The first tile holding the point (naming that tile's collider), else an uncollided record naming nobody.
CollisionData check_tilemap_point_collision(const Collider& tilemap, glm::vec2 point);
