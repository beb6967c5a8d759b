// PatternLibrary: the four pattern functions give what Lua's own give, errors included, and a match that
// would run for ages is stopped by the watchdog.
#include "GlueTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

using glue_test::eval;

namespace {

// Every call of `calls` is made with the function and its results (or its error) written out, one per line.
const char* const kRunCases = R"(
local function show(...)
  local out = {}
  for i = 1, select('#', ...) do out[#out + 1] = tostring((select(i, ...))) end
  return table.concat(out, ',')
end
local calls = {
  {'find', 'hello world', 'o w'}, {'find', 'hello', 'l+'}, {'find', 'hello', 'xyz'}, {'find', 'a.b', '.', 1, true},
  {'find', 'hello', 'l', -2}, {'find', 'hello', '', 10}, {'find', 'hello', '', 6}, {'find', 'hello', 'h', -100},
  {'find', 'abc', '^b'}, {'find', 'abc', '^a'}, {'find', 'a\0b', '\0'}, {'find', 'key = value', '(%w+)%s*=%s*(%w+)'},
  {'match', 'hello 123 world', '%d+'}, {'match', '  trim  ', '^%s*(.-)%s*$'}, {'match', 'abc', '()b()'},
  {'match', 'THE (quick) fox', '%((%a+)%)'}, {'match', 'f(a(b)c)d', '%b()'}, {'match', 'THE (quick) fox', '%f[%a]%a+'},
  {'match', 'x = "a" .. "b"', '(["\'])(.-)%1'}, {'match', '[]x', '[]]'}, {'match', 'a-b', '[a%-]+'},
  {'match', 'a1_B', '[%w_]+'}, {'match', 'abc', '[^a]+'}, {'match', 'aaa', 'a-b'}, {'match', 'aaab', 'a-b'},
  {'match', 'aaa', 'a?a?a?a'}, {'match', 'xyz', '.-$'}, {'match', 'end$', 'd$'}, {'match', 'a$b', 'a$b'},
  {'match', '0x1F', '^0[xX](%x+)$'}, {'match', 'AbC', '%u%l%u'}, {'match', 'tab\there', '%c'},
  {'match', 'ab', '%z'}, {'match', 'word', '%f[%w]%w+%f[%W]'}, {'match', 'a,b', '%p'}, {'match', 'aXb', '%U+'},
  {'gmatch', 'one two  three', '%a+'}, {'gmatch', 'k1=v1, k2=v2', '(%w+)=(%w+)'}, {'gmatch', 'abc', ''},
  {'gmatch', 'abc', '()'}, {'gmatch', 'a,b,,c', '([^,]*)'}, {'gmatch', '^a^a', '^a'},
  {'gsub', 'hello world', 'o', '0'}, {'gsub', 'hello world', '(%w+)', '<%1>'}, {'gsub', 'abc', '', '-'},
  {'gsub', 'hello', 'l', '%%'}, {'gsub', 'hello world', '%w+', '%0 %0', 1}, {'gsub', 'abc', '^a', 'X'},
  {'gsub', '$name is $age', '%$(%w+)', {name = 'Ann', age = 7}}, {'gsub', 'a b c', '%a', {a = false}},
  {'gsub', 'abc', '%w', function(c) return c:upper() .. '.' end}, {'gsub', 'abc', '()', '%1'},
  {'gsub', 'x', 'x', function() end}, {'gsub', 'abc', 'b*', '-'}, {'gsub', '', '', 'e'},
  -- errors, message for message
  {'find', 'a', '%'}, {'find', 'a', '[a'}, {'match', 'a', '(a'}, {'match', 'a', 'a)'}, {'match', 'a', '%1'},
  {'match', 'a', '%b'}, {'match', 'a', '%fa'}, {'gsub', 'a', 'a', '%2'}, {'gsub', 'a', 'a', '%x'},
  {'gsub', 'a', 'a', true}, {'gsub', 'a', 'a', function() return {} end}, {'find', 'a', string.rep('(', 40)},
  {'match', string.rep('a', 300), string.rep('a?', 300) .. string.rep('a', 300)}, {'find', {}, 'a'},
}
local lines = {}
for _, c in ipairs(calls) do
  local name = table.remove(c, 1)
  local ok, text
  if name == 'gmatch' then
    ok, text = pcall(function()
      local all = {}
      for a, b in string.gmatch(c[1], c[2]) do all[#all + 1] = show(a, b) end
      return table.concat(all, ';')
    end)
  else
    ok, text = pcall(function() return show(string[name](table.unpack(c))) end)
  end
  lines[#lines + 1] = name .. ': ' .. (ok and text or ('error ' .. tostring(text)))
end
__lines = table.concat(lines, '\n')
)";

// Runs the case script in the given state and hands back the text it left in the global __lines. A
// failed run is recorded as a test failure but does not end the test, and a missing global reads
// as an empty string, so the caller can go on to compare.
std::string run_cases(glue::State& lua) {
    const glue::Result result = lua.run(kRunCases);
    EXPECT_TRUE(result.ok()) << result.text();
    return lua.get("__lines").to<std::string>().value_or("");
}

} // namespace

// The same script runs in two states, one with the glue's string library and one with Lua's, and
// the two texts must match to the last character. No result is written down by hand except the few
// lines searched for below.
TEST(PatternLibrary, GivesWhatLuasOwnFunctionsGive) {
    glue::State ours(glue::Lib::base | glue::Lib::string | glue::Lib::table);
    glue::State own(glue::Lib::none);
    luaL_openlibs(own.raw()); // Lua's own pattern functions, nothing replaced
    // The two states must show different functions under string.find. If both held the same one,
    // the comparison would only set Lua against itself and pass whatever the glue does.
    ASSERT_NE(eval(ours, "string.find"), eval(own, "string.find"));
    const std::string expected = run_cases(own);
    const std::string got = run_cases(ours);
    // A few lines read by hand, so that a table that went wrong as a whole shows.
    for (const char* line : {"find: 5,7", "match: trim", "gsub: Ann is 7,2", "gmatch: k1,v1;k2,v2",
                             "gsub: -a-c-,3", "pattern too complex"}) {
        // The reference text is searched, since the last check ties the other text to it. Take
        // gsub('abc', 'b*', '-'): it replaces the empty match before a, then b itself, then the
        // empty match at the end, while the empty spot right after b does not count again, which
        // gives -a-c- and 3.
        EXPECT_NE(expected.find(line), std::string::npos) << line << " in\n" << expected;
    }
    EXPECT_EQ(got, expected);
}

TEST(PatternLibrary, AMatchWithoutEndIsStopped) {
    using namespace std::chrono_literals;
    // The first four subjects hold no b, so each pattern fails only after its six repeats have
    // tried every way to share out 5000 letters, a number that grows with the sixth power. The
    // plain search has no repeats to retry, but comparing at each of some 4.9 million starts can
    // take up to 100000 steps before the b fails.
    const char* const cases[] = {
        "string.find(('a'):rep(5000), ('.-'):rep(6) .. 'b')",
        "('a'):rep(5000):match(('a*'):rep(6) .. 'b')",
        "for _ in ('a'):rep(5000):gmatch(('.-'):rep(6) .. 'b') do end",
        "string.gsub(('a'):rep(5000), ('.-'):rep(6) .. 'b', '')",
        "string.find(('a'):rep(5000000), ('a'):rep(100000) .. 'b', 1, true)",
    };
    // The limit is set on the class and not on a state, so it is kept here and put back at the end
    // for the tests that follow.
    const auto previous = glue::Watchdog::get_limit();
    glue::Watchdog::set_limit(200ms);
    glue::State lua(glue::Lib::base | glue::Lib::string);
    for (const char* code : cases) {
        SCOPED_TRACE(code);
        const glue::Result result = lua.run(code);
        ASSERT_TRUE(result.failed());
        // The text tells a stop by the watchdog from an ordinary pattern error, such as a pattern
        // that is too complex, which would count as failed too.
        EXPECT_NE(result.message.find("script stopped"), std::string::npos) << result.message;
        // The stopped state must still run scripts, because the next case uses it again.
        EXPECT_EQ(glue_test::eval(lua, "('abc'):find('b')"), "2");
    }
    glue::Watchdog::set_limit(previous);
}
