// Box: object lookup through registered bases, usertype metatables and their member lookup.
#include "LuaGlue/Box.h"

#include "LuaGlue/LazyGlobal.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <span>

namespace glue::detail {

namespace {

const char kTypeKey = 0; // metatable field (light userdata key) holding the TypeInfo of its boxes
std::size_t g_typeCountHint = 0; // usertypes one state registered, to size the next state's list

void* upcast(const TypeInfo& from, void* object, const TypeInfo& want) {
    for (const TypeInfo::Base& base : from.bases) {
        void* cast = base.upcast(object);
        if (base.type == &want) {
            return cast;
        }
        if (void* found = upcast(*base.type, cast, want)) {
            return found;
        }
    }
    return nullptr;
}

// Pops the value on top into the globals table, without metamethods; nothing waits under that name any more.
void set_global_raw(lua_State* L, const char* name) {
    drop_lazy_global(L, name);
    lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    lua_insert(L, -2);
    lua_setfield(L, -2, name);
    lua_pop(L, 1);
}

// Searches the slot tables of `info` and then of its bases for the key at `key`. On a hit the member is left
// on top of the stack and its slot returned; otherwise nothing is left and 0 returned.
int find_member(lua_State* L, const TypeInfo& info, int key, bool forWrite) {
    const int top = lua_gettop(L);
    if (push_metatable(L, info)) {
        // As __index looks: properties before methods.
        const int reading[] = {getters, methods};
        const int writing[] = {setters};
        for (const int slot : forWrite ? std::span<const int>(writing) : std::span<const int>(reading)) {
            lua_rawgeti(L, top + 1, slot);
            lua_pushvalue(L, key);
            if (lua_rawget(L, -2) != LUA_TNIL) {
                lua_replace(L, top + 1);
                lua_settop(L, top + 1);
                return slot;
            }
            lua_settop(L, top + 1);
        }
        lua_settop(L, top);
    }
    for (const TypeInfo::Base& base : info.bases) {
        if (const int slot = find_member(L, *base.type, key, forWrite)) {
            return slot;
        }
    }
    return 0;
}

// Keeps a member found on a base in the derived type's own table, so the next lookup is one raw get.
void cache_member(lua_State* L, int table) {
    lua_pushvalue(L, 2);
    lua_pushvalue(L, -2);
    lua_rawset(L, table);
}

// The box at index 1 when __index (upvalue 4 its metatable) was reached through it, as Lua calls it; a
// call of the metamethod by other means gets null and the getter's own checks.
const Box* own_box(lua_State* L) {
    if (!lua_getmetatable(L, 1)) {
        return nullptr;
    }
    const bool own = lua_rawequal(L, -1, lua_upvalueindex(4));
    lua_pop(L, 1);
    return own ? static_cast<const Box*>(lua_touserdata(L, 1)) : nullptr;
}

// Calls the getter on top for the object at index 1, a box of `info` or something posing as one.
int call_getter(lua_State* L, const TypeInfo& info) {
    if (lua_type(L, -1) == LUA_TLIGHTUSERDATA) {
        const auto* getter = static_cast<const DirectGetter*>(lua_touserdata(L, -1));
        lua_pop(L, 1);
        const Box* box = getter->read ? own_box(L) : nullptr;
        // A dead object is left to the getter's checks, which raise the error; a cast comes only after them.
        if (box && (box->kind != BoxKind::weak || !static_cast<const WeakBox*>(box)->life.expired())) {
            if (void* object = getter->self == &info ? box->object : upcast(info, box->object, *getter->self)) {
                return getter->read(L, object, getter->function);
            }
        }
        return getter->call(L, getter->function);
    }
    lua_pushvalue(L, 1);
    lua_call(L, 1, 1);
    return 1;
}

int call_setter(lua_State* L) {
    lua_pushvalue(L, 1);
    lua_pushvalue(L, 3);
    lua_call(L, 2, 0);
    return 0;
}

// A name no member answers goes to the type's fallback (object, key); what it returns is kept as a method of
// that name, so it is asked once per name and state.
int ask_fallback(lua_State* L) {
    if (!lua_getmetatable(L, 1) || lua_rawgeti(L, -1, fallback) != LUA_TFUNCTION) {
        return 0;
    }
    lua_pushvalue(L, 1);
    lua_pushvalue(L, 2);
    lua_call(L, 2, 1);
    if (!lua_isnil(L, -1)) {
        cache_member(L, lua_upvalueindex(1));
    }
    return 1;
}

// __index (object, key); upvalues: methods, getters, TypeInfo, the metatable. Properties come first: a
// field read is the one lookup, a method's name is looked up twice.
int index_meta(lua_State* L) {
    lua_settop(L, 2);
    const auto* info = static_cast<const TypeInfo*>(lua_touserdata(L, lua_upvalueindex(3)));
    lua_pushvalue(L, 2);
    if (lua_rawget(L, lua_upvalueindex(2)) != LUA_TNIL) {
        return call_getter(L, *info);
    }
    lua_pop(L, 1);
    lua_pushvalue(L, 2);
    if (lua_rawget(L, lua_upvalueindex(1)) != LUA_TNIL) {
        return 1;
    }
    lua_pop(L, 1);
    for (const TypeInfo::Base& base : info->bases) {
        const int slot = find_member(L, *base.type, 2, false);
        if (slot == methods) {
            cache_member(L, lua_upvalueindex(1));
            return 1;
        }
        if (slot == getters) {
            cache_member(L, lua_upvalueindex(2));
            return call_getter(L, *info);
        }
    }
    return ask_fallback(L);
}

// __newindex (object, key, value); upvalues: setters, TypeInfo.
int newindex_meta(lua_State* L) {
    lua_settop(L, 3);
    lua_pushvalue(L, 2);
    if (lua_rawget(L, lua_upvalueindex(1)) != LUA_TNIL) {
        return call_setter(L);
    }
    lua_pop(L, 1);
    const auto* info = static_cast<const TypeInfo*>(lua_touserdata(L, lua_upvalueindex(2)));
    for (const TypeInfo::Base& base : info->bases) {
        if (find_member(L, *base.type, 2, true) == setters) {
            cache_member(L, lua_upvalueindex(1));
            return call_setter(L);
        }
    }
    return luaL_error(L, "no writable member '%s' on %s", luaL_tolstring(L, 2, nullptr), info->name.c_str());
}


bool push_metatable_built(lua_State* L, const TypeInfo& info) {
    if (lua_rawgetp(L, LUA_REGISTRYINDEX, &info) == LUA_TTABLE) {
        return true;
    }
    lua_pop(L, 1);
    return false;
}

PendingType* find_pending(StateCore& core, const TypeInfo& info) {
    // From the back: a binder adds to the type it registered last.
    for (auto it = core.pending.rbegin(); it != core.pending.rend(); ++it) {
        if (it->info == &info) {
            return &*it;
        }
    }
    return nullptr;
}

// Makes the metatable and member tables of a waiting type, filling the global table scripts already see.
template <class Visit>
void for_each_member(const PendingType& type, Visit visit) {
    // By index: pushing a member may run a finaliser that registers more members of the type.
    for (std::size_t i = 0; i < type.shared; ++i) {
        visit(type.info->members[i]);
    }
    for (const MemberEntry& member : type.own) {
        visit(member);
    }
}

void build(lua_State* L, PendingType& type) {
    const int top = lua_gettop(L);
    int counts[5] = {};
    for_each_member(type, [&counts](const MemberEntry& member) { ++counts[member.slot]; });
    if (type.methodsRef == LUA_NOREF) {
        // Used before its global was read: the global gets the table now, unless a script took the name.
        lua_createtable(L, 0, counts[methods]);
        if (drop_lazy_global(L, type.info)) {
            lua_pushvalue(L, -1);
            set_global_raw(L, type.info->name.c_str());
        }
    } else {
        lua_rawgeti(L, LUA_REGISTRYINDEX, type.methodsRef);
        luaL_unref(L, LUA_REGISTRYINDEX, type.methodsRef);
    }
    const int methodTable = lua_gettop(L);
    lua_pushnil(L);
    lua_setmetatable(L, methodTable);
    lua_pushnil(L);
    lua_rawsetp(L, methodTable, &kTypeKey);
    lua_createtable(L, 0, counts[getters]);
    lua_createtable(L, 0, counts[setters]);

    lua_createtable(L, 4, 8 + counts[meta]);
    const int mt = lua_gettop(L);
    const char* name = type.info->name.c_str();
    lua_pushstring(L, name);
    lua_setfield(L, mt, "__name");
    lua_pushstring(L, name);
    lua_setfield(L, mt, "__metatable"); // scripts cannot reach or replace the metamethods
    lua_pushlightuserdata(L, type.info);
    lua_rawsetp(L, mt, &kTypeKey);
    for (int slot = methods; slot <= setters; ++slot) {
        lua_pushvalue(L, methodTable + slot - methods);
        lua_rawseti(L, mt, slot);
    }
    lua_pushvalue(L, methodTable);
    lua_pushvalue(L, methodTable + 1);
    lua_pushlightuserdata(L, type.info);
    lua_pushvalue(L, mt);
    lua_pushcclosure(L, index_meta, 4);
    lua_setfield(L, mt, "__index");
    lua_pushvalue(L, methodTable + 2);
    lua_pushlightuserdata(L, type.info);
    lua_pushcclosure(L, newindex_meta, 2);
    lua_setfield(L, mt, "__newindex");
    if (type.gc) {
        lua_pushcfunction(L, type.gc);
        lua_setfield(L, mt, "__gc");
    }
    lua_pushcfunction(L, type.eq);
    lua_setfield(L, mt, "__eq");

    for_each_member(type, [L, mt, methodTable](const MemberEntry& member) {
        member.function.push(L);
        if (member.slot == fallback) {
            lua_rawseti(L, mt, fallback);
        } else {
            lua_setfield(L, member.slot == meta ? mt : methodTable + member.slot - methods, member.name.c_str());
        }
    });
    lua_pushvalue(L, mt);
    lua_rawsetp(L, LUA_REGISTRYINDEX, type.info);
    lua_settop(L, top);
}

// Builds the type when it waits in this state; false when it does not.
bool build_pending(lua_State* L, const TypeInfo& info) {
    StateCore* core = core_of(L);
    PendingType* found = core ? find_pending(*core, info) : nullptr;
    if (!found) {
        return false;
    }
    // Taken out first: pushing members may run the collector, and a finaliser may reach the type again.
    PendingType type = std::move(*found);
    core->pending.erase(core->pending.begin() + (found - core->pending.data()));
    build(L, type);
    return true;
}

// __index and __pairs of a waiting type's global table: build the type, then answer from the table.
int lazy_index(lua_State* L) {
    lua_settop(L, 2);
    lua_rawgetp(L, 1, &kTypeKey);
    if (const auto* info = static_cast<const TypeInfo*>(lua_touserdata(L, -1))) {
        build_pending(L, *info);
    }
    lua_settop(L, 2);
    lua_rawget(L, 1);
    return 1;
}

int lazy_pairs(lua_State* L) {
    lua_rawgetp(L, 1, &kTypeKey);
    if (const auto* info = static_cast<const TypeInfo*>(lua_touserdata(L, -1))) {
        build_pending(L, *info);
    }
    lua_pushcfunction(L, raw_next);
    lua_pushvalue(L, 1);
    lua_pushnil(L);
    return 3;
}

const char kLazyKey = 0; // registry: the metatable shared by the global tables of waiting types

void push_lazy_metatable(lua_State* L) {
    if (lua_rawgetp(L, LUA_REGISTRYINDEX, &kLazyKey) == LUA_TTABLE) {
        return;
    }
    lua_pop(L, 1);
    lua_createtable(L, 0, 3);
    lua_pushcfunction(L, lazy_index);
    lua_setfield(L, -2, "__index");
    lua_pushcfunction(L, lazy_pairs);
    lua_setfield(L, -2, "__pairs");
    lua_pushboolean(L, 0);
    lua_setfield(L, -2, "__metatable");
    lua_pushvalue(L, -1);
    lua_rawsetp(L, LUA_REGISTRYINDEX, &kLazyKey);
}


// The global table of a waiting type, made when a script first reads it: indexing or listing it builds the
// type (scripts may keep the table in a local before that).
void make_type_table(lua_State* L, const LazyGlobal& global) {
    auto* info = static_cast<TypeInfo*>(const_cast<void*>(global.data));
    StateCore* core = core_of(L);
    if (!core || !find_pending(*core, *info)) {
        if (push_metatable_built(L, *info)) {
            lua_rawgeti(L, -1, methods);
            lua_remove(L, -2);
        } else {
            lua_pushnil(L);
        }
        return;
    }
    lua_createtable(L, 0, 1);
    push_lazy_metatable(L);
    lua_setmetatable(L, -2);
    lua_pushlightuserdata(L, info);
    lua_rawsetp(L, -2, &kTypeKey);
    lua_pushvalue(L, -1);
    const int methodsRef = luaL_ref(L, LUA_REGISTRYINDEX);
    // Found again: taking the reference may have run a finaliser that changed the list.
    if (PendingType* pending = find_pending(*core, *info)) {
        pending->methodsRef = methodsRef;
    } else {
        luaL_unref(L, LUA_REGISTRYINDEX, methodsRef);
    }
}

const TypeInfo* box_type(lua_State* L, int index) {
    if (lua_type(L, index) != LUA_TUSERDATA || !lua_getmetatable(L, index)) {
        return nullptr;
    }
    lua_rawgetp(L, -1, &kTypeKey);
    const auto* type = static_cast<const TypeInfo*>(lua_touserdata(L, -1));
    lua_pop(L, 2);
    return type;
}

} // namespace

const Box* as_box(lua_State* L, int index) {
    return box_type(L, index) ? static_cast<const Box*>(lua_touserdata(L, index)) : nullptr;
}

Lookup find_object(lua_State* L, int index, const TypeInfo& want, void*& object) {
    const TypeInfo* type = box_type(L, index);
    if (!type) {
        return Lookup::not_object;
    }
    const auto* box = static_cast<const Box*>(lua_touserdata(L, index));
    // Checked before any cast: a cast through a virtual base would read the freed object.
    if (box->kind == BoxKind::weak && static_cast<const WeakBox*>(box)->life.expired()) {
        return Lookup::dead;
    }
    object = type == &want ? box->object : upcast(*type, box->object, want);
    return object ? Lookup::ok : Lookup::wrong_type;
}

void* check_object(lua_State* L, int index, const TypeInfo& want) {
    void* object = nullptr;
    switch (find_object(L, index, want, object)) {
    case Lookup::ok:
        return object;
    case Lookup::dead:
        raise_dead(L);
    default:
        raise_type_error(L, index, want.name.empty() ? "object" : want.name.c_str());
    }
}

bool is_object(lua_State* L, int index, const TypeInfo& want) {
    void* object = nullptr;
    return find_object(L, index, want, object) == Lookup::ok;
}

bool push_metatable(lua_State* L, const TypeInfo& info) {
    if (lua_rawgetp(L, LUA_REGISTRYINDEX, &info) == LUA_TTABLE) {
        return true;
    }
    lua_pop(L, 1);
    if (build_pending(L, info)) {
        lua_rawgetp(L, LUA_REGISTRYINDEX, &info);
        return true;
    }
    return false;
}

void* new_box(lua_State* L, const TypeInfo& info, std::size_t size) {
    if (!push_metatable(L, info)) {
        lua_pushnil(L);
        return nullptr;
    }
    return lua_newuserdata(L, size);
}

void finish_box(lua_State* L) {
    lua_insert(L, -2);
    lua_setmetatable(L, -2);
}

void push_ref(lua_State* L, const TypeInfo& info, void* object) {
    if (void* memory = new_box(L, info, sizeof(Box))) {
        new (memory) Box{object, BoxKind::ref};
        finish_box(L);
    }
}

void push_weak(lua_State* L, const TypeInfo& info, void* object, std::weak_ptr<const void> life) {
    if (void* memory = new_box(L, info, sizeof(WeakBox))) {
        new (memory) WeakBox(object, std::move(life));
        finish_box(L);
    }
}

void raise_type_error(lua_State* L, int index, const char* expected) {
    const char* got = nullptr;
    if (luaL_getmetafield(L, index, "__name") == LUA_TSTRING) {
        got = lua_tostring(L, -1);
    } else if (lua_type(L, index) == LUA_TLIGHTUSERDATA) {
        got = "light userdata";
    } else {
        got = luaL_typename(L, index);
    }
    luaL_argerror(L, index, lua_pushfstring(L, "%s expected, got %s", expected, got));
    __builtin_unreachable();
}

void raise_dead(lua_State* L) {
    luaL_error(L, "object no longer exists");
    __builtin_unreachable();
}

void create_usertype(lua_State* L, TypeInfo& info, const char* name, lua_CFunction gc, lua_CFunction eq) {
    if (info.name != name) {
        info.name = name;
    }
    const int top = lua_gettop(L);
    if (push_metatable_built(L, info)) {
        // Built before in this state: keep its members, point the global at them again.
        lua_rawgeti(L, -1, methods);
        set_global_raw(L, name);
        lua_settop(L, top);
        return;
    }
    StateCore* core = core_of(L);
    if (!core) {
        return;
    }
    if (const PendingType* pending = find_pending(*core, info)) {
        if (pending->methodsRef != LUA_NOREF) {
            lua_rawgeti(L, LUA_REGISTRYINDEX, pending->methodsRef);
            set_global_raw(L, name);
        } else {
            add_lazy_global(L, {name, make_type_table, &info});
        }
        return;
    }
    if (core->pending.empty()) {
        core->pending.reserve(g_typeCountHint);
    }
    core->pending.push_back(PendingType{&info, gc, eq, LUA_NOREF, 0, {}});
    g_typeCountHint = std::max(g_typeCountHint, core->pending.size());
    // The global table is made when a script first reads it, or when the type is first used.
    add_lazy_global(L, {name, make_type_table, &info});
}

namespace {

// Counts the member as the next one of the process-wide list when it is, or extends the list with it when
// this state is the first to go that far; otherwise the state keeps it as its own.
void add_pending_member(TypeInfo& info, PendingType& pending, Slot slot, const char* name, Deferred&& function) {
    if (pending.own.empty() && function.reusable()) {
        if (pending.shared == info.members.size()) {
            info.members.push_back({slot, name, std::move(function)});
            ++pending.shared;
            return;
        }
        const MemberEntry& next = info.members[pending.shared];
        if (next.slot == slot && std::strcmp(next.name.c_str(), name) == 0 && next.function.same(function)) {
            ++pending.shared;
            return;
        }
    }
    pending.own.push_back({slot, name, std::move(function)});
}

} // namespace

void add_member(lua_State* L, TypeInfo& info, Slot slot, const char* name, Deferred&& function) {
    if (StateCore* core = core_of(L)) {
        if (PendingType* pending = find_pending(*core, info)) {
            add_pending_member(info, *pending, slot, name, std::move(function));
            return;
        }
    }
    const int top = lua_gettop(L);
    if (push_metatable_built(L, info)) {
        if (slot == fallback) {
            function.push(L);
            lua_rawseti(L, -2, fallback);
        } else {
            if (slot != meta) {
                lua_rawgeti(L, -1, slot);
            }
            function.push(L);
            lua_setfield(L, -2, name);
        }
    }
    lua_settop(L, top);
}

void add_base(TypeInfo& info, const TypeInfo& base, void* (*upcast)(void*)) {
    for (const TypeInfo::Base& known : info.bases) {
        if (known.type == &base) {
            return;
        }
    }
    info.bases.push_back({&base, upcast});
}

} // namespace glue::detail
