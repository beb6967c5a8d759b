// The Lua usertype "Object". Besides its fixed members it answers "has<Name>" and "get<Name>" for every
// registered component name and group name; those are made on first use in each state (and kept there), so
// components registered after the binder ran are still found and building a state costs nothing for them.
#include "Core/Object.h"

#include "Core/ComponentRegistry.h"
#include "Core/ObjectMgr.h"
#include "Core/Space.h"
#include "Scripting/LuaBinderList.h"
#include "Scripting/LuaHandles.h"

#include <stdexcept>
#include <string>
#include <string_view>

namespace {

const bool s_bound = append_lua_binder(&Object::register_types);

// Calls "new" of the global table `typeName` with the component, leaving its result on top.
glue::Pushed push_as_own_type(lua_State* L, const std::string& typeName, Component* component) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    if (lua_getfield(L, -1, typeName.c_str()) != LUA_TTABLE || lua_getfield(L, -1, "new") != LUA_TFUNCTION) {
        throw std::runtime_error("no Lua type '" + typeName + "' to hand the component out as");
    }
    glue::push(L, component);
    lua_call(L, 1, 1);
    return {1};
}

void push_type_member(lua_State* L, bool isHas, int typeId, const std::string& name) {
    if (isHas) {
        glue::push_function(L, [typeId](const Object& object) { return object.has_component(typeId); });
        return;
    }
    glue::push_function(L, [typeId, name](lua_State* L, const Object& object) {
        Component* component = object.get_component(typeId);
        if (!component) {
            throw std::runtime_error("object '" + object.get_name() + "' has no " + name);
        }
        return push_as_own_type(L, name, component);
    });
}

void push_group_member(lua_State* L, bool isHas, int groupId) {
    if (isHas) {
        glue::push_function(L, [groupId](const Object& object) { return object.has_component_in_group(groupId); });
        return;
    }
    glue::push_function(L, [groupId](lua_State* L, const Object& object) {
        Component* member = object.get_component_in_group(groupId);
        if (!member) {
            lua_pushnil(L);
            return glue::Pushed{1};
        }
        return push_as_own_type(L, get_type_name(member->get_type_id()), member);
    });
}

// Pushes the has or get function that `key` names; false (nothing pushed) when it names none.
bool push_component_member(lua_State* L, std::string_view key) {
    const bool isHas = key.starts_with("has");
    if (!isHas && !key.starts_with("get")) {
        return false;
    }
    const std::string name(key.substr(3));
    const ComponentRegistry& registry = get_component_registry();
    if (const auto it = registry.find(name); it != registry.end()) {
        push_type_member(L, isHas, it->second->get_type_id(), name);
        return true;
    }
    for (const auto& [groupId, groupName] : get_group_names()) {
        if (groupName == name) {
            push_group_member(L, isHas, groupId);
            return true;
        }
    }
    return false;
}

// The type's fallback (object, key): the has or get function a string key names, or nil. The glue layer
// keeps what it returns as a method, so the next lookup is a plain one.
glue::Pushed component_member(lua_State* L) {
    size_t length = 0;
    const char* key = lua_type(L, 2) == LUA_TSTRING ? lua_tolstring(L, 2, &length) : nullptr;
    if (!key || !push_component_member(L, std::string_view(key, length))) {
        lua_pushnil(L);
    }
    return {1};
}

} // namespace

void Object::register_types(glue::State& lua) {
    lua.new_usertype<Object>("Object")
        .func("destroy", &Object::destroy)
        .func("getChildren", &Object::get_children)
        .func("moveToSpace", &Object::move_to_space)
        .func("getObjMgr",
              [](const Object& object) { return object.get_space() ? object.get_space()->get_object_mgr() : nullptr; })
        .func("getName", &Object::get_name)
        .fallback(&component_member);
}
