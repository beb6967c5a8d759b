// PatternLibrary: string.find, string.match, string.gmatch and string.gsub with Lua's own pattern language,
// matched by a loop that asks the watchdog now and then whether the call is being stopped. Lua's own versions
// run in C, where the watchdog's hook never comes, so one pattern could hold the game for good.
#pragma once

#include <lua.hpp>

namespace glue {

class PatternLibrary {
public:
    // Replaces the four functions in the string table of a state whose string library is open (methods of
    // strings go through that table too).
    static void install(lua_State* L);
};

} // namespace glue
