/*
 * Finds whether two colliders, or a collider and a point, overlap, and which push goes with the
 * contact. check_collision first rules out one-way passes, then picks a test by shape; tile map
 * tests call it again for each nearby tile. A pair result is seen from the first argument, so a
 * test run with swapped arguments is mirrored before it is returned. make_collision_records then
 * turns one contact into a record for each side.
 */
#include "Physics/CollisionDetection.h"

#include "Core/Log.h"
#include "Core/Object.h"
#include "Physics/BoxCollider.h"
#include "Physics/CircleCollider.h"
#include "Physics/CircleCollisionDetection.h"
#include "Physics/RigidBody.h"

#include <cmath>

namespace {

// Of a push with two non-zero components only the shorter survives (x on a tie).
glm::vec2 keep_one_axis(glm::vec2 p) {
    // (5, 2) becomes (0, 2), and (2, 5) or (2, 2) becomes (2, 0). The check for a non-zero y lets
    // (3, 0) through unchanged; without it the only push would be lost.
    if (std::abs(p.x) > std::abs(p.y) && std::abs(p.y) > 0.0f) {
        p.x = 0.0f;
    } else if (std::abs(p.x) > 0.0f) {
        p.y = 0.0f;
    }
    return p;
}

// A body moving upward passes through a one-way collider.
bool passes_through(const Collider& mover, const Collider& platform) {
    if (!platform.is_one_way() || !mover.get_owner()) {
        return false;
    }
    const RigidBody* body = mover.get_owner()->get_component<RigidBody>();
    // Strictly above zero: a body at rest or falling still meets the platform, as does a collider
    // whose object has no RigidBody.
    return body && body->get_old_velocity().y > 0.0;
}

const Collider* first_collider(const Object& object) {
    // The cast relies on the group id belonging to Collider alone. A tile without a collider gives
    // null, which callers must check.
    return static_cast<const Collider*>(object.get_component_in_group(Collider::static_group_id()));
}

}   // namespace

Contact box_box_contact(const BoxShape& a, const BoxShape& b) {
    const glm::vec2 a0 = a.m_centre - a.m_size * 0.5f, a1 = a0 + a.m_size;
    const glm::vec2 b0 = b.m_centre - b.m_size * 0.5f, b1 = b0 + b.m_size;
    // Written as a negated "all overlap", so a NaN coordinate also ends as no contact.
    if (!(b1.x > a0.x && a1.x > b0.x && b1.y > a0.y && a1.y > b0.y)) {
        return {};
    }
    // The push is found for b, then handed to a reversed.
    glm::vec2 p(0.0f);
    // An axis gets a push only where the boxes are staggered. With a from (-1, -1) to (1, 1) and b
    // from (0.5, -0.5) to (2.5, 1.5), p becomes (0.5, 1.5), the shorter axis leaves (0.5, 0), and
    // a receives (-0.5, 0). A box wholly inside the other collides with a zero push.
    if (a0.x > b0.x && b1.x > a0.x && a1.x > b1.x) {
        p.x = -(b1.x - a0.x);
    }
    if (b0.x > a0.x && a1.x > b0.x && b1.x > a1.x) {
        p.x += a1.x - b0.x;
    }
    if (b0.y > a0.y && a1.y > b0.y && b1.y > a1.y) {
        p.y = a1.y - b0.y;
    }
    if (a0.y > b0.y && b1.y > a0.y && a1.y > b1.y) {
        p.y -= b1.y - a0.y;
    }
    return {true, -keep_one_axis(p), false};
}

Contact box_point_contact(const BoxShape& box, glm::vec2 point) {
    const glm::vec2 p0 = box.m_centre - box.m_size * 0.5f, p1 = p0 + box.m_size;
    // The four distances serve twice: all must be positive for the point to be inside, and the
    // smaller one on each axis sets the length of the push.
    const float fromLeft = point.x - p0.x, toRight = p1.x - point.x;
    const float fromBottom = point.y - p0.y, toTop = p1.y - point.y;
    if (!(fromLeft > 0.0f && toRight > 0.0f && toTop > 0.0f && fromBottom > 0.0f)) {
        return {};
    }
    const glm::vec2 push(fromLeft < toRight ? -fromLeft : toRight, fromBottom > toTop ? -toTop : fromBottom);
    return {true, keep_one_axis(push), false};
}

std::pair<CollisionData, CollisionData> make_collision_records(const Collider& a, const Collider& b,
                                                               const Contact& contact) {
    return {CollisionData(contact.m_collided, b.get_weak(), contact.m_penetration, contact.m_ghost),
            CollisionData(contact.m_collided, a.get_weak(), -contact.m_penetration, contact.m_ghost)};
}

