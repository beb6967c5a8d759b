/*
 * Keeps the binders in the order they were appended and hands each new one to the watcher, if set.
 */
#include "Scripting/LuaBinderList.h"

void LuaBinderList::push_back(LuaBinder binder) {
    m_binders.push_back(binder);
    if (m_onAppend) {
        m_onAppend(binder);
    }
}

LuaBinderList& get_lua_binders() {
    static LuaBinderList binders;
    return binders;
}

bool append_lua_binder(LuaBinder binder) {
    get_lua_binders().push_back(binder);
    return true;
}
