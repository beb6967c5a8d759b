// Raycast: one short probe into a CollisionWorld, made by its constructor and read at once. Samples the origin,
// then one world unit along the direction; the first sample inside a solid collider is the hit. Ghosts, and the
// colliders of the object given to ignore (a body probing for its own ground), are never hit.
#pragma once

#include "Physics/CollisionData.h"

#include <glm/glm.hpp>

#include <optional>
#include <vector>

class Collider;
class CollisionWorld;
class Object;

class Raycast {
public:
    Raycast(CollisionWorld& world, glm::vec3 origin, glm::vec2 direction, const Object* ignore = nullptr);

    std::optional<CollisionData> m_data;   // the point test's record of the hit
    glm::vec2 m_hitPoint{0.0f};
    bool m_hit = false;
    float m_sqDistance = 0.0f;             // from the origin to the hit sample, in x and y

private:
    bool _probe(CollisionWorld& world, glm::vec2 sample, const Object* ignore);

    std::vector<Collider*> m_candidates;
};
