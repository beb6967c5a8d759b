// CircleCollider: a circle of radius calculated size x, centred at the Transform's position plus the scaled
// offset (the same centre for the pair tests, the quadtree, grounding probes and the outline). The stored scale y
// takes no part. Owned by its Object.
#pragma once

#include "Physics/Collider.h"

namespace glue {
class State;
}

class CircleCollider : public BaseComponentChild<CircleCollider, Collider> {
public:
    void debug_draw() const override;
    ColliderShape get_shape() const override { return ColliderShape::CIRCLE; }
    // The square around the circle: its radius on both axes.
    Aabb get_bounds() const override;
    Aabb get_reach(const Aabb& bounds) const override { return bounds; }

    float get_radius() const { return get_calculated_size().x; }
    CircleShape get_circle() const;

    // Binds the Lua usertype "CircleCollider" (its binder is in the Lua binder list).
    static void register_types(glue::State& lua);
};
