/*
 * Looks for a solid collider at two sample points, asking the world for the colliders in the tree
 * leaf at each point and testing them one by one. The first match in leaf order ends the search,
 * and on a miss the public members keep their defaults.
 */
#include "Physics/Raycast.h"

#include "Physics/Collider.h"
#include "Physics/CollisionDetection.h"
#include "Physics/CollisionWorld.h"
#include "Physics/PhysicsDebugDraw.h"

Raycast::Raycast(CollisionWorld& world, glm::vec3 origin, glm::vec2 direction, const Object* ignore) {
    const float length = glm::length(direction);
    // No direction: both samples fall on the origin.
    const glm::vec2 step = length > 0.0f ? direction / length : glm::vec2(0.0f);
    const glm::vec2 start(origin);
    // A direction of (0, -3) becomes a step of (0, -1). A hit on the first sample leaves
    // m_sqDistance at 0, one on the second at about 1.
    for (const glm::vec2 sample : {start, start + step}) {
        if (_probe(world, sample, ignore)) {
            m_hit = true;
            m_hitPoint = sample;
            const glm::vec2 travelled = sample - start;
            m_sqDistance = glm::dot(travelled, travelled);
            break;
        }
    }
    if (is_debug_view_on(PhysicsDebugView::RAY_CASTS)) {
        const glm::vec2 end = m_hit ? m_hitPoint : start + step;
        queue_debug_line(origin, glm::vec3(end, origin.z), glm::vec3(0.0f, 0.5f, 0.0f));
    }
}

bool Raycast::_probe(CollisionWorld& world, glm::vec2 sample, const Object* ignore) {
    m_candidates.clear();
    world.query_point(sample, m_candidates);
    for (const Collider* collider : m_candidates) {
        if (collider->is_ghost() || (ignore && collider->get_owner() == ignore)) {
            continue;
        }
        std::optional<CollisionData> record = check_collision(sample, *collider);
        if (record && record->m_collided) {
            m_data = std::move(record);
            return true;
        }
    }
    return false;
}
