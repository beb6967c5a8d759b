// Box: the full userdata through which Lua holds a C++ object, and the per-type information shared by every
// state. A box holds a copy (value), a plain pointer whose lifetime the engine guarantees (ref), or a pointer
// with a weak life token that must be checked before each use (weak). Boxes are owned by Lua's collector.
#pragma once

#include "LuaGlue/StateCore.h"

#include <lua.hpp>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace glue::detail {

// One per bound C++ type, process-wide: what a Lua state cannot know about the type.
struct TypeInfo {
    struct Base {
        const TypeInfo* type;
        void* (*upcast)(void*);
    };
    std::string name;                 // the Lua name it was registered under, for messages
    std::vector<Base> bases;          // direct bases, searched at lookup time
    std::deque<MemberEntry> members;  // as the binders describe it; a deque, so entries never move
};

template <class T>
TypeInfo& info_of() {
    static TypeInfo info;
    return info;
}

enum class BoxKind : std::uint8_t { value, ref, weak };

struct Box {
    void* object; // the C++ object (inside the box for values)
    BoxKind kind;
};

struct WeakBox : Box {
    WeakBox(void* target, std::weak_ptr<const void> token) : Box{target, BoxKind::weak}, life(std::move(token)) {}
    std::weak_ptr<const void> life; // the object exists while this has not expired
};

template <class T>
struct ValueBox : Box {
    template <class... Args>
    explicit ValueBox(Args&&... args) : Box{nullptr, BoxKind::value}, value(std::forward<Args>(args)...) {
        object = &value;
    }
    T value;
};

enum class Lookup { ok, not_object, wrong_type, dead };

// The box at `index`, null when the value there is no glue box.
const Box* as_box(lua_State* L, int index);
// Finds the object of type `want` at `index`, through the registered bases. Never raises.
Lookup find_object(lua_State* L, int index, const TypeInfo& want, void*& object);
// The same, raising the Lua error for an argument that is no live `want`.
void* check_object(lua_State* L, int index, const TypeInfo& want);
bool is_object(lua_State* L, int index, const TypeInfo& want);

// Pushes the metatable of `info` in this state, building the type first when it waits there; false (and
// nothing pushed) when it is not registered here.
bool push_metatable(lua_State* L, const TypeInfo& info);
// Value boxes are built in two steps so the collector never finalises a box whose object is not built yet:
// new_box pushes the metatable and `size` bytes of userdata (null and nil when the type is not registered
// here); once the object is constructed in it, finish_box attaches the metatable, leaving the box on top.
void* new_box(lua_State* L, const TypeInfo& info, std::size_t size);
void finish_box(lua_State* L);
void push_ref(lua_State* L, const TypeInfo& info, void* object);
void push_weak(lua_State* L, const TypeInfo& info, void* object, std::weak_ptr<const void> life);

// A getter that __index calls itself, without a Lua call of its own: the object is at index 1 there as it
// would be for the getter. Kept in the getter table as a light userdata; other getters are Lua functions.
// A getter taking nothing but its object also has `read`, which __index hands the object it found already
// (of type `self`), so the getter checks no argument again.
struct DirectGetter {
    int (*call)(lua_State* L, void* function);
    void* function;
    int (*read)(lua_State* L, void* object, void* function) = nullptr;
    const TypeInfo* self = nullptr;
    bool operator==(const DirectGetter&) const = default;
};

// Errors raised into the running Lua call.
[[noreturn]] void raise_type_error(lua_State* L, int index, const char* expected);
[[noreturn]] void raise_dead(lua_State* L);

// Usertype metatables: index 1, 2 and 3 of the metatable hold the method, getter and setter tables, index 4
// the fallback asked about names no member answers; slot 0 stands for the metatable itself (meta functions).
enum Slot { meta = 0, methods = 1, getters = 2, setters = 3, fallback = 4 };
// Registers the type in L: its global table now, everything else when the state first uses it.
void create_usertype(lua_State* L, TypeInfo& info, const char* name, lua_CFunction gc, lua_CFunction eq);
// Adds a member to the type in L, waiting or built; nothing when the type is not registered there.
void add_member(lua_State* L, TypeInfo& info, Slot slot, const char* name, Deferred&& function);
void add_base(TypeInfo& info, const TypeInfo& base, void* (*upcast)(void*));

template <class T>
int box_gc(lua_State* L) {
    Box* box = static_cast<Box*>(lua_touserdata(L, 1));
    if constexpr (!std::is_abstract_v<T>) { // an abstract type only ever travels by pointer
        if (box->kind == BoxKind::value) {
            static_cast<ValueBox<T>*>(box)->~ValueBox();
        }
    }
    if (box->kind == BoxKind::weak) {
        static_cast<WeakBox*>(box)->~WeakBox();
    }
    return 0;
}

} // namespace glue::detail
