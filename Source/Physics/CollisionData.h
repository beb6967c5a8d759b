// CollisionData: one contact as one collider sees it. Held by value in the collider's list for one pass and
// copied out to whoever reads it; the other side is held weakly, so a record outlives a destroyed partner safely.
#pragma once

#include <glm/glm.hpp>

#include <memory>
#include <utility>

class Collider;

namespace glue {
class State;
}

class CollisionData {
public:
    CollisionData() = default;
    CollisionData(bool collided, std::weak_ptr<Collider> other, glm::vec2 penetration, bool ghost)
        : m_collided(collided), m_other(std::move(other)), m_penetration(penetration), m_ghost(ghost) {}

    // One rule for every reader: a push is vertical when |y| >= |x| (ties count as vertical), else horizontal.
    static bool is_vertical_push(glm::vec2 push);
    static bool is_horizontal_push(glm::vec2 push);

    bool collided() const { return m_collided; }
    // The other collider; empty once it is gone.
    std::shared_ptr<Collider> get_other() const { return m_other.lock(); }
    glm::vec2 get_pen_vector() const { return m_penetration; }
    bool collided_vert() const { return m_collided && is_vertical_push(m_penetration); }
    bool collided_horz() const { return m_collided && is_horizontal_push(m_penetration); }
    bool collided_bot() const { return collided_vert() && m_penetration.y > 0.0f; }
    bool collided_top() const { return collided_vert() && m_penetration.y < 0.0f; }
    bool collided_right() const { return collided_horz() && m_penetration.x > 0.0f; }
    bool collided_left() const { return collided_horz() && m_penetration.x < 0.0f; }

    // Binds the Lua usertype "CollisionData" (its binder is in the Lua binder list).
    static void register_types(glue::State& lua);

    bool m_collided = false;
    std::weak_ptr<Collider> m_other;   // point tests: the collider that was tested
    glm::vec2 m_penetration{0.0f};     // pair tests: moves THIS collider out of the other
    bool m_ghost = false;              // a ghost took part: no physical response
};
