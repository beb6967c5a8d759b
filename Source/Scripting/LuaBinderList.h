// LuaBinderList: the binders of every scriptable class, in the order their source files appended them. Filled by
// static initialisers (get_lua_binders is a function-local static, so it exists before its first append). The
// Lua environment watches it: a binder appended after the global state was built is applied to it at once.
#pragma once

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace glue {
class State;
}

// Binds one class (or table) into a Lua state.
using LuaBinder = void (*)(glue::State&);

class LuaBinderList {
public:
    using Binders = std::vector<LuaBinder>;

    // Appends and tells the watcher, when there is one.
    void push_back(LuaBinder binder);
    Binders::const_iterator begin() const { return m_binders.begin(); }
    Binders::const_iterator end() const { return m_binders.end(); }
    std::size_t size() const { return m_binders.size(); }

    // The one watcher of later appends (the environment, once its global state is built).
    void set_on_append(std::function<void(LuaBinder)> onAppend) { m_onAppend = std::move(onAppend); }

private:
    Binders m_binders;
    std::function<void(LuaBinder)> m_onAppend;
};

LuaBinderList& get_lua_binders();

// For a file-scope initialiser: `static const bool s_bound = append_lua_binder(&Sprite::register_types);`
bool append_lua_binder(LuaBinder binder);
