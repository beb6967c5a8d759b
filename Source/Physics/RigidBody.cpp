/*
 * Turns forces, impulses and contacts into motion in two separate phases. In update, each step
 * probes for ground, gathers gravity and resistance into m_acceleration, adds the pending impulses
 * to m_velocity, and integrates the result into the Transform. Between steps, the collider's
 * collision event calls _on_collision, which moves the object out of contact and stops motion into
 * the surface. link must have cached the Transform before update can do anything, and _listen and
 * _stop_listening keep at most one listener registered.
 */
#include "Physics/RigidBody.h"

#include "Core/JsonReader.h"
#include "Core/Log.h"
#include "Core/Object.h"
#include "Core/Space.h"
#include "Physics/Collider.h"
#include "Physics/CollisionData.h"
#include "Physics/CollisionWorld.h"
#include "Physics/PhysicsDebugDraw.h"
#include "Physics/Raycast.h"

#include <cfloat>
#include <cmath>

namespace {
const bool s_registered = register_component<RigidBody>("RigidBody");
constexpr float PROBE_GAP = 0.16666667f;   // the ground probes start a sixth of a unit below the bottom edge


// Matches on the group id, which the static cast relies on: a component that reports Collider's
// group must derive from Collider. With several colliders, the first in the container's order is
// taken.
std::shared_ptr<Collider> first_collider(const Object& object) {
    for (const auto& [id, component] : object.get_components()) {
        if (component->get_group_id() == Collider::static_group_id()) {
            return std::static_pointer_cast<Collider>(component);
        }
    }
    return nullptr;
}
}   // namespace

// m_transform, m_collider, m_listened and m_listenerId keep their defaults. Were the listener's
// pair copied, destroying the copy would remove the original's listener from its collider.
RigidBody::RigidBody(const RigidBody& other)
    : DependentComponent<RigidBody, Transform>(other), m_useGravity(other.m_useGravity),
      m_grounded(other.m_grounded), m_useAirDensity(other.m_useAirDensity),
      m_useGlobalFriction(other.m_useGlobalFriction), m_wasGrounded(other.m_wasGrounded), m_mass(other.m_mass),
      m_friction(other.m_friction), m_velocity(other.m_velocity), m_oldVelocity(other.m_oldVelocity),
      m_pendingVelocity(other.m_pendingVelocity), m_acceleration(other.m_acceleration),
      m_groundCollider(other.m_groundCollider) {}

RigidBody::~RigidBody() {
    // The listener holds this body; it must not outlive it even when the body was never disabled.
    _stop_listening();
}

void RigidBody::load(const rapidjson::Value& value) {
    if (!value.IsObject()) {
        return;
    }
    const std::string name = get_owner() ? get_owner()->get_name() : std::string();
    const auto warn = [&name](const char* key) {
        LOG_WARNING("Invalid/No value for '", key, "' on object: '", name, "'");
    };
    // A missing key or wrong type warns and leaves the target as it was, so a partial object keeps
    // the earlier values for the rest.
    const auto flag = [&](const char* key, bool& target) {
        const auto member = value.FindMember(key);
        if (member == value.MemberEnd() || !member->value.IsBool()) {
            warn(key);
        } else {
            target = member->value.GetBool();
        }
    };
    const auto number = [&](const char* key, float& target, bool (*valid)(double)) {
        const auto member = value.FindMember(key);
        // An integer literal is refused: these keys are written as doubles.
        float read = 0.0f;
        // The tests run left to right: the member is not touched before it is known to exist, and
        // `valid` sees the float that json_to_float wrote.
        if (member == value.MemberEnd() || !member->value.IsDouble() || !json_to_float(member->value, read) ||
            !valid(read)) {
            warn(key);
        } else {
            target = read;
        }
    };
    flag("Use Gravity", m_useGravity);
    flag("Use Air Density", m_useAirDensity);
    number("Mass", m_mass, _is_mass);
    flag("Use Global Friction", m_useGlobalFriction);
    number("Friction", m_friction, [](double) { return true; });
}

void RigidBody::save(rapidjson::Value& value, rapidjson::Document::AllocatorType& allocator) {
    if (!value.IsObject()) {
        value.SetObject();
    }
    value.AddMember("Use Gravity", m_useGravity, allocator);
    // Widened to double because load accepts these two numbers only as doubles.
    value.AddMember("Mass", static_cast<double>(m_mass), allocator);
    value.AddMember("Use Air Density", m_useAirDensity, allocator);
    value.AddMember("Use Global Friction", m_useGlobalFriction, allocator);
    value.AddMember("Friction", static_cast<double>(m_friction), allocator);
}

void RigidBody::link() {
    const Object* owner = get_owner();
    m_transform = owner ? owner->get_component<Transform>() : nullptr;
    const std::shared_ptr<Collider> collider = owner ? first_collider(*owner) : nullptr;
    // The same collider keeps its running listener, so linking again costs nothing. A missing
    // collider goes on past this test, so that the old listener is dropped.
    if (collider && collider == m_collider.lock()) {
        return;
    }
    if (is_enabled()) {
        _stop_listening();
    }
    m_collider = collider;
    if (is_enabled() && collider) {
        _listen(collider);
    }
}

