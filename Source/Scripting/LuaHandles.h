// How engine values cross into Lua beyond what the glue knows. Components are tracked through life_token
// beside Component, objects by weak_from_this.
#pragma once

#include "Core/Component.h"
#include "Core/Object.h"

#include "LuaGlue/Glue.h"

#include <cmath>
#include <concepts>
#include <memory>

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
