/*
 * Sorts pushes by their longer axis: (2, -2) is vertical, (0, 0) is neither.
 */
#include "Physics/CollisionData.h"

#include <cmath>

bool CollisionData::is_vertical_push(glm::vec2 push) {
    return push.y != 0.0f && std::abs(push.y) >= std::abs(push.x);
}

bool CollisionData::is_horizontal_push(glm::vec2 push) {
    return push.x != 0.0f && std::abs(push.x) > std::abs(push.y);
}
