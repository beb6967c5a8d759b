// Stack: how C++ values cross the Lua stack. Traits<T> pushes a T, tells whether a Lua value can be read as
// one (`is`) and reads it (`to`, only after `is`). Integers stay Lua integers; bound usertypes travel by value
// in a box of their own; objects travel by pointer, weakly when their lifetime can be tracked (Lifetime<T>),
// and a null pointer or an object already gone arrives as nil.
#pragma once

#include "LuaGlue/Box.h"
#include "LuaGlue/Reference.h"

#include <glm/glm.hpp>
#include <lua.hpp>

#include <concepts>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace glue {

// Types that are only ever copied into Lua, never referred to (vectors, colours): a reference or pointer to
// one is pushed as a copy, and their boxes need no finaliser when they are trivially destructible.
template <class T>
struct plain_value : std::false_type {};
template <glm::length_t N, class V, glm::qualifier Q>
struct plain_value<glm::vec<N, V, Q>> : std::true_type {};

// How long an object pushed by pointer lives. The token returned for an object is checked before every use
// from Lua; an empty token means the engine guarantees the object outlives every script that can see it.
// A type says how it is tracked in one of three ways, so no include can decide whether a handle is checked:
// a free `life_token(const T&)` found by argument lookup beside the type (its owner knows best), else
// weak_from_this, else the marker `using glue_unowned = void;` in the class; any other type is refused.
template <class T>
struct Lifetime {
    static std::weak_ptr<const void> token(const T& object) {
        if constexpr (requires { { life_token(object) } -> std::convertible_to<std::weak_ptr<const void>>; }) {
            return life_token(object);
        } else if constexpr (requires { object.weak_from_this(); }) {
            return object.weak_from_this();
        } else {
            static_assert(requires { typename T::glue_unowned; },
                "a type pushed by pointer needs life_token(const T&), weak_from_this or glue_unowned");
            return {};
        }
    }
};

// An object with an explicit life token, for objects whose owner the engine knows better than Lifetime<T>.
template <class T>
struct Handle {
    T* object = nullptr;
    std::weak_ptr<const void> life;
};

// A bound function returning this has pushed `count` results itself.
struct Pushed {
    int count = 0;
};

template <class T>
struct Traits;

namespace detail {

// The Traits a value is pushed through: character arrays and pointers as text.
template <class T>
constexpr bool is_text_pointer = std::is_same_v<std::remove_cv_t<std::remove_pointer_t<std::decay_t<T>>>, char> &&
                                 std::is_pointer_v<std::decay_t<T>>;
template <class T>
using PushAs = std::conditional_t<is_text_pointer<T>, const char*, std::decay_t<T>>;

} // namespace detail

template <class T>
void push(lua_State* L, const T& value) {
    Traits<detail::PushAs<T>>::push(L, value);
}

namespace detail {

inline bool is_unowned(const std::weak_ptr<const void>& token) {
    const std::weak_ptr<const void> none;
    return !token.owner_before(none) && !none.owner_before(token);
}

template <class V>
void push_value(lua_State* L, V&& value) {
    using T = std::remove_cvref_t<V>;
    static_assert(alignof(ValueBox<T>) <= alignof(double), "Lua aligns userdata to 8 bytes");
    if (void* memory = new_box(L, info_of<T>(), sizeof(ValueBox<T>))) {
        new (memory) ValueBox<T>(std::forward<V>(value));
        finish_box(L);
    }
}

template <class T>
void push_pointer(lua_State* L, T* object) {
    using U = std::remove_const_t<T>;
    if constexpr (plain_value<U>::value) {
        object ? push_value(L, *object) : lua_pushnil(L);
    } else if (!object) {
        lua_pushnil(L);
    } else {
        std::weak_ptr<const void> token = Lifetime<U>::token(*object);
        if (is_unowned(token)) {
            push_ref(L, info_of<U>(), const_cast<U*>(object));
        } else if (token.expired()) {
            lua_pushnil(L);
        } else {
            push_weak(L, info_of<U>(), const_cast<U*>(object), std::move(token));
        }
    }
}

template <class T>
const char* type_name() {
    const std::string& name = info_of<T>().name;
    return name.empty() ? "object" : name.c_str();
}

} // namespace detail

