#include "Physics/CollisionWorld.h"

#include "Core/Object.h"
#include "Core/Space.h"
#include "Core/Transform.h"
#include "Physics/Collider.h"
#include "Physics/CollisionDetection.h"
#include "Physics/PhysicsDebugDraw.h"

#include <algorithm>
#include <memory>

namespace {
// The root covers x and y from -2500 to 2500; leaves split before a third item, at most 10 levels down, so a
// crowded leaf is about 4.9 units wide.
constexpr int TREE_DEPTH = 10;
constexpr int TREE_CAPACITY = 2;
constexpr float TREE_SIZE = 5000.0f;
// Every space gets its collision world from here.
const bool s_worldFactory = (Space::set_world_factory(
    [](Space& space) -> std::unique_ptr<ISpaceWorld> { return std::make_unique<CollisionWorld>(space); }), true);

}   // namespace

CollisionWorld& get_collision_world(const Space& space) {
    // The factory above made it.
    return static_cast<CollisionWorld&>(space.get_world());
}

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
    m_candidates.resize(m_colliders.size());
    for (size_t i = 0; i < m_colliders.size(); ++i) {
        Collider& collider = *m_colliders[i];
        collider.m_processed = false;
        // Without a Transform a collider has no place in the world: it stays listed, out of the tree, until
        // it gets one.
        if (!collider.get_transform()) {
            collider.m_treeIndex = -1;
            continue;
        }
        collider.m_treeIndex = static_cast<int>(i);
        _refresh_item(collider);
        m_candidates[i].m_owner = collider.get_owner();
        m_candidates[i].m_layer = collider.get_collision_layer();
        // By reach, not bounds: a turned box reaches past its bounds, and a pair in no common leaf is never tested.
        m_tree.insert(static_cast<int>(i), m_candidates[i].m_reach);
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
    collider.m_listIndex = m_colliders.size();
    m_colliders.push_back(&collider);
    return true;
}

void CollisionWorld::remove(Collider& collider) {
    if (collider.m_world != this) {
        return;
    }
    collider.m_world = nullptr;
    collider.m_treeIndex = -1;
    // The tree and the pass index the list: the entry only empties, and the list closes up at the next rebuild.
    m_colliders[collider.m_listIndex] = nullptr;
    m_stale = true;
}

void CollisionWorld::add_object(const Object& object) {
    for (const auto& [id, component] : object.get_components()) {
        if (component->get_group_id() == Collider::static_group_id() && component->is_enabled()) {
            add(static_cast<Collider&>(*component));
        }
    }
}

void CollisionWorld::remove_object(const Object& object) {
    for (const auto& [id, component] : object.get_components()) {
        if (component->get_group_id() == Collider::static_group_id()) {
            remove(static_cast<Collider&>(*component));
        }
    }
}

const std::vector<Collider*>& CollisionWorld::get_colliders() {
    _rebuild_if_stale();
    return m_colliders;
}

void CollisionWorld::layer_changed(const Collider& collider) {
    if (collider.m_world == this && collider.m_treeIndex >= 0) {
        m_candidates[static_cast<size_t>(collider.m_treeIndex)].m_layer = collider.get_collision_layer();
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
    for (size_t i = 0; i < m_colliders.size(); ++i) {
        m_colliders[i]->m_listIndex = i;
    }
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
            _refresh_item(collider);
            m_tree.mark_moved(collider.m_treeIndex);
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

void CollisionWorld::_refresh_item(const Collider& collider) {
    m_candidates[static_cast<size_t>(collider.m_treeIndex)].m_reach = collider.get_reach(collider.get_bounds());
}

void CollisionWorld::_test_neighbours(Collider& a, int index) {
    a.m_processed = true;
    // A's reach now (responses earlier in this pass may have moved it), not where the tree placed it.
    const Candidate& self = m_candidates[static_cast<size_t>(index)];
    // Colliders take their turns in list order, so a lower index has had its turn and tested this pair. The
    // rest are tested in list order too, whatever the tree's shape: the order a pass over every pair gives.
    m_tree.query_after(self.m_reach, index, m_neighbours);
    std::sort(m_neighbours.begin(), m_neighbours.end());
    for (const int other : m_neighbours) {
        // The flat copies first: most candidates end here without their collider being read. An object does
        // not collide with itself, whatever layers its colliders are on.
        const Candidate& candidate = m_candidates[static_cast<size_t>(other)];
        if (!self.m_reach.touches(candidate.m_reach) || candidate.m_layer == self.m_layer ||
            candidate.m_owner == self.m_owner) {
            continue;
        }
        Collider* b = m_colliders[static_cast<size_t>(other)];
        if (!b) {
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
