// A Space with helpers for building physics objects by hand and stepping it with a fixed frame time.
#pragma once

#include "Core/Object.h"
#include "Core/ObjectMgr.h"
#include "Core/Space.h"
#include "Core/Transform.h"
#include "Physics/BoxCollider.h"
#include "Physics/CircleCollider.h"
#include "Physics/CollisionWorld.h"
#include "Physics/RigidBody.h"

#include <memory>
#include <string>

struct PhysicsScene {
    static constexpr float DT = 1.0f / 60.0f;

    Space m_space{"Game"};

    // An object with a Transform at `position` and collider C of the given scale on `layer`, in the space.
    template <class C>
    std::shared_ptr<Object> add(const std::string& name, glm::vec3 position, glm::vec2 scale, int layer) {
        auto object = make<C>(name, position, scale, layer);
        m_space.get_object_mgr()->add_object(true, object);
        return object;
    }

    // The same object, in no space.
    template <class C>
    static std::shared_ptr<Object> make(const std::string& name, glm::vec3 position, glm::vec2 scale, int layer) {
        auto object = std::make_shared<Object>(name);
        object->add_component<Transform>(position);
        auto collider = object->add_component<C>();
        collider->set_scale(scale);
        collider->set_collision_layer(layer);
        return object;
    }

    std::shared_ptr<Object> box(const std::string& name, glm::vec3 position, glm::vec2 size, int layer) {
        return add<BoxCollider>(name, position, size, layer);
    }
    std::shared_ptr<Object> circle(const std::string& name, glm::vec3 position, float radius, int layer) {
        return add<CircleCollider>(name, position, glm::vec2(radius), layer);
    }

    static RigidBody& body(Object& object) { return *object.add_component<RigidBody>(); }
    static Collider& collider(const Object& object) { return *object.get_component<Collider>(); }
    static glm::vec3 position(const Object& object) {
        return object.get_component<Transform>()->get_world_position();
    }

    void step(int times = 1, float dt = DT) {
        for (int i = 0; i < times; ++i) {
            m_space.update(dt);
        }
    }
    CollisionWorld& world() { return get_collision_world(m_space); }
};
