// BoxCollider: an axis-aligned rectangle of the calculated size centred at the Transform's position plus the
// scaled offset. Owned by its Object.
#pragma once

#include "Physics/Collider.h"

namespace glue {
class State;
}

class BoxCollider : public BaseComponentChild<BoxCollider, Collider> {
public:
    ColliderShape get_shape() const override { return ColliderShape::BOX; }
    // Its bounds; turned, the circle around them.
    Aabb get_reach(const Aabb& bounds) const override;

    // Binds the Lua usertype "BoxCollider" (its binder is in the Lua binder list).
    static void register_types(glue::State& lua);
};
