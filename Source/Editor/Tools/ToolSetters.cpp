/*
 * Passes each value straight to the component, which must not be null.
 */
#include "Editor/Tools/ToolSetters.h"

#include "Core/Object.h"
#include "Core/ObjectMgr.h"
#include "Core/Space.h"
#include "Core/Transform.h"
#include "Graphics/ParticleEmitter.h"

bool set_transform_position(Transform* transform, glm::vec3 position) {
    // Read before the write and compared with the depth actually stored afterwards, so a move in x
    // and y alone costs no sort.
    const float depth = transform->get_world_position().z;
    transform->set_world_position(position);
    const Object* owner = transform->get_owner();
    if (transform->get_world_position().z != depth && owner && owner->get_space()) {
        owner->get_space()->get_object_mgr()->_sort_objects();
    }
    return true;
}

bool set_transform_scale(Transform* transform, glm::vec2 scale) {
    transform->set_world_scale(scale);
    return true;
}

bool set_emit_direction(ParticleEmitter* emitter, glm::vec2 direction) {
    emitter->set_emit_direction(direction);
    return true;
}
