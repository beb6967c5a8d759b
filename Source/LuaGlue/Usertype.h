// Usertype: the builder a binder uses to describe a C++ type to one Lua state. Members can be added at any
// time (names generated at run time included). The state builds the type's tables only when it first uses
// the type, so binding every class into every state stays cheap. The global of the type's name is its
// method table: static functions and "new" live there too.
#pragma once

#include "LuaGlue/Binding.h"
#include "LuaGlue/Box.h"

#include <lua.hpp>

#include <concepts>
#include <type_traits>
#include <utility>

namespace glue {

enum class Meta { add, sub, mul, div, mod, pow, unm, idiv, concat, len, eq, lt, le, call, tostring };

namespace detail {

const char* meta_name(Meta meta);

template <class T, class M, class C>
struct FieldGet {
    M C::*member;
    const M& operator()(const T& object) const { return object.*member; }
    bool operator==(const FieldGet&) const = default;
};

template <class T, class M, class C>
struct FieldSet {
    M C::*member;
    void operator()(T& object, const M& value) const { object.*member = value; }
    bool operator==(const FieldSet&) const = default;
};

// Same object, or equal values for types that compare; never reads an object that is gone.
template <class T>
int box_eq(lua_State* L) {
    const Box* a = as_box(L, 1);
    const Box* b = as_box(L, 2);
    bool equal = a && b && a->object == b->object;
    if constexpr (std::equality_comparable<T>) {
        void* left = nullptr;
        void* right = nullptr;
        if (!equal && find_object(L, 1, info_of<T>(), left) == Lookup::ok &&
            find_object(L, 2, info_of<T>(), right) == Lookup::ok) {
            equal = *static_cast<const T*>(left) == *static_cast<const T*>(right);
        }
    }
    lua_pushboolean(L, equal);
    return 1;
}

} // namespace detail

template <class T>
class Usertype {
public:
    // Creates the type in L (or finds it when it exists already).
    Usertype(lua_State* L, const char* name) : m_L(L) {
        if (!L) {
            return;
        }
        constexpr bool needsGc = !(plain_value<T>::value && std::is_trivially_destructible_v<T>);
        detail::create_usertype(L, detail::info_of<T>(), name, needsGc ? &detail::box_gc<T> : nullptr,
                                &detail::box_eq<T>);
    }
    // An existing type of L; adds nothing when it is not registered there.
    explicit Usertype(lua_State* L) : m_L(L) {}

    // Members of B answer for T, looked up when used, whichever binder registers B.
    template <class B>
    Usertype& base() {
        static_assert(std::derived_from<T, B>, "a base must be a base class");
        detail::add_base(detail::info_of<T>(), detail::info_of<B>(),
                         [](void* object) -> void* { return static_cast<B*>(static_cast<T*>(object)); });
        return *this;
    }

    // A method (the object is the first parameter: member functions, or callables taking T&) or a static
    // function (any other callable), called as object:name(...) or Name.name(...).
    template <class F>
    Usertype& func(const char* name, F&& function) {
        return _set(detail::methods, name, std::forward<F>(function));
    }

    // A property read through `getter` (taking the object); assigning it raises an error. Properties are looked
    // up before methods, so one shadows a method of its name.
    template <class G>
    Usertype& prop(const char* name, G&& getter) {
        return _add(detail::getters, name, detail::defer_getter(std::forward<G>(getter)));
    }

    // A read-write property: `setter` takes the object and the new value.
    template <class G, class S>
    Usertype& prop(const char* name, G&& getter, S&& setter) {
        _add(detail::getters, name, detail::defer_getter(std::forward<G>(getter)));
        return _set(detail::setters, name, std::forward<S>(setter));
    }

    // A data member as a property, read-write unless it is const.
    template <class M, class C>
    Usertype& field(const char* name, M C::*member) {
        static_assert(std::derived_from<T, C>, "the member must belong to the type or a base");
        using Value = std::remove_const_t<M>;
        _add(detail::getters, name, detail::defer_getter(detail::FieldGet<T, M, C>{member}));
        if constexpr (!std::is_const_v<M>) {
            _set(detail::setters, name, detail::FieldSet<T, Value, C>{member});
        }
        return *this;
    }

    // "new", overloaded by arity and type: ctors<void(), void(float, float)>() offers T() and T(float, float).
    template <class... Signatures>
    Usertype& ctors() {
        return func("new", Overload<typename _CtorFor<Signatures>::type...>{});
    }

    // Asked, as fallback(object, name), about a name that no member or base member answers; a non-nil
    // result is kept as a method of that name (members made on demand, like a has/get pair per component).
    template <class F>
    Usertype& fallback(F&& function) {
        return _set(detail::fallback, "", std::forward<F>(function));
    }

    template <class F>
    Usertype& meta(Meta meta, F&& function) {
        return _set(detail::meta, detail::meta_name(meta), std::forward<F>(function));
    }

private:
    template <class Signature>
    struct _CtorFor;
    template <class R, class... Args>
    struct _CtorFor<R(Args...)> {
        using type = Ctor<T, Args...>;
    };

    template <class F>
    Usertype& _set(detail::Slot slot, const char* name, F&& function) {
        return _add(slot, name, detail::defer_function(std::forward<F>(function)));
    }

    Usertype& _add(detail::Slot slot, const char* name, detail::Deferred&& function) {
        if (m_L) {
            detail::add_member(m_L, detail::info_of<T>(), slot, name, std::move(function));
        }
        return *this;
    }

    lua_State* m_L;
};

} // namespace glue
