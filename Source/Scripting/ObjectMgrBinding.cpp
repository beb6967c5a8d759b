// The Lua usertype "ObjMgr": a space's objects by name and all of them in depth order.
#include "Core/ObjectMgr.h"

#include "Core/Object.h"
#include "Scripting/LuaBinderList.h"
#include "Scripting/LuaHandles.h"

namespace {
const bool s_bound = append_lua_binder(&ObjectMgr::register_types);
}

void ObjectMgr::register_types(glue::State& lua) {
    lua.new_usertype<ObjectMgr>("ObjMgr")
        .func("find", [](const ObjectMgr& manager, const std::string& name) { return manager.find_by_name(name); })
        .func("all", [](const ObjectMgr& manager) { return manager.get_objects(); });
}