void RigidBody::on_enable() {
    if (const std::shared_ptr<Collider> collider = m_collider.lock()) {
        _listen(collider);
    }
}

void RigidBody::update() {
    const Space* space = _space();
    if (!space || !m_transform) {
        return;
    }
    // 1. Ground, from the positions the last collision pass left.
    m_wasGrounded = m_grounded;
    // Must follow the copy into m_wasGrounded: became_grounded and became_ungrounded compare these
    // two flags.
    m_grounded = _check_grounded();
    // 2. Forces of this step.
    const double dt = static_cast<double>(space->m_dt * space->m_timeScale);
    // Gravity and resistance both read m_velocity before the pending impulses join it, so an
    // impulse given since the last step does not alter the forces of this one.
    _apply_gravity(*space);
    _apply_resistance(*space);
    // 3. Impulses, then the step itself.
    m_velocity += m_pendingVelocity;
    m_pendingVelocity = glm::dvec2(0.0);
    _integrate(dt);
}

void RigidBody::draw() {
    if (m_transform && is_debug_view_on(PhysicsDebugView::VELOCITY)) {
        const glm::vec3 position = m_transform->get_world_position();
        queue_debug_line(position, position + glm::vec3(glm::vec2(m_velocity), 0.0f), glm::vec3(0.0f, 0.0f, 1.0f));
    }
}

void RigidBody::on_disable() {
    _stop_listening();
}

// With mass 2, a FORCE of 10 adds 5 to the acceleration, which over a step of 0.02 s changes the
// velocity by 0.1; an IMPULSE of 10 adds the whole 5 at the next update. Calls between two steps
// add up.
void RigidBody::add_force(glm::vec2 force, ForceMode mode) {
    switch (mode) {
    case FORCE: m_acceleration += glm::dvec2(force / m_mass); break;
    case IMPULSE: m_pendingVelocity += glm::dvec2(force / m_mass); break;
    case ACCELERATION: m_acceleration += glm::dvec2(force); break;
    case VELOCITY_CHANGE: m_pendingVelocity += glm::dvec2(force); break;
    }
}

// Clearing first makes an IMPULSE or VELOCITY_CHANGE set the speed on x instead of adding to it.
// Acceleration already gathered on x stays.
void RigidBody::set_x_force(float x, ForceMode mode) {
    m_velocity.x = 0.0;
    m_pendingVelocity.x = 0.0;
    add_force(glm::vec2(x, 0.0f), mode);
}

void RigidBody::set_y_force(float y, ForceMode mode) {
    m_velocity.y = 0.0;
    m_pendingVelocity.y = 0.0;
    add_force(glm::vec2(0.0f, y), mode);
}

void RigidBody::reset_motion() {
    m_velocity = glm::dvec2(0.0);
    m_acceleration = glm::dvec2(0.0);
}

void RigidBody::reset_x_motion() {
    m_velocity.x = 0.0;
    m_acceleration.x = 0.0;
}

void RigidBody::set_mass(float mass) {
    if (!_is_mass(mass)) {
        LOG_WARNING("Invalid/No value for 'Mass' on object: '", get_owner() ? get_owner()->get_name() : "", "'");
        return;
    }
    m_mass = mass;
}

// Probes below the centre, then the left and right edges, so a body hanging half over a ledge
// still counts as grounded. For bounds centred on (0, 0) with size (1, 2), y is -1.1667 and x
// takes 0, -0.5 and 0.5. The first success ends the search and decides m_groundCollider.
bool RigidBody::_check_grounded() {
    const std::shared_ptr<Collider> collider = m_collider.lock();
    const Space* space = _space();
    if (!collider || !space) {
        return false;
    }
    const Aabb bounds = collider->get_bounds();
    const glm::vec2 centre = bounds.get_centre();
    const glm::vec2 half = bounds.get_size() * 0.5f;
    const float y = centre.y - (half.y + PROBE_GAP);
    const float z = collider->get_world_z();
    for (const float x : {centre.x, centre.x - half.x, centre.x + half.x}) {
        if (_probe_ground(*space, glm::vec2(x, y), z)) {
            return true;
        }
    }
    m_groundCollider.reset();
    return false;
}

bool RigidBody::_probe_ground(const Space& space, glm::vec2 origin, float z) {
    // The ray also samples one unit lower, where it could find ground the body is still well
    // above; the distance test below drops that hit.
    const Raycast ray(get_collision_world(space), glm::vec3(origin, z), glm::vec2(0.0f, -1.0f), get_owner());
    // Only a hit at the probe's origin counts, and only a push that is vertical.
    if (!ray.m_hit || ray.m_sqDistance > 0.0f || !ray.m_data || !ray.m_data->collided_vert()) {
        return false;
    }
    m_groundCollider = ray.m_data->m_other;
    return true;
}

