// Binding: turns C++ callables into Lua functions. Each callable type gets its own C function generated at
// compile time; what it needs at run time (a member pointer, captures) rides as its one upvalue. Arguments are
// read by the callable's parameter types, results pushed by its return type, and a C++ exception thrown inside
// becomes a Lua error carrying its message.
#pragma once

#include "LuaGlue/ProtectedCall.h"
#include "LuaGlue/Stack.h"

#include <lua.hpp>

#include <array>
#include <concepts>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <new>
#include <tuple>
#include <type_traits>
#include <utility>

namespace glue {

// Several forms of one function, tried in order; the first whose parameters take the arguments is called.
template <class... Fs>
struct Overload {
    std::tuple<Fs...> forms;
    bool operator==(const Overload&) const = default;
};

template <class... Fs>
Overload<std::decay_t<Fs>...> overload(Fs&&... forms) {
    return {{std::forward<Fs>(forms)...}};
}

// A constructor of T as a callable: T(args...).
template <class T, class... Args>
struct Ctor {
    T operator()(Args... args) const { return T(std::forward<Args>(args)...); }
};

namespace detail {

template <class... P>
struct List {};

template <class M>
struct MemberFunction;

#define GLUE_MEMBER_FUNCTION(QUALIFIERS, SELF)                                                                     \
    template <class R, class C, class... P>                                                                        \
    struct MemberFunction<R (C::*)(P...) QUALIFIERS> {                                                             \
        using Ret = R;                                                                                             \
        using Self = SELF;                                                                                         \
        using Params = List<P...>;                                                                                 \
    };
GLUE_MEMBER_FUNCTION(, C&)
GLUE_MEMBER_FUNCTION(const, const C&)
GLUE_MEMBER_FUNCTION(noexcept, C&)
GLUE_MEMBER_FUNCTION(const noexcept, const C&)
#undef GLUE_MEMBER_FUNCTION

template <class Self, class Params>
struct Prepend;
template <class Self, class... P>
struct Prepend<Self, List<P...>> {
    using type = List<Self, P...>;
};

// Return type and parameter list of a callable, the object first for a member function.
template <class F>
struct Signature {
    using Ret = typename MemberFunction<decltype(&F::operator())>::Ret;
    using Params = typename MemberFunction<decltype(&F::operator())>::Params;
};
template <class R, class... P>
struct Signature<R (*)(P...)> {
    using Ret = R;
    using Params = List<P...>;
};
template <class R, class... P>
struct Signature<R (*)(P...) noexcept> : Signature<R (*)(P...)> {};
template <class M>
    requires std::is_member_function_pointer_v<M>
struct Signature<M> {
    using Ret = typename MemberFunction<M>::Ret;
    using Params = typename Prepend<typename MemberFunction<M>::Self, typename MemberFunction<M>::Params>::type;
};

template <class T>
concept BoxedType = requires { Traits<T>::usertype; };

// One parameter of a bound callable: how it is read from its argument and handed to the callable.
template <class P>
struct Arg {
    using D = std::remove_cvref_t<P>;
    using Stored = D;
    static constexpr int consumes = 1;
    static bool is(lua_State* L, int index) { return Traits<D>::is(L, index); }
    static Stored get(lua_State* L, int index) {
        if (!Traits<D>::is(L, index)) {
            raise_type_error(L, index, Traits<D>::name());
        }
        return Traits<D>::to(L, index);
    }
    static P pass(Stored& stored) {
        if constexpr (std::is_lvalue_reference_v<P>) {
            return stored;
        } else {
            return std::move(stored);
        }
    }
};

// A usertype by value or reference: the object stays in its box, a by-value parameter copies it.
template <class P>
    requires BoxedType<std::remove_cvref_t<P>>
struct Arg<P> {
    using U = std::remove_cvref_t<P>;
    using Stored = U*;
    static_assert(!std::is_rvalue_reference_v<P>, "a script's object cannot be moved from");
    static constexpr int consumes = 1;
    static bool is(lua_State* L, int index) { return is_object(L, index, info_of<U>()); }
    static Stored get(lua_State* L, int index) { return static_cast<U*>(check_object(L, index, info_of<U>())); }
    static P pass(Stored stored) { return *stored; }
};

// The running state itself, taking no argument.
template <>
struct Arg<lua_State*> {
    using Stored = lua_State*;
    static constexpr int consumes = 0;
    static bool is(lua_State*, int) { return true; }
    static Stored get(lua_State* L, int) { return L; }
    static lua_State* pass(Stored L) { return L; }
};

template <class... P>
constexpr std::array<int, sizeof...(P)> arg_positions([[maybe_unused]] int first) {
    std::array<int, sizeof...(P)> positions{};
    std::size_t i = 0;
    ((positions[i++] = first, first += Arg<P>::consumes), ...);
    return positions;
}

template <class R, class V>
int push_result(lua_State* L, V&& value) {
    using D = std::remove_cvref_t<R>;
    if constexpr (std::same_as<D, Pushed>) {
        return value.count;
    } else if constexpr (std::is_lvalue_reference_v<R> && BoxedType<D> && !plain_value<D>::value) {
        push_pointer(L, &value); // an object handed out by reference stays the engine's
        return 1;
    } else if constexpr (BoxedType<D>) {
        push_value(L, std::forward<V>(value));
        return 1;
    } else {
        glue::push(L, value);
        return 1;
    }
}

template <class F, class Ret, class Params>
struct Invoker;

template <class F, class Ret, class... P>
struct Invoker<F, Ret, List<P...>> {
    static constexpr int count = (Arg<P>::consumes + ... + 0);

