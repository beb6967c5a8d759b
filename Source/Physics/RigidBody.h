// RigidBody: moves its object. Each update it probes for ground, applies gravity, ground friction or air drag,
// integrates in double precision and writes the position into the Transform; its listener on the object's first
// collider pushes the object out of what it hit, sharing a push with another body by mass. Owned by its Object;
// the collider it listens to and the ground it stands on are held weakly (either may go at any time).
#pragma once

#include "Core/ComponentTemplates.h"
#include "Core/Transform.h"

#include <glm/glm.hpp>

#include <memory>

class Collider;
class CollisionData;
class Space;

namespace glue {
class State;
}

class RigidBody : public DependentComponent<RigidBody, Transform> {
public:
    enum ForceMode { FORCE = 0, IMPULSE = 1, ACCELERATION = 2, VELOCITY_CHANGE = 3 };

    RigidBody() = default;
    // Copies the settings and the motion state; the listener and links are made again on the copy's object.
    RigidBody(const RigidBody& other);
    RigidBody& operator=(const RigidBody&) = delete;
    ~RigidBody() override;

    void load(const rapidjson::Value& value) override;
    void save(rapidjson::Value& value, rapidjson::Document::AllocatorType& allocator) override;
    void link() override;
    void on_enable() override;
    void update() override;
    // The velocity as a line, while the editor's velocity view is on.
    void draw() override;
    void on_disable() override;

    // FORCE and IMPULSE divide by the mass; an unknown mode does nothing. Takes effect at the next update.
    void add_force(glm::vec2 force, ForceMode mode);
    void set_x_force(float x, ForceMode mode);   // clears velocity x and pending x first
    void set_y_force(float y, ForceMode mode);   // clears velocity y and pending y first
    void reset_motion();     // velocity and acceleration; a pending change stays
    void reset_x_motion();
    bool became_grounded() const { return m_grounded && !m_wasGrounded; }
    bool became_ungrounded() const { return !m_grounded && m_wasGrounded; }

    float get_mass() const { return m_mass; }
    // A mass that is not a finite number above 0 is refused with a warning; the old one stays.
    void set_mass(float mass);
    bool is_using_gravity() const { return m_useGravity; }
    void set_using_gravity(bool use) { m_useGravity = use; }
    bool is_using_air_density() const { return m_useAirDensity; }
    void set_using_air_density(bool use) { m_useAirDensity = use; }
    bool is_using_global_friction() const { return m_useGlobalFriction; }
    void set_using_global_friction(bool use) { m_useGlobalFriction = use; }
    float get_friction() const { return m_friction; }
    void set_friction(float friction) { m_friction = friction; }
    bool is_grounded() const { return m_grounded; }
    void set_grounded(bool grounded) { m_grounded = grounded; }
    const glm::dvec2& get_velocity() const { return m_velocity; }
    void set_velocity(const glm::dvec2& velocity) { m_velocity = velocity; }
    const glm::dvec2& get_old_velocity() const { return m_oldVelocity; }
    const glm::dvec2& get_acceleration() const { return m_acceleration; }
    const glm::dvec2& get_pending_velocity() const { return m_pendingVelocity; }
    // What the grounding probe last hit; empty when nothing, or when it is gone.
    std::shared_ptr<Collider> get_ground_collider() const { return m_groundCollider.lock(); }

    // Binds the Lua usertype "RigidBody" and the table "ForceMode" (its binder is in the Lua binder list).
    static void register_types(glue::State& lua);

private:
    bool _check_grounded();
    bool _probe_ground(const Space& space, glm::vec2 origin, float z);
    void _apply_gravity(const Space& space);
    void _apply_resistance(const Space& space);
    void _integrate(double dt);
    void _on_collision(const CollisionData& data);
    void _listen(const std::shared_ptr<Collider>& collider);
    void _stop_listening();
    static bool _is_mass(double mass);
    const Space* _space() const;

    bool m_useGravity = true;
    bool m_grounded = false;
    bool m_useAirDensity = false;     // air drag on x while airborne
    bool m_useGlobalFriction = true;  // ground friction from the space instead of m_friction
    bool m_wasGrounded = false;
    float m_mass = 1.0f;
    float m_friction = 0.0f;
    glm::dvec2 m_velocity{0.0};          // world units per second
    glm::dvec2 m_oldVelocity{0.0};       // used by the last position step (read by the one-way rule)
    glm::dvec2 m_pendingVelocity{0.0};   // added at the start of the next step
    glm::dvec2 m_acceleration{0.0};      // gathered for the next step, then cleared
    int m_listenerId = -1;               // on the listened collider's event; -1: not listening
    std::weak_ptr<Collider> m_groundCollider;
    Transform* m_transform = nullptr;    // sibling, cached by link
    std::weak_ptr<Collider> m_collider;  // the object's first collider, cached by link
    std::weak_ptr<Collider> m_listened;  // the collider whose event holds m_listenerId
};
