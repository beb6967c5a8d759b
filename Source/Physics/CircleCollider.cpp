/*
 * Registers the circle component and derives its outline, bounds and contact shape from one centre
 * and radius.
 */
#include "Physics/CircleCollider.h"

#include "Physics/PhysicsDebugDraw.h"

namespace {
const bool s_registered = register_component<CircleCollider>("CircleCollider");
}   // namespace

void CircleCollider::debug_draw() const {
    queue_debug_circle(glm::vec3(get_centre(), get_world_z()), get_radius(), glm::vec3(1.0f, 0.0f, 0.0f));
}

Aabb CircleCollider::get_bounds() const {
    return Aabb::from_centre(get_centre(), glm::vec2(get_radius()));
}

CircleShape CircleCollider::get_circle() const {
    // World z matters here: circle pairs measure distance in 3D.
    return {glm::vec3(get_centre(), get_world_z()), get_radius()};
}
