#include "Physics/CollisionWorld.h"

#include "Core/Object.h"
#include "Core/Transform.h"
#include "Physics/Collider.h"
#include "Physics/CollisionDetection.h"
#include "Physics/PhysicsDebugDraw.h"

#include <algorithm>

namespace {
// The root covers x and y from -2500 to 2500; leaves split before a third item, at most 8 levels down.
constexpr int TREE_DEPTH = 8;
constexpr int TREE_CAPACITY = 2;
constexpr float TREE_SIZE = 5000.0f;
}   // namespace

CollisionWorld::CollisionWorld(Space&) : m_tree(TREE_DEPTH, TREE_CAPACITY, 0.0f, 0.0f, TREE_SIZE, TREE_SIZE) {}

CollisionWorld::~CollisionWorld() {
    for (Collider* collider : m_colliders) {
        if (collider) {
            collider->m_world = nullptr;
        }
    }
}

void CollisionWorld::update() {
    // 1. A fresh tree and a fresh turn for everyone.
    rebuild();
    // 2. Last pass's contacts go.
    for (Collider* collider : m_colliders) {
        collider->m_collisions.clear();
    }
    // 3. Each collider against the neighbours that have not had their turn. Colliders enabled meanwhile wait
    // for the next pass: the tree does not hold them.
    m_passRunning = true;
    const size_t count = m_colliders.size();
    for (size_t i = 0; i < count; ++i) {
        if (Collider* a = m_colliders[i]; a && a->m_treeIndex >= 0) {
            _test_neighbours(*a, static_cast<int>(i));
        }
    }
    m_passRunning = false;
    if (m_stale) {
        rebuild();
    }
}

void CollisionWorld::rebuild() {
    if (m_passRunning) {
        m_stale = true;   // the pass indexes the tree; it is rebuilt when the pass ends
        return;
    }
    _compact();
    m_tree.clear();
    m_bounds.resize(m_colliders.size());
    m_reach.resize(m_colliders.size());
    for (size_t i = 0; i < m_colliders.size(); ++i) {
        Collider& collider = *m_colliders[i];
        collider.m_processed = false;
        // Without a Transform a collider has no place in the world: it stays listed, out of the tree, until
        // it gets one.
        if (!collider.get_transform()) {
            collider.m_treeIndex = -1;
            continue;
        }
        m_bounds[i] = collider.get_bounds();
        m_reach[i] = collider.get_reach(m_bounds[i]);
        m_tree.insert(static_cast<int>(i), m_bounds[i]);
        collider.m_treeIndex = static_cast<int>(i);
    }
    m_stale = false;
}

bool CollisionWorld::add(Collider& collider) {
    if (collider.m_world == this) {
        return false;
    }
    if (collider.m_world) {
        collider.m_world->remove(collider);
    }
    collider.m_world = this;
    m_colliders.push_back(&collider);
    return true;
}

void CollisionWorld::remove(Collider& collider, bool rebuildNow) {
    const auto it = std::find(m_colliders.begin(), m_colliders.end(), &collider);
    if (it == m_colliders.end()) {
        return;
    }
    collider.m_world = nullptr;
    collider.m_treeIndex = -1;
    // The tree and the pass index the list: during a pass the entry only empties.
    *it = nullptr;
    m_stale = true;
    if (rebuildNow && !m_passRunning) {
        rebuild();
    }
}

void CollisionWorld::add_object(const Object& object) {
    for (const auto& [id, component] : object.get_components()) {
        if (component->get_group_id() == Collider::static_group_id() && component->is_enabled()) {
            add(static_cast<Collider&>(*component));
        }
    }
}

void CollisionWorld::remove_object(const Object& object) {
    bool removed = false;
    for (Collider*& collider : m_colliders) {
        if (collider && collider->get_owner() == &object) {
            collider->m_world = nullptr;
            collider->m_treeIndex = -1;
            collider = nullptr;
            removed = true;
        }
    }
    if (removed) {
        m_stale = true;
        if (!m_passRunning) {
            rebuild();
        }
    }
}

bool CollisionWorld::contains(const Collider& collider) const {
    return collider.m_world == this;
}

void CollisionWorld::query_point(glm::vec2 point, std::vector<Collider*>& out) {
    _rebuild_if_stale();
    m_points.clear();
    m_tree.query_point(point, m_points);
    for (const int index : m_points) {
        if (Collider* collider = m_colliders[static_cast<size_t>(index)]) {
            out.push_back(collider);
        }
    }
}

void CollisionWorld::debug_draw() const {
    if (is_debug_view_on(PhysicsDebugView::QUAD_TREE)) {
        m_tree.debug_draw();
    }
}

void CollisionWorld::_rebuild_if_stale() {
    if (m_stale && !m_passRunning) {
        rebuild();
    }
}

void CollisionWorld::_compact() {
    std::erase(m_colliders, nullptr);
}

void CollisionWorld::_announce(Collider& collider, CollisionData record) {
    // Only listeners move anything, so only then can the reach have changed.
    const bool heard = !collider.m_onCollision.empty();
    collider._add_collision(std::move(record));
    if (heard && collider.get_owner()) {
        _refresh_reach(*collider.get_owner());
    }
}

void CollisionWorld::_refresh_reach(const Object& moved) {
    for (const auto& [id, component] : moved.get_components()) {
        if (component->get_group_id() != Collider::static_group_id()) {
            continue;
        }
        const Collider& collider = static_cast<const Collider&>(*component);
        if (collider.m_world == this && collider.m_treeIndex >= 0) {
            const size_t item = static_cast<size_t>(collider.m_treeIndex);
            m_bounds[item] = collider.get_bounds();
            m_reach[item] = collider.get_reach(m_bounds[item]);
        }
    }
    if (const Transform* transform = moved.get_component<Transform>()) {
        for (const auto* children : {&transform->get_children(), &transform->get_runtime_children()}) {
            for (const Transform* child : *children) {
                if (child->get_owner()) {
                    _refresh_reach(*child->get_owner());
                }
            }
        }
    }
}

void CollisionWorld::_test_neighbours(Collider& a, int index) {
    a.m_processed = true;
    // A's box now (responses earlier in this pass may have moved it), not where the tree placed it.
    m_tree.query(m_bounds[static_cast<size_t>(index)], index, m_neighbours);
    for (const int other : m_neighbours) {
        // Colliders take their turns in list order, so a lower index has had its turn and tested this pair. The
        // reach is checked before the collider itself is read: most candidates end here.
        if (other < index || !m_reach[static_cast<size_t>(index)].touches(m_reach[static_cast<size_t>(other)])) {
            continue;
        }
        Collider* b = m_colliders[static_cast<size_t>(other)];
        // An object does not collide with itself, whatever layers its colliders are on.
        if (!b || b->get_collision_layer() == a.get_collision_layer() || b->get_owner() == a.get_owner()) {
            continue;
        }
        const std::optional<Contact> contact = check_collision(a, *b);
        if (!contact || !contact->m_collided) {
            continue;
        }
        auto [first, second] = make_collision_records(a, *b, *contact);
        _announce(a, std::move(first));
        // A's response may have disabled B; then B collects nothing more.
        if (m_colliders[static_cast<size_t>(other)] == b) {
            _announce(*b, std::move(second));
        }
        if (m_colliders[static_cast<size_t>(index)] != &a) {
            return;   // A left during its own response
        }
    }
}
