// Value: any Lua value held from C++, with a type query and typed reads that never raise.
#pragma once

#include "LuaGlue/Reference.h"
#include "LuaGlue/Stack.h"

#include <lua.hpp>

#include <optional>
#include <string_view>
#include <type_traits>

namespace glue {

enum class Type {
    none = LUA_TNONE,
    nil = LUA_TNIL,
    boolean = LUA_TBOOLEAN,
    light_userdata = LUA_TLIGHTUSERDATA,
    number = LUA_TNUMBER,
    string = LUA_TSTRING,
    table = LUA_TTABLE,
    function = LUA_TFUNCTION,
    userdata = LUA_TUSERDATA,
    thread = LUA_TTHREAD,
};

class Value : public Reference {
public:
    using Reference::Reference;

    Type type() const; // nil once the state is closed
    bool is_nil() const { return type() == Type::nil; }
    bool is_integer() const; // a number of Lua's integer subtype

    // Whether the value reads as a T, and the read (empty when it does not). Text is read as std::string:
    // a view could outlive the number-to-text conversion.
    template <class T>
    bool is() const;
    template <class T>
    std::optional<T> to() const;

    static bool accepts(lua_State*, int) { return true; }
    static const char* kind_name() { return "value"; }
};

template <class T>
bool Value::is() const {
    lua_State* L = state();
    if (!L) {
        return false;
    }
    detail::StackGuard guard(L);
    push(L);
    return Traits<T>::is(L, -1);
}

template <class T>
std::optional<T> Value::to() const {
    static_assert(!std::is_same_v<T, std::string_view> && !std::is_same_v<T, const char*>,
                  "read text as std::string");
    lua_State* L = state();
    if (!L) {
        return std::nullopt;
    }
    detail::StackGuard guard(L);
    push(L);
    if (!Traits<T>::is(L, -1)) {
        return std::nullopt;
    }
    return Traits<T>::to(L, -1);
}

} // namespace glue