std::optional<Contact> check_collision(const Collider& a, const Collider& b) {
    // Asked in both orders, since either side may be the platform. Tiles come through here too, so
    // a one-way tile lets a rising body pass on its own account.
    if (passes_through(a, b) || passes_through(b, a)) {
        return std::nullopt;
    }
    const ColliderShape sa = a.get_shape(), sb = b.get_shape();
    using enum ColliderShape;
    // The casts below trust get_shape: a class that reports BOX must be a BoxCollider, and one
    // that reports CIRCLE a CircleCollider.
    if (sa == BOX && sb == BOX) {
        return check_box_box_collision(static_cast<const BoxCollider&>(a), static_cast<const BoxCollider&>(b));
    }
    // The circle test takes the circle first, so its result is mirrored to be a's view again.
    if (sa == BOX && sb == CIRCLE) {
        return check_circle_box_collision(static_cast<const CircleCollider&>(b), static_cast<const BoxCollider&>(a))
            .mirrored();
    }
    if (sa == CIRCLE && sb == CIRCLE) {
        return check_circle_circle_collision(static_cast<const CircleCollider&>(a),
                                             static_cast<const CircleCollider&>(b));
    }
    if (sa == CIRCLE && sb == BOX) {
        return check_circle_box_collision(static_cast<const CircleCollider&>(a), static_cast<const BoxCollider&>(b));
    }
    // Two maps also land here and get an uncollided contact rather than an empty result.
    if (sa == TILEMAP) {
        return check_tilemap_collision(a, b);
    }
    if (sb == TILEMAP) {
        return check_tilemap_collision(b, a).mirrored();
    }
    return std::nullopt;
}

Contact check_box_box_collision(const BoxCollider& a, const BoxCollider& b) {
    Contact contact = box_box_contact(a.get_box(), b.get_box());
    contact.m_ghost = a.is_ghost() || b.is_ghost();
    return contact;
}

Contact check_tilemap_collision(const Collider& tilemap, const Collider& other) {
    // Taken from the map and the other collider; the flags of single tiles are not consulted.
    const bool ghost = tilemap.is_ghost() || other.is_ghost();
    if (other.get_shape() == ColliderShape::TILEMAP) {
        return {false, glm::vec2(0.0f), ghost};
    }
    glm::vec2 best(0.0f);
    // The boxes far from the other side cannot touch it: only the rest are tested, in list order.
    thread_local std::vector<size_t> near;
    tilemap.find_tiles(other.get_bounds(), near);
    const std::span<const std::shared_ptr<Object>> tiles = tilemap.get_tile_objects();
    for (const size_t index : near) {
        const std::shared_ptr<Object>& tileObject = tiles[index];
        const Collider* tile = tileObject ? first_collider(*tileObject) : nullptr;
        const std::optional<Contact> contact = tile ? check_collision(*tile, other) : std::nullopt;
        if (!contact || !contact->m_collided) {
            continue;
        }
        const glm::vec2 pen = contact->m_penetration;
        // A tile counts for its longer axis, y on a tie, and the deepest push is kept, not the
        // sum, so standing on two tiles does not push twice. Pushes (0, 0.2), (0, 0.3) and (-0.1,
        // 0) give (-0.1, 0.3).
        if (std::abs(pen.x) > std::abs(pen.y)) {
            if (std::abs(pen.x) > std::abs(best.x)) {
                best.x = pen.x;
            }
        } else if (std::abs(pen.y) > std::abs(best.y)) {
            best.y = pen.y;
        }
    }
    return {best.x != 0.0f || best.y != 0.0f, best, ghost};
}

std::optional<CollisionData> check_collision(glm::vec2 point, const Collider& collider) {
    switch (collider.get_shape()) {
    case ColliderShape::BOX:
        return check_box_point_collision(static_cast<const BoxCollider&>(collider), point);
    case ColliderShape::CIRCLE:
        return check_circle_point_collision(static_cast<const CircleCollider&>(collider), point);
    case ColliderShape::TILEMAP:
        return check_tilemap_point_collision(collider, point);
    case ColliderShape::NONE:
        break;
    }
    LOG_ERROR("Collision check between point and unsupported collider!");
    return std::nullopt;
}

CollisionData check_box_point_collision(const BoxCollider& box, glm::vec2 point) {
    const Contact contact = box_point_contact(box.get_box(), point);
    // The plain geometry knows no ghosts, so the flag is read from the box.
    return CollisionData(contact.m_collided, box.get_weak(), contact.m_penetration, box.is_ghost());
}

CollisionData check_tilemap_point_collision(const Collider& tilemap, glm::vec2 point) {
    thread_local std::vector<size_t> near;
    // The point is passed as an area of zero size.
    tilemap.find_tiles({point, point}, near);
    const std::span<const std::shared_ptr<Object>> tiles = tilemap.get_tile_objects();
    for (const size_t index : near) {
        const std::shared_ptr<Object>& tileObject = tiles[index];
        const Collider* tile = tileObject ? first_collider(*tileObject) : nullptr;
        if (!tile) {
            continue;
        }
        // Goes back through the dispatcher, so tiles may have different shapes. The lowest index
        // that holds the point wins, and a tile without a point test is passed over.
        std::optional<CollisionData> record = check_collision(point, *tile);
        if (record && record->m_collided) {
            return std::move(*record);
        }
    }
    return CollisionData();
}
