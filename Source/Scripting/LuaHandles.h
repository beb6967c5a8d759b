// How engine objects cross into Lua. Every file that binds or pushes an engine type includes this header
// instead of LuaGlue/Glue.h, so that each one sees the same life tokens: a component is held by scripts
// through the shared pointer of its object's map, so a handle to a removed or destroyed component raises
// "object no longer exists" instead of reading freed memory. Objects are tracked by weak_from_this already.
#pragma once

#include "Core/Component.h"
#include "Core/Object.h"

#include "LuaGlue/Glue.h"

#include <cmath>
#include <concepts>
#include <memory>

template <class T>
    requires std::derived_from<T, Component>
struct glue::Lifetime<T> {
    static std::weak_ptr<const void> token(const T& component) {
        const Object* owner = component.get_owner();
        if (!owner) {
            return {}; // a prototype or a component being built: owned by the engine for the call
        }
        const auto it = owner->get_components().find(component.get_type_id());
        if (it == owner->get_components().end() || it->second.get() != &component) {
            return {};
        }
        return it->second;
    }
};

// A number that arrives in Lua as an integer when it has an integral value (a key code prints 65, not 65.0).
struct ScriptNumber {
    double value = 0.0;
};

template <>
struct glue::Traits<ScriptNumber> {
    static void push(lua_State* L, ScriptNumber number) {
        const double value = number.value;
        if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 9.0e15) {
            lua_pushinteger(L, static_cast<lua_Integer>(value));
        } else {
            lua_pushnumber(L, value);
        }
    }
};