// A bound usertype, by value.
template <class T>
struct Traits {
    static constexpr bool usertype = true;
    static void push(lua_State* L, const T& value) { detail::push_value(L, value); }
    static bool is(lua_State* L, int index) { return detail::is_object(L, index, detail::info_of<T>()); }
    static T to(lua_State* L, int index) {
        return *static_cast<T*>(detail::check_object(L, index, detail::info_of<T>()));
    }
    static const char* name() { return detail::type_name<T>(); }
};

template <>
struct Traits<bool> {
    static void push(lua_State* L, bool value) { lua_pushboolean(L, value); }
    // nil and a missing argument read as false; other kinds are refused so overloads stay apart.
    static bool is(lua_State* L, int index) { return lua_isboolean(L, index) || lua_isnoneornil(L, index); }
    static bool to(lua_State* L, int index) { return lua_toboolean(L, index); }
    static const char* name() { return "boolean"; }
};

template <class T>
    requires(std::integral<T> && !std::same_as<T, bool>)
struct Traits<T> {
    static void push(lua_State* L, T value) { lua_pushinteger(L, static_cast<lua_Integer>(value)); }
    static bool is(lua_State* L, int index) {
        int isInteger = 0;
        lua_tointegerx(L, index, &isInteger);
        return isInteger;
    }
    static T to(lua_State* L, int index) { return static_cast<T>(lua_tointeger(L, index)); }
    static const char* name() { return "integer"; }
};

template <class T>
    requires std::is_enum_v<T>
struct Traits<T> {
    using Integer = Traits<std::underlying_type_t<T>>;
    static void push(lua_State* L, T value) { Integer::push(L, static_cast<std::underlying_type_t<T>>(value)); }
    static bool is(lua_State* L, int index) { return Integer::is(L, index); }
    static T to(lua_State* L, int index) { return static_cast<T>(Integer::to(L, index)); }
    static const char* name() { return "integer"; }
};

template <std::floating_point T>
struct Traits<T> {
    static void push(lua_State* L, T value) { lua_pushnumber(L, static_cast<lua_Number>(value)); }
    static bool is(lua_State* L, int index) { return lua_isnumber(L, index); }
    static T to(lua_State* L, int index) { return static_cast<T>(lua_tonumber(L, index)); }
    static const char* name() { return "number"; }
};

// Text reads accept numbers too (as their Lua text), as Lua's own libraries do.
struct TextTraits {
    static bool is(lua_State* L, int index) { return lua_type(L, index) == LUA_TSTRING || lua_isnumber(L, index); }
    static std::string_view view(lua_State* L, int index) {
        std::size_t length = 0;
        const char* text = lua_tolstring(L, index, &length);
        return {text, length};
    }
    static const char* name() { return "string"; }
};

template <>
struct Traits<std::string> : TextTraits {
    static void push(lua_State* L, const std::string& value) { lua_pushlstring(L, value.data(), value.size()); }
    static std::string to(lua_State* L, int index) { return std::string(view(L, index)); }
};

// Valid while the Lua string is reachable (an argument: for the call).
template <>
struct Traits<std::string_view> : TextTraits {
    static void push(lua_State* L, std::string_view value) { lua_pushlstring(L, value.data(), value.size()); }
    static std::string_view to(lua_State* L, int index) { return view(L, index); }
};

template <>
struct Traits<const char*> : TextTraits {
    static void push(lua_State* L, const char* value) { value ? (void)lua_pushstring(L, value) : lua_pushnil(L); }
    static const char* to(lua_State* L, int index) { return lua_tostring(L, index); }
};

template <>
struct Traits<std::nullptr_t> {
    static void push(lua_State* L, std::nullptr_t) { lua_pushnil(L); }
    static bool is(lua_State* L, int index) { return lua_isnoneornil(L, index); }
    static std::nullptr_t to(lua_State*, int) { return nullptr; }
    static const char* name() { return "nil"; }
};