    static bool viable(lua_State* L, int first, int given) {
        return given <= count && _all_fit(L, arg_positions<P...>(first), std::index_sequence_for<P...>{});
    }

    static int call(lua_State* L, F& function, int first) {
        return _call(L, function, arg_positions<P...>(first), std::index_sequence_for<P...>{});
    }

private:
    template <std::size_t... I>
    static bool _all_fit([[maybe_unused]] lua_State* L, const std::array<int, sizeof...(P)>& at,
                         std::index_sequence<I...>) {
        return (Arg<P>::is(L, at[I]) && ...);
    }

    template <std::size_t... I>
    static int _call(lua_State* L, F& function, const std::array<int, sizeof...(P)>& at,
                     std::index_sequence<I...>) {
        // Braced initialisation reads the arguments left to right, so the first bad one is reported.
        std::tuple<typename Arg<P>::Stored...> stored{Arg<P>::get(L, at[I])...};
        if constexpr (std::is_void_v<Ret>) {
            std::invoke(function, Arg<P>::pass(std::get<I>(stored))...);
            return 0;
        } else {
            decltype(auto) result = std::invoke(function, Arg<P>::pass(std::get<I>(stored))...);
            return push_result<Ret>(L, std::forward<decltype(result)>(result));
        }
    }
};

template <class F>
struct Caller : Invoker<F, typename Signature<F>::Ret, typename Signature<F>::Params> {};

template <class... Fs>
struct Caller<Overload<Fs...>> {
    static bool viable(lua_State* L, int first, int given) { return (Caller<Fs>::viable(L, first, given) || ...); }

