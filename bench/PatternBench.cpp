// The string library's pattern functions as scripts get them (matched in a loop the watchdog can stop) against
// Lua's own, in one run: the same chunk of find, match, gmatch and gsub over a text of 1000 words, in a state
// of each kind. Both sides are checked to give the same results before the ratio is printed.
#include "LuaGlue/Glue.h"

#include "RatioReporter.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <cstdio>
#include <string>

namespace {

// Builds the text once, then `work()` does the same matching each call and returns a digest of the results.
const char* const kSetup = R"(
local words = {}
for i = 1, 1000 do words[i] = (i % 7 == 0 and 'key' .. i .. '=' .. (i * 3)) or ('word' .. i) end
TEXT = table.concat(words, ' ')
function work()
  local n = 0
  for k, v in TEXT:gmatch('(%a+%d+)=(%d+)') do n = n + #k + tonumber(v) end
  local replaced, count = TEXT:gsub('%f[%w]word(%d)', 'w%1')
  n = n + count + #replaced
  local at = 1
  while true do
    local s, e = TEXT:find('key%d+', at)
    if not s then break end
    n = n + s
    at = e + 1
  end
  n = n + #(TEXT:match('^(.-)%s') or '') + (TEXT:find('word999', 1, true) or 0)
  return n
end
)";

lua_Integer run_work(lua_State* L) {
    lua_getglobal(L, "work");
    lua_call(L, 0, 1);
    const lua_Integer digest = lua_tointeger(L, -1);
    lua_pop(L, 1);
    return digest;
}

// Lua's own libraries, nothing replaced.
struct OwnState {
    OwnState() : L(luaL_newstate()) {
        luaL_openlibs(L);
        if (luaL_dostring(L, kSetup) != LUA_OK) {
            std::printf("setup: %s\n", lua_tostring(L, -1));
        }
    }
    ~OwnState() { lua_close(L); }
    lua_State* L;
};

// The state scripts get: the pattern functions replaced.
struct OurState {
    OurState() : lua(glue::Lib::base | glue::Lib::string | glue::Lib::table) { lua.run(kSetup); }
    glue::State lua;
};

lua_Integer g_ownDigest = 0;
lua_Integer g_ourDigest = -1;

void BM_LuasOwnPatterns(benchmark::State& state) {
    const OwnState own;
    g_ownDigest = run_work(own.L);
    for (auto _ : state) {
        benchmark::DoNotOptimize(run_work(own.L));
    }
}

void BM_ScriptPatterns(benchmark::State& state) {
    const OurState ours;
    g_ourDigest = run_work(ours.lua.raw());
    for (auto _ : state) {
        benchmark::DoNotOptimize(run_work(ours.lua.raw()));
    }
}

} // namespace

BENCHMARK(BM_LuasOwnPatterns)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScriptPatterns)->Unit(benchmark::kMicrosecond);

void print_goals(const RatioReporter& r) {
    if (g_ownDigest != g_ourDigest) {
        std::printf("the two sides differ: %lld against %lld\n", static_cast<long long>(g_ourDigest),
                    static_cast<long long>(g_ownDigest));
        print_goal("pattern functions against Lua's own", 0.0, 1.3);
        return;
    }
    print_goal("pattern functions against Lua's own", r.ratio("BM_ScriptPatterns", "BM_LuasOwnPatterns"), 1.3);
}

int main(int argc, char** argv) { return run_with_ratios(argc, argv, print_goals); }