template <>
struct Traits<lua_CFunction> {
    static void push(lua_State* L, lua_CFunction function) { lua_pushcfunction(L, function); }
};

template <class T>
struct Traits<std::optional<T>> {
    static void push(lua_State* L, const std::optional<T>& value) {
        value ? glue::push(L, *value) : lua_pushnil(L);
    }
    static bool is(lua_State* L, int index) { return lua_isnoneornil(L, index) || Traits<T>::is(L, index); }
    static std::optional<T> to(lua_State* L, int index) {
        if (lua_isnoneornil(L, index)) {
            return std::nullopt;
        }
        return Traits<T>::to(L, index);
    }
    static const char* name() { return Traits<T>::name(); }
};

// Lua sequences, 1-based.
template <class T>
struct Traits<std::vector<T>> {
    static void push(lua_State* L, const std::vector<T>& values) {
        lua_createtable(L, static_cast<int>(values.size()), 0);
        lua_Integer key = 1;
        for (const T& value : values) {
            glue::push(L, value);
            lua_rawseti(L, -2, key++);
        }
    }
    static bool is(lua_State* L, int index) {
        if (!lua_istable(L, index)) {
            return false;
        }
        const lua_Integer count = static_cast<lua_Integer>(lua_rawlen(L, index));
        for (lua_Integer key = 1; key <= count; ++key) {
            lua_rawgeti(L, index, key);
            const bool fits = Traits<T>::is(L, -1);
            lua_pop(L, 1);
            if (!fits) {
                return false;
            }
        }
        return true;
    }
    static std::vector<T> to(lua_State* L, int index) {
        const lua_Integer count = static_cast<lua_Integer>(lua_rawlen(L, index));
        std::vector<T> values;
        values.reserve(static_cast<std::size_t>(count));
        for (lua_Integer key = 1; key <= count; ++key) {
            lua_rawgeti(L, index, key);
            values.push_back(Traits<T>::to(L, -1));
            lua_pop(L, 1);
        }
        return values;
    }
    static const char* name() { return "table"; }
};

// Objects by pointer: nil for null, weak when Lifetime<T> tracks them.
template <class T>
    requires(!std::is_function_v<T> && !std::same_as<std::remove_const_t<T>, char>)
struct Traits<T*> {
    using U = std::remove_const_t<T>;
    static void push(lua_State* L, T* object) { detail::push_pointer(L, object); }
    static bool is(lua_State* L, int index) {
        return lua_isnoneornil(L, index) || detail::is_object(L, index, detail::info_of<U>());
    }
    static T* to(lua_State* L, int index) {
        return lua_isnoneornil(L, index) ? nullptr
                                         : static_cast<T*>(detail::check_object(L, index, detail::info_of<U>()));
    }
    static const char* name() { return detail::type_name<U>(); }
};

template <class T>
struct Traits<Handle<T>> {
    static void push(lua_State* L, const Handle<T>& handle) {
        using U = std::remove_const_t<T>;
        if (!handle.object || handle.life.expired()) {
            lua_pushnil(L);
        } else {
            detail::push_weak(L, detail::info_of<U>(), const_cast<U*>(handle.object), handle.life);
        }
    }
};

// A shared object is held weakly by scripts: they never keep it alive.
template <class T>
struct Traits<std::shared_ptr<T>> {
    static void push(lua_State* L, const std::shared_ptr<T>& object) {
        Traits<Handle<T>>::push(L, Handle<T>{object.get(), object});
    }
};

template <class T>
struct Traits<std::weak_ptr<T>> {
    static void push(lua_State* L, const std::weak_ptr<T>& object) { Traits<std::shared_ptr<T>>::push(L, object.lock()); }
};

// Value, Table, Function and other references.
template <class R>
    requires std::derived_from<R, Reference>
struct Traits<R> {
    static void push(lua_State* L, const R& reference) { reference.push(L); }
    static bool is(lua_State* L, int index) { return R::accepts(L, index); }
    static R to(lua_State* L, int index) { return R(L, index); }
    static const char* name() { return R::kind_name(); }
};

} // namespace glue