void RigidBody::_apply_gravity(const Space& space) {
    // A fall stops gaining speed at the terminal velocity; a rise is always slowed.
    const bool airborneOrRising = !m_grounded || m_velocity.y > 0.0;
    // Tested before the step is integrated, so the last accelerated step may carry the fall
    // slightly past the limit. The gravity setting is positive for a downward pull, since it is
    // subtracted.
    const bool belowTerminal = m_velocity.y > -static_cast<double>(space.m_terminalVelocity);
    if (airborneOrRising && m_useGravity && belowTerminal) {
        m_acceleration.y -= space.m_gravity;
    }
}

// The slowing grows with speed: friction 4 at speed 3 gives -12, which over 0.02 s leaves 2.76.
// Ground friction takes precedence, and air drag applies only when not grounded.
void RigidBody::_apply_resistance(const Space& space) {
    if (m_grounded) {
        const float friction = m_useGlobalFriction ? space.m_friction : m_friction;
        m_acceleration.x -= friction * m_velocity.x;
    } else if (m_useAirDensity) {
        m_acceleration.x -= space.m_airDensity * m_velocity.x;
    }
}

// The position uses the velocity from before the step plus half the acceleration term: from rest
// with -10 over 0.1 s, the body moves -0.05 and ends at speed -1. m_oldVelocity must be stored
// before the velocity changes, and clearing the acceleration means a lasting force has to be added
// again every step.
void RigidBody::_integrate(double dt) {
    const glm::vec3 p = m_transform->get_world_position();
    const glm::dvec2 step = m_velocity * dt + m_acceleration * (0.5 * dt * dt);
    m_transform->set_world_position(glm::vec3(p.x + static_cast<float>(step.x), p.y + static_cast<float>(step.y), p.z));
    m_oldVelocity = m_velocity;
    m_velocity += m_acceleration * dt;
    m_acceleration = glm::dvec2(0.0);
}

void RigidBody::_on_collision(const CollisionData& data) {
    if (data.m_ghost || !m_transform) {
        return;
    }
    glm::vec2 push = data.m_penetration;
    const std::shared_ptr<Collider> other = data.get_other();
    const RigidBody* otherBody = other && other->get_owner() ? other->get_owner()->get_component<RigidBody>() : nullptr;
    if (otherBody) {
        push *= 0.5f;   // the other body resolves the other half from its own record
    }
    // Two bodies meeting mostly sideways share by mass, the lighter one moving more. For a
    // penetration of (0.4, 0.1), the halved push is (0.2, 0.05); with mass 1 against 3 the share
    // is 0.75, so this body moves 0.15 on x.
    if (otherBody && std::abs(push.x) > std::abs(push.y)) {
        const float share = otherBody->m_mass / (m_mass + otherBody->m_mass);
        m_transform->move(glm::vec3(share * push.x, 0.0f, 0.0f));
        // A grounded body below cannot give way, so this one takes the whole upward push. In the
        // other branch, a grounded body is not pushed down into its own ground.
        if (otherBody->m_grounded && push.y > 0.0f) {
            m_transform->move(glm::vec3(0.0f, push.y, 0.0f));
        } else if (!(m_grounded && push.y < 0.0f)) {
            m_transform->move(glm::vec3(0.0f, share * push.y, 0.0f));
        }
        // Leaves the velocity alone, so bodies shoving each other sideways keep their speed.
        return;
    }
    // Below, speed is cleared only where it opposes the push: with a push of (0, 0.1), a y
    // velocity of -5 becomes 0, while a jump at +5 carries on.
    m_transform->move(glm::vec3(push, 0.0f));
    // Motion into the surface stops.
    if ((push.x < 0.0f && m_velocity.x > 0.0) || (push.x > 0.0f && m_velocity.x < 0.0)) {
        m_velocity.x = 0.0;
    }
    if ((push.y < 0.0f && m_velocity.y > 0.0) || (push.y > 0.0f && m_velocity.y < 0.0)) {
        m_velocity.y = 0.0;
    }
}

void RigidBody::_listen(const std::shared_ptr<Collider>& collider) {
    _stop_listening();
    m_listenerId = collider->m_onCollision.add([this](const CollisionData& data) { _on_collision(data); });
    m_listened = collider;
}

// May be called when nothing is registered or the collider is already gone: the lock then fails
// and only the bookkeeping is reset.
void RigidBody::_stop_listening() {
    if (const std::shared_ptr<Collider> collider = m_listened.lock()) {
        collider->m_onCollision.remove(m_listenerId);
    }
    m_listened.reset();
    m_listenerId = -1;
}

// The mass is a divisor in add_force and part of the share in _on_collision, so zero, negative,
// infinite and NaN values are kept out.
bool RigidBody::_is_mass(double mass) {
    return std::isfinite(mass) && mass > 0.0 && mass <= FLT_MAX;
}

const Space* RigidBody::_space() const {
    return get_owner() ? get_owner()->get_space() : nullptr;
}
