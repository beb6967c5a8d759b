// The Lua usertype "Transform": world pose as properties, moves and the shear.
#include "Core/Transform.h"

#include "Scripting/LuaBinderList.h"
#include "Scripting/LuaHandles.h"

namespace {
// Registers the binder through which scripts read and change an object's pose. Assigning a
// property runs the matching world-space setter, while the relative changes are method calls.
const bool s_bound = append_lua_binder(&Transform::register_types);
}

void Transform::register_types(glue::State& lua) {
    // multScale takes a vector, so doubling both axes needs the factor (2, 2). Despite its name,
    // xShear is a method that sets the shear, not a readable property.
    lua.new_usertype<Transform>("Transform")
        .base<Component>()
        .prop("pos", &Transform::get_world_position, &Transform::set_world_position)
        .prop("scale", &Transform::get_world_scale, &Transform::set_world_scale)
        .prop("rotation", &Transform::get_world_rotation, &Transform::set_world_rotation)
        .func("move", &Transform::move)
        .func("multScale", [](Transform& transform, const glm::vec2& factor) { transform.mult_scale(factor); })
        .func("addRot", &Transform::add_rotation)
        .func("xShear", &Transform::set_shear)
        .func("new", [](Component* component) { return dynamic_cast<Transform*>(component); });
}
