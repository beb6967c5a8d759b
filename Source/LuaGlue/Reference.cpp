// Reference: registry references that know whether their state is still open.
#include "LuaGlue/Reference.h"

#include <utility>

namespace glue {

namespace {

// Copies a plain value from the top of `from` onto `to`, nil for anything that cannot leave its state.
void transfer(lua_State* from, lua_State* to) {
    switch (lua_type(from, -1)) {
    case LUA_TBOOLEAN:
        lua_pushboolean(to, lua_toboolean(from, -1));
        break;
    case LUA_TNUMBER:
        // Tested first to keep the integer subtype: as a double, 9007199254740993 would become
        // 9007199254740992.
        if (lua_isinteger(from, -1)) {
            lua_pushinteger(to, lua_tointeger(from, -1));
        } else {
            lua_pushnumber(to, lua_tonumber(from, -1));
        }
        break;
    case LUA_TSTRING: {
        std::size_t length = 0;
        const char* text = lua_tolstring(from, -1, &length);
        lua_pushlstring(to, text, length);
        break;
    }
    default:
        lua_pushnil(to);
    }
}

} // namespace

Reference::Reference(lua_State* L, int index) {
    detail::StateCore* core = detail::core_of(L);
    if (!core) {
        return;
    }
    // Keeps the main thread rather than L, which may be a coroutine that is collected while the
    // reference lives.
    m_L = core->L;
    m_core = core->weak_from_this();
    if (!lua_isnoneornil(L, index)) { // nil needs no registry slot
        lua_pushvalue(L, index);
        m_ref = luaL_ref(L, LUA_REGISTRYINDEX);
    }
}

Reference::Reference(const Reference& other) : m_L(other.m_L), m_core(other.m_core) {
    // Each copy takes its own registry slot, so releasing one leaves the other valid. A copy made
    // after the state closed stays at LUA_REFNIL.
    if (alive() && other.m_ref != LUA_REFNIL) {
        lua_rawgeti(m_L, LUA_REGISTRYINDEX, other.m_ref);
        m_ref = luaL_ref(m_L, LUA_REGISTRYINDEX);
    }
}

Reference& Reference::operator=(const Reference& other) {
    if (this != &other) {
        Reference copy(other);
        *this = std::move(copy);
    }
    return *this;
}

// The source gives up both its slot and its m_core, so it no longer counts as alive and its
// destructor releases nothing.
Reference::Reference(Reference&& other) noexcept
    : m_L(other.m_L), m_ref(std::exchange(other.m_ref, LUA_REFNIL)), m_core(std::move(other.m_core)) {}

Reference& Reference::operator=(Reference&& other) noexcept {
    if (this != &other) {
        // Has to come before the assignments: the old slot can only be freed through the old m_L
        // and m_core.
        _release();
        m_L = other.m_L;
        m_ref = std::exchange(other.m_ref, LUA_REFNIL);
        m_core = std::move(other.m_core);
    }
    return *this;
}

Reference::~Reference() {
    _release();
}

void Reference::push(lua_State* L) const {
    if (!alive()) {
        lua_pushnil(L);
        return;
    }
    const detail::StateCore* core = detail::core_of(L);
    if (core && core->L == m_L) {
        _push_own(L); // threads of one state share its registry
        return;
    }
    // The value passes over the owning state's stack, which the pop restores; transfer pushes
    // exactly one value onto L, nil included.
    lua_rawgeti(m_L, LUA_REGISTRYINDEX, m_ref);
    transfer(m_L, L);
    lua_pop(m_L, 1);
}

void Reference::_release() {
    // Once the state is closed its registry is gone and there is no slot to free. For a nil
    // reference luaL_unref ignores LUA_REFNIL.
    if (alive()) {
        luaL_unref(m_L, LUA_REGISTRYINDEX, m_ref);
    }
    m_ref = LUA_REFNIL;
}

} // namespace glue
