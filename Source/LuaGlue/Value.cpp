// Value: type queries of a held value.
#include "LuaGlue/Value.h"

namespace glue {

Type Value::type() const {
    lua_State* L = state();
    if (!L) {
        return Type::nil;
    }
    detail::StackGuard guard(L);
    push(L);
    return static_cast<Type>(lua_type(L, -1));
}

bool Value::is_integer() const {
    lua_State* L = state();
    if (!L) {
        return false;
    }
    detail::StackGuard guard(L);
    push(L);
    return lua_isinteger(L, -1);
}

} // namespace glue
