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

// __index of Object boxes: the layer's own lookup first (upvalue 1); a miss that names a component member
// makes that member and keeps it in the method table (upvalue 2), so the next lookup is a plain one.
int component_member_index(lua_State* L) {
    lua_settop(L, 2);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_pushvalue(L, 1);
    lua_pushvalue(L, 2);
    lua_call(L, 2, 1);
    if (!lua_isnil(L, -1) || lua_type(L, 2) != LUA_TSTRING) {
        return 1;
    }
    size_t length = 0;
    const char* key = lua_tolstring(L, 2, &length);
    if (!push_component_member(L, std::string_view(key, length))) {
        return 1; // the nil
    }
    lua_pushvalue(L, 2);
    lua_pushvalue(L, -2);
    lua_rawset(L, lua_upvalueindex(2));
    return 1;
}

void install_component_members(lua_State* L) {
    if (!glue::detail::push_metatable(L, glue::detail::info_of<Object>())) {
        return;
    }
    lua_getfield(L, -1, "__index");
    if (lua_tocfunction(L, -1) == &component_member_index) {
        lua_pop(L, 2); // bound into this state before
        return;
    }
    lua_rawgeti(L, -2, glue::detail::methods);
    lua_pushcclosure(L, &component_member_index, 2);
    lua_setfield(L, -2, "__index");
    lua_pop(L, 1);
}

} // namespace

void Object::register_types(glue::State& lua) {
    lua.new_usertype<Object>("Object")
        .func("destroy", &Object::destroy)
        .func("getChildren", &Object::get_children)
        .func("moveToSpace", &Object::move_to_space)
        .func("getObjMgr",
              [](const Object& object) { return object.get_space() ? object.get_space()->get_object_mgr() : nullptr; })
        .func("getName", &Object::get_name);
    install_component_members(lua.raw());
}
