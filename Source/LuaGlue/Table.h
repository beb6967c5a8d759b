// Table: a Lua table held from C++. Reads and writes are raw (no metamethods run), so they never raise.
#pragma once

#include "LuaGlue/Binding.h"
#include "LuaGlue/Reference.h"
#include "LuaGlue/Stack.h"
#include "LuaGlue/Value.h"

#include <lua.hpp>

#include <cstddef>
#include <string_view>
#include <utility>

namespace glue {

class Table : public Reference {
public:
    using Reference::Reference;

    Value get(std::string_view key) const;
    Value get(lua_Integer index) const;
    template <class V>
    Table& set(std::string_view key, const V& value);
    template <class V>
    Table& set(lua_Integer index, const V& value);
    // A bound C++ function as a field (a plain function: no object argument).
    template <class F>
    Table& func(std::string_view name, F&& function);

    // Calls visit(const Value& key, const Value& value) for every field, in Lua's order. The visit may change
    // existing fields but must not add new ones.
    template <class F>
    void for_each(F&& visit) const;
    std::size_t size() const; // the raw length of the sequence part

    static bool accepts(lua_State* L, int index) { return lua_istable(L, index); }
    static const char* kind_name() { return "table"; }

private:
    // Pushes the table onto its own state and returns that state; null (nothing pushed) when the state is
    // closed or the value is no table.
    lua_State* _push_self() const;
    template <class K, class V>
    Table& _set(const K& key, const V& value);
};

template <class K, class V>
Table& Table::_set(const K& key, const V& value) {
    if (lua_State* L = _push_self()) {
        glue::push(L, key);
        glue::push(L, value);
        lua_rawset(L, -3);
        lua_pop(L, 1);
    }
    return *this;
}

template <class V>
Table& Table::set(std::string_view key, const V& value) {
    return _set(key, value);
}

template <class V>
Table& Table::set(lua_Integer index, const V& value) {
    return _set(index, value);
}

template <class F>
Table& Table::func(std::string_view name, F&& function) {
    if (lua_State* L = _push_self()) {
        glue::push(L, name);
        push_function(L, std::forward<F>(function));
        lua_rawset(L, -3);
        lua_pop(L, 1);
    }
    return *this;
}

template <class F>
void Table::for_each(F&& visit) const {
    lua_State* L = state();
    if (!L) {
        return;
    }
    detail::StackGuard guard(L); // also when visit throws
    if (!_push_self()) {
        return;
    }
    const int table = lua_gettop(L);
    lua_pushnil(L);
    while (lua_next(L, table)) {
        const Value key(L, -2);
        const Value value(L, -1);
        lua_pop(L, 1);
        visit(key, value);
    }
}

} // namespace glue
