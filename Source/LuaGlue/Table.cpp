// Table: raw reads and the length of a held table.
#include "LuaGlue/Table.h"

namespace glue {

// Reads a held table raw, leaving its state's stack as it was. Each accessor starts with
// _push_self, and a null from it becomes an empty Value or a zero length. Otherwise the accessor
// takes its result before popping what was pushed.
lua_State* Table::_push_self() const {
    lua_State* L = state();
    if (!L) {
        return nullptr;
    }
    push(L);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return nullptr;
    }
    return L;
}

Value Table::get(std::string_view key) const {
    lua_State* L = _push_self();
    if (!L) {
        return {};
    }
    lua_pushlstring(L, key.data(), key.size());
    lua_rawget(L, -2);
    Value value(L, -1);
    // Drops the value and the table below it.
    lua_pop(L, 2);
    return value;
}

Value Table::get(lua_Integer index) const {
    lua_State* L = _push_self();
    if (!L) {
        return {};
    }
    lua_rawgeti(L, -1, index);
    Value value(L, -1);
    lua_pop(L, 2);
    return value;
}

std::size_t Table::size() const {
    lua_State* L = _push_self();
    if (!L) {
        return 0;
    }
    const std::size_t length = lua_rawlen(L, -1);
    lua_pop(L, 1);
    return length;
}

} // namespace glue