    static int call(lua_State* L, Overload<Fs...>& overloaded, int first) {
        const int given = lua_gettop(L) - first + 1;
        int results = -1;
        _try(L, overloaded, first, given, results, std::index_sequence_for<Fs...>{});
        if (results < 0) {
            raise_no_overload(L, first);
        }
        return results;
    }

private:
    template <std::size_t... I>
    static void _try(lua_State* L, Overload<Fs...>& overloaded, int first, int given, int& results,
                     std::index_sequence<I...>) {
        (void)((Caller<Fs>::viable(L, first, given) &&
                (results = Caller<Fs>::call(L, std::get<I>(overloaded.forms), first), true)) ||
               ...);
    }
};

// Callables without state are built on the spot; plain comparable ones (function and member pointers) are
// kept once per process and reached through a light userdata; anything else is copied into a userdata.
template <class F>
concept Stateless = std::is_empty_v<F> && std::is_default_constructible_v<F>;
template <class F>
concept Internable = !Stateless<F> && std::is_trivially_copyable_v<F> && std::equality_comparable<F>;

template <class F>
const F* intern(const F& function) {
    static auto* known = new std::deque<F>; // lives as long as the process: states may outlive statics
    for (const F& candidate : *known) {
        if (candidate == function) {
            return &candidate;
        }
    }
    return &known->emplace_back(function);
}

// Runs a bound function's body; a C++ exception leaving it becomes a Lua error with its message.
template <class Body>
int guarded(lua_State* L, Body&& body) {
    try {
        return body();
    } catch (const std::exception& error) {
        luaL_where(L, 1);
        lua_pushstring(L, error.what());
        lua_concat(L, 2);
    } catch (void*) {
        throw; // Lua's own error (a pointer) unwinding to its protected call
    } catch (...) {
        luaL_where(L, 1);
        lua_pushliteral(L, "unknown C++ exception");
        lua_concat(L, 2);
    }
    return lua_error(L);
}

template <class F>
int thunk(lua_State* L) {
    return guarded(L, [L] {
        if constexpr (Stateless<F>) {
            F function{};
            return Caller<F>::call(L, function, 1);
        } else {
            return Caller<F>::call(L, *static_cast<F*>(lua_touserdata(L, lua_upvalueindex(1))), 1);
        }
    });
}

template <class F>
inline const char gc_key = 0;

template <class F>
int callable_gc(lua_State* L) {
    static_cast<F*>(lua_touserdata(L, 1))->~F();
    return 0;
}

// Gives the userdata on top the finaliser of F, made once per state.
template <class F>
void set_callable_gc(lua_State* L) {
    if (lua_rawgetp(L, LUA_REGISTRYINDEX, &gc_key<F>) != LUA_TTABLE) {
        lua_pop(L, 1);
        lua_createtable(L, 0, 1);
        lua_pushcfunction(L, &callable_gc<F>);
        lua_setfield(L, -2, "__gc");
        lua_pushvalue(L, -1);
        lua_rawsetp(L, LUA_REGISTRYINDEX, &gc_key<F>);
    }
    lua_setmetatable(L, -2);
}

} // namespace detail

// Pushes a C++ callable as a Lua function: a lua_CFunction as it is, anything else through a generated one.
template <class F>
void push_function(lua_State* L, F&& function) {
    using D = std::decay_t<F>;
    if constexpr (std::same_as<D, lua_CFunction>) {
        lua_pushcfunction(L, function);
    } else if constexpr (detail::Stateless<D>) {
        lua_pushcfunction(L, &detail::thunk<D>);
    } else if constexpr (detail::Internable<D>) {
        lua_pushlightuserdata(L, const_cast<D*>(detail::intern<D>(function)));
        lua_pushcclosure(L, &detail::thunk<D>, 1);
    } else {
        new (lua_newuserdata(L, sizeof(D))) D(std::forward<F>(function));
        if constexpr (!std::is_trivially_destructible_v<D>) {
            detail::set_callable_gc<D>(L);
        }
        lua_pushcclosure(L, &detail::thunk<D>, 1);
    }
}

namespace detail {

// The same choice as push_function, made now and pushed later (into a usertype built on first use).
template <class F>
Deferred defer_function(F&& function) {
    using D = std::decay_t<F>;
    if constexpr (std::same_as<D, lua_CFunction>) {
        return {[](lua_State* L, void* payload) { lua_pushcfunction(L, *static_cast<lua_CFunction*>(payload)); },
                const_cast<D*>(intern<D>(function)), nullptr};
    } else if constexpr (Stateless<D>) {
        return {[](lua_State* L, void*) { lua_pushcfunction(L, &thunk<D>); }, nullptr, nullptr};
    } else if constexpr (Internable<D>) {
        return {[](lua_State* L, void* payload) {
                    lua_pushlightuserdata(L, payload);
                    lua_pushcclosure(L, &thunk<D>, 1);
                },
                const_cast<D*>(intern<D>(function)), nullptr};
    } else if constexpr (std::is_trivially_copyable_v<D> && sizeof(D) <= Deferred::kInline &&
                         alignof(D) <= alignof(std::max_align_t)) {
        return {[](lua_State* L, void* bytes) { push_function(L, *std::launder(static_cast<D*>(bytes))); },
                std::addressof(function), sizeof(D)};
    } else {
        return {[](lua_State* L, void* payload) { push_function(L, std::move(*static_cast<D*>(payload))); },
                new D(std::forward<F>(function)), [](void* payload) { delete static_cast<D*>(payload); }};
    }
}

// A getter as __index calls it straight (see DirectGetter): plain and stateless ones; others as functions.
template <class F>
int call_direct(lua_State* L, void* function) {
    return guarded(L, [L, function] {
        if constexpr (Stateless<F>) {
            F stateless{};
            return Caller<F>::call(L, stateless, 1);
        } else {
            return Caller<F>::call(L, *static_cast<F*>(function), 1);
        }
    });
}

// The object type of a callable whose one parameter is a usertype by reference; void for any other.
template <class Params>
struct SoleObject {
    using type = void;
};
template <class P>
    requires(BoxedType<std::remove_cvref_t<P>> && std::is_lvalue_reference_v<P>)
struct SoleObject<List<P>> {
    using type = std::remove_cvref_t<P>;
};

template <class F>
using SoleObjectOf = typename SoleObject<typename Signature<F>::Params>::type;

// A getter of SoleObjectOf<F> called with the object __index found.
template <class F>
int read_direct(lua_State* L, void* object, void* function) {
    return guarded(L, [L, object, function] {
        using Ret = typename Signature<F>::Ret;
        auto& target = *static_cast<SoleObjectOf<F>*>(object);
        if constexpr (Stateless<F>) {
            return push_result<Ret>(L, std::invoke(F{}, target));
        } else {
            return push_result<Ret>(L, std::invoke(*static_cast<F*>(function), target));
        }
    });
}

// The direct getters of one callable type, kept apart from those of others: each state registering a getter
// finds its own among a few.
template <class F>
struct GetterOf : DirectGetter {
    bool operator==(const GetterOf&) const = default;
};

template <class F>
Deferred defer_getter(F&& function) {
    using D = std::decay_t<F>;
    if constexpr (Stateless<D> || Internable<D>) {
        void* stored = nullptr;
        if constexpr (Internable<D>) {
            stored = const_cast<D*>(intern<D>(function));
        }
        GetterOf<D> getter{{&call_direct<D>, stored}};
        if constexpr (!std::is_void_v<SoleObjectOf<D>> && !std::is_void_v<typename Signature<D>::Ret>) {
            getter.read = &read_direct<D>;
            getter.self = &info_of<SoleObjectOf<D>>();
        }
        const DirectGetter* kept = intern(getter);
        return {[](lua_State* L, void* direct) { lua_pushlightuserdata(L, direct); }, const_cast<DirectGetter*>(kept),
                nullptr};
    } else {
        return defer_function(std::forward<F>(function));
    }
}

} // namespace detail

} // namespace glue
