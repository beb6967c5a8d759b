/*
 * Registers the box component and widens the bounds of turned boxes.
 */
#include "Physics/BoxCollider.h"

namespace {
const bool s_registered = register_component<BoxCollider>("BoxCollider");
}   // namespace

Aabb BoxCollider::get_reach(const Aabb& bounds) const {
    const Transform* transform = get_transform();
    if (!transform || transform->get_world_rotation() == 0.0f) {
        return bounds;
    }
    // Half the diagonal covers any angle: 6 by 8 gives 5.
    return Aabb::from_centre(bounds.get_centre(), glm::vec2(glm::length(bounds.get_size() * 0.5f)));
}
