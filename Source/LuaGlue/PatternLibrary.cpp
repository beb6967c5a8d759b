// PatternLibrary: the matcher follows Lua 5.3's pattern rules and messages; every step counts, and every few
// thousand steps the watchdog is asked whether the running call is past its limit.
#include "LuaGlue/PatternLibrary.h"

#include "LuaGlue/Watchdog.h"

#include <cctype>
#include <cstddef>
#include <cstring>

namespace glue {

namespace {

constexpr int kMaxCaptures = 32;
constexpr int kMaxRecursion = 200; // as Lua's: "pattern too complex" past it
// The step counter is unsigned and may wrap; since this is a power of two, the looks stay evenly
// spaced when it does.
constexpr unsigned kStepsPerLook = 4096;
// Both markers are negative so they can share the len field with real capture lengths, which are
// zero or more.
constexpr std::ptrdiff_t kUnfinished = -1;
constexpr std::ptrdiff_t kPosition = -2;
constexpr char kEscape = '%';
// The closing ')' and ']' are not listed, so a find whose pattern holds only those and ordinary
// characters is done as a plain search.
constexpr const char* kSpecials = "^$*+?.([%-";

// The state of one search. The pointers are borrowed from Lua strings, so those strings must stay
// reachable, on the stack or as upvalues, for as long as the state is used.
struct MatchState {
    const char* srcInit;
    const char* srcEnd;
    const char* patternEnd;
    lua_State* L;
    int depthLeft;
    // Captures opened so far on the current path, closed ones included. Entries at or above this
    // index are stale and must not be read.
    int level;
    unsigned steps;
    struct {
        const char* init;
        std::ptrdiff_t len;
    } capture[kMaxCaptures];
};

// Leaves level and depthLeft unset, so restart must run before each match. The step count is
// cleared only here, so many short attempts over one text still add up to a look at the watchdog.
void prepare(MatchState& ms, lua_State* L, const char* s, std::size_t ls, const char* p, std::size_t lp) {
    ms.L = L;
    ms.srcInit = s;
    ms.srcEnd = s + ls;
    ms.patternEnd = p + lp;
    ms.steps = 0;
}

void restart(MatchState& ms) {
    ms.level = 0;
    ms.depthLeft = kMaxRecursion;
}

void step(MatchState& ms) {
    if (++ms.steps % kStepsPerLook == 0 && Watchdog::is_stopping()) {
        Watchdog::raise_stopped(ms.L);
    }
}

// Turns the digit of a back reference into an index: '1' gives 0, and '0' gives -1, which is
// refused. A capture that is still open is refused too, as it has no length yet.
int check_capture(MatchState& ms, int l) {
    l -= '1';
    if (l < 0 || l >= ms.level || ms.capture[l].len == kUnfinished) {
        return luaL_error(ms.L, "invalid capture index %%%d", l + 1);
    }
    return l;
}

// Searches from the newest capture down, because a ')' closes the innermost one still open: in
// "((a)b)" the first ')' closes index 1 and the second index 0.
int capture_to_close(MatchState& ms) {
    for (int level = ms.level - 1; level >= 0; --level) {
        if (ms.capture[level].len == kUnfinished) {
            return level;
        }
    }
    return luaL_error(ms.L, "invalid pattern capture");
}

// Returns the position just past the single-character item at p, which is where a quantifier would
// stand. Reading at patternEnd is fine because Lua ends its strings with '\0'.
const char* class_end(MatchState& ms, const char* p) {
    switch (*p++) {
    case kEscape:
        if (p == ms.patternEnd) {
            luaL_error(ms.L, "malformed pattern (ends with '%%')");
        }
        return p + 1;
    case '[':
        if (*p == '^') {
            ++p;
        }
        // The body runs before the test, so a ']' placed first is an ordinary member: in "[]a]"
        // the set holds ']' and 'a', and the last ']' closes it.
        do { // look for a ']'
            if (p == ms.patternEnd) {
                luaL_error(ms.L, "malformed pattern (missing ']')");
            }
            if (*(p++) == kEscape && p < ms.patternEnd) {
                ++p; // skip escapes (e.g. '%]')
            }
        } while (*p != ']');
        return p + 1;
    default:
        return p;
    }
}

// An upper-case class letter inverts the result, so %D accepts what %d does not. A character that
// names no class stands for itself, which is how "%." matches a dot.
bool match_class(int c, int cl) {
    bool result = false;
    switch (std::tolower(cl)) {
    case 'a': result = std::isalpha(c); break;
    case 'c': result = std::iscntrl(c); break;
    case 'd': result = std::isdigit(c); break;
    case 'g': result = std::isgraph(c); break;
    case 'l': result = std::islower(c); break;
    case 'p': result = std::ispunct(c); break;
    case 's': result = std::isspace(c); break;
    case 'u': result = std::isupper(c); break;
    case 'w': result = std::isalnum(c); break;
    case 'x': result = std::isxdigit(c); break;
    case 'z': result = c == 0; break; // deprecated, still understood
    default: return cl == c;
    }
    return std::isupper(cl) ? !result : result;
}

// `p` is at the '[', `ec` at the closing ']'.
bool match_bracket_class(int c, const char* p, const char* ec) {
    bool sig = true;
    if (*(p + 1) == '^') {
        sig = false;
        ++p;
    }
    while (++p < ec) {
        if (*p == kEscape) {
            ++p;
            if (match_class(c, static_cast<unsigned char>(*p))) {
                // The range needs an upper end before the closing ']', so in "[a-]" the '-' is an
                // ordinary member. In "[a-z]" p moves on to 'z' and the lower end is read back at
                // p - 2.
                return sig;
            }
        } else if (*(p + 1) == '-' && p + 2 < ec) {
            p += 2;
            if (static_cast<unsigned char>(*(p - 2)) <= c && c <= static_cast<unsigned char>(*p)) {
                return sig;
            }
        } else if (static_cast<unsigned char>(*p) == c) {
            return sig;
        }
    }
    return !sig;
}

// The end of the text matches no item, not even '.', and this is what stops the loops of
// max_expand and min_expand.
bool single_match(const MatchState& ms, const char* s, const char* p, const char* ep) {
    if (s >= ms.srcEnd) {
        return false;
    }
    const int c = static_cast<unsigned char>(*s);
    switch (*p) {
    case '.': return true;
    case kEscape: return match_class(c, static_cast<unsigned char>(*(p + 1)));
    case '[': return match_bracket_class(c, p, ep - 1);
    default: return static_cast<unsigned char>(*p) == c;
    }
}

const char* match(MatchState& ms, const char* s, const char* p);

// Here p is at the two delimiters after "%b". For "%b()" on "(a(b)c)x" the depth goes 1, 2, 1, 0
// and the result points at 'x'.
const char* match_balance(MatchState& ms, const char* s, const char* p) {
    if (p >= ms.patternEnd - 1) {
        luaL_error(ms.L, "malformed pattern (missing arguments to '%%b')");
    }
    if (s >= ms.srcEnd || *s != *p) {
        return nullptr;
    }
    const char open = *p;
    const char close = *(p + 1);
    int depth = 1;
    while (++s < ms.srcEnd) {
        step(ms);
        // The closing delimiter is tested first so that equal delimiters work: with %b and two
        // quote marks, the second quote ends the match instead of nesting deeper.
        if (*s == close) {
            if (--depth == 0) {
                return s + 1;
            }
        } else if (*s == open) {
            ++depth;
        }
    }
    return nullptr;
}

// Counts the longest run, then gives back one character at a time until the rest of the pattern
// fits. For "a*ab" on "aab" the run is 2, the rest fails at 'b', and it fits once the run is 1.
const char* max_expand(MatchState& ms, const char* s, const char* p, const char* ep) {
    std::ptrdiff_t i = 0;
    while (single_match(ms, s + i, p, ep)) {
        step(ms);
        ++i;
    }
    for (; i >= 0; --i) { // try with the longest run first
        step(ms);
        if (const char* result = match(ms, s + i, ep + 1)) {
            return result;
        }
    }
    return nullptr;
}

// Tries the rest of the pattern before taking each further character, so the shortest run wins.
const char* min_expand(MatchState& ms, const char* s, const char* p, const char* ep) {
    for (;;) {
        step(ms);
        if (const char* result = match(ms, s, ep + 1)) {
            return result;
        }
        if (!single_match(ms, s, p, ep)) {
            return nullptr;
        }
        ++s;
    }
}

const char* start_capture(MatchState& ms, const char* s, const char* p, std::ptrdiff_t what) {
    if (ms.level >= kMaxCaptures) {
        luaL_error(ms.L, "too many captures");
    }
    ms.capture[ms.level].init = s;
    ms.capture[ms.level].len = what;
    // The level must rise before the rest is matched, as that rest contains the ')' and any back
    // reference to this capture.
    ++ms.level;
    const char* result = match(ms, s, p);
    if (!result) {
        --ms.level; // undo the capture
    }
    return result;
}

const char* end_capture(MatchState& ms, const char* s, const char* p) {
    const int l = capture_to_close(ms);
    ms.capture[l].len = s - ms.capture[l].init;
    const char* result = match(ms, s, p);
    if (!result) {
        // Opens the capture again, so that a caller which backtracks can close it at another
        // place.
        ms.capture[l].len = kUnfinished;
    }
    return result;
}

const char* match_capture(MatchState& ms, const char* s, int l) {
    l = check_capture(ms, l);
    const std::size_t len = static_cast<std::size_t>(ms.capture[l].len);
    // A position capture has a negative length that becomes huge as size_t, so a back reference to
    // one fails here before memcmp reads anything.
    if (static_cast<std::size_t>(ms.srcEnd - s) >= len && std::memcmp(ms.capture[l].init, s, len) == 0) {
        return s + len;
    }
    return nullptr;
}

// The item at `p` with its quantifier, when `s` matched the item's single character.
const char* match_quantified(MatchState& ms, const char* s, const char* p, const char* ep, bool& again) {
    // With `again` set, the returned pointer is where the loop in match goes on; otherwise it is
    // the final result for the whole rest of the pattern. An item without a quantifier takes the
    // default, also when ep is the end of the pattern.
    switch (*ep) {
    case '?':
        if (const char* result = match(ms, s + 1, ep + 1)) {
            return result;
        }
        again = true;
        return s; // go on after the '?' at the same place
    // The caller has already matched one character, so '+' expands from the next one and can never
    // give that first one back.
    case '+': return max_expand(ms, s + 1, p, ep);
    case '*': return max_expand(ms, s, p, ep);
    case '-': return min_expand(ms, s, p, ep);
    default: again = true; return s + 1;
    }
}

// Matches the pattern from p against the text at s and returns the end of the match, or null.
// Plain items advance in the loop; captures and quantifiers call back into match for all that
// follows them, so their answer is final and the loop is left.
const char* match(MatchState& ms, const char* s, const char* p) {
    // Counts nested calls, not characters: 200 may be open at once and the next one raises. Each
    // normal return gives its level back at the end, while a raised error leaves that to restart.
    if (ms.depthLeft-- == 0) {
        luaL_error(ms.L, "pattern too complex");
    }
    while (s && p != ms.patternEnd) {
        step(ms);
        if (*p == '(') {
            s = *(p + 1) == ')' ? start_capture(ms, s, p + 2, kPosition) : start_capture(ms, s, p + 1, kUnfinished);
            break;
        }
        if (*p == ')') {
            s = end_capture(ms, s, p + 1);
            break;
        }
        // Only a '$' that ends the pattern is an anchor; elsewhere it is matched as an ordinary
        // character.
        if (*p == '$' && p + 1 == ms.patternEnd) {
            s = s == ms.srcEnd ? s : nullptr;
            break;
        }
        if (*p == kEscape && *(p + 1) == 'b') {
            s = match_balance(ms, s, p + 2);
            // Steps over "%b" and its two delimiters. When the balance failed, s is null and the
            // loop condition ends the match before p is used.
            p += 4;
            continue;
        }
        if (*p == kEscape && *(p + 1) == 'f') {
            p += 2;
            if (*p != '[') {
                luaL_error(ms.L, "missing '[' after '%%f' in pattern");
            }
            const char* ep = class_end(ms, p);
            // Compared with the start of the whole text, not of the search, so a find that begins
            // at a later position still sees the character before it.
            const int previous = s == ms.srcInit ? '\0' : static_cast<unsigned char>(*(s - 1));
            // At the end of the text the next character is the terminating '\0', as in Lua.
            const int current = s < ms.srcEnd ? static_cast<unsigned char>(*s) : '\0';
            // The frontier consumes no text: it holds where the previous character is outside the
            // set and the current one is inside. In "THE (quick)", "%f[%a]" holds before 'T' and
            // before 'q'.
            if (!match_bracket_class(previous, p, ep - 1) && match_bracket_class(current, p, ep - 1)) {
                p = ep;
                continue;
            }
            s = nullptr;
            break;
        }
        if (*p == kEscape && std::isdigit(static_cast<unsigned char>(*(p + 1)))) {
            s = match_capture(ms, s, static_cast<unsigned char>(*(p + 1)));
            p += 2;
            continue;
        }
        const char* ep = class_end(ms, p);
        if (!single_match(ms, s, p, ep)) {
            if (*ep == '*' || *ep == '?' || *ep == '-') { // the item may match nothing
                p = ep + 1;
                continue;
            }
            s = nullptr;
            break;
        }
        bool again = false;
        s = match_quantified(ms, s, p, ep, again);
        if (!again) {
            break;
        }
        p = *ep == '?' ? ep + 1 : ep;
    }
    ++ms.depthLeft;
    return s;
}

// Index 0 stands for the whole match when the pattern has no captures, so "%1" in a gsub
// replacement works without any parentheses.
void push_one_capture(MatchState& ms, int i, const char* s, const char* e) {
    if (i >= ms.level) {
        if (i != 0) {
            luaL_error(ms.L, "invalid capture index %%%d", i + 1);
        }
        lua_pushlstring(ms.L, s, static_cast<std::size_t>(e - s)); // the whole match
        return;
    }
    const std::ptrdiff_t len = ms.capture[i].len;
    if (len == kUnfinished) {
        luaL_error(ms.L, "unfinished capture");
    }
    if (len == kPosition) {
        // Positions are handed to Lua counting from 1: a "()" reached 3 characters into the text
        // gives 4.
        lua_pushinteger(ms.L, (ms.capture[i].init - ms.srcInit) + 1);
    } else {
        lua_pushlstring(ms.L, ms.capture[i].init, static_cast<std::size_t>(len));
    }
}

int push_captures(MatchState& ms, const char* s, const char* e) {
    // A null s means the caller does not want the whole match, so a pattern without captures
    // pushes nothing.
    const int count = (ms.level == 0 && s) ? 1 : ms.level;
    luaL_checkstack(ms.L, count, "too many captures");
    for (int i = 0; i < count; ++i) {
        push_one_capture(ms, i, s, e);
    }
    return count;
}

bool has_no_specials(const char* p, std::size_t lp) {
    std::size_t upto = 0;
    // strpbrk stops at a '\0', which a Lua string may contain, so each stretch between zeros is
    // searched. For "a\0b." the second stretch starts at 2 and its '.' is found.
    do {
        if (std::strpbrk(p + upto, kSpecials)) {
            return false;
        }
        upto += std::strlen(p + upto) + 1; // may have more after a '\0'
    } while (upto <= lp);
    return true;
}

// A plain search that counts its candidates, so that a long one is stopped too.
const char* find_plain(MatchState& ms, const char* s, std::size_t ls, const char* p, std::size_t lp) {
    // Must come first: an empty pattern has no first character to look for, and lp - 1 below would
    // wrap.
    if (lp == 0) {
        return s;
    }
    if (lp > ls) {
        return nullptr;
    }
    // The last place where the pattern still fits. With 5 characters of text and a pattern of 2 it
    // is s + 3, so memchr looks at 4 candidates.
    const char* const last = s + (ls - lp);
    while (s <= last) {
        const auto* found = static_cast<const char*>(std::memchr(s, *p, static_cast<std::size_t>(last - s) + 1));
        if (!found) {
            return nullptr;
        }
        if (std::memcmp(found + 1, p + 1, lp - 1) == 0) {
            return found;
        }
        step(ms);
        s = found + 1;
    }
    return nullptr;
}

// Turns a position counted from the end into one counted from the start: with length 5, -2 becomes
// 4, and -6, which lies before the text, becomes 0. Negating as unsigned avoids overflow for the
// smallest integer.
lua_Integer relative_position(lua_Integer position, std::size_t length) {
    if (position >= 0) {
        return position;
    }
    if (0u - static_cast<std::size_t>(position) > length) {
        return 0;
    }
    return static_cast<lua_Integer>(length) + position + 1;
}

int find_or_match(lua_State* L, bool find) {
    std::size_t ls = 0;
    std::size_t lp = 0;
    const char* s = luaL_checklstring(L, 1, &ls);
    const char* p = luaL_checklstring(L, 2, &lp);
    // Afterwards init lies between 1 and ls + 1. The upper end is allowed because an empty pattern
    // can still match just after the last character.
    lua_Integer init = relative_position(luaL_optinteger(L, 3, 1), ls);
    if (init < 1) {
        init = 1;
    } else if (init > static_cast<lua_Integer>(ls) + 1) {
        lua_pushnil(L);
        return 1;
    }
    MatchState ms;
    prepare(ms, L, s, ls, p, lp);
    if (find && (lua_toboolean(L, 4) || has_no_specials(p, lp))) {
        const char* found = find_plain(ms, s + init - 1, ls - static_cast<std::size_t>(init) + 1, p, lp);
        if (found) {
            lua_pushinteger(L, (found - s) + 1);
            // Lua's end position is inclusive and counts from 1, so it equals the exclusive end
            // counted from 0: "ll" in "hello" is found at offset 2 and gives 3 and 4.
            lua_pushinteger(L, static_cast<lua_Integer>((found - s) + static_cast<std::ptrdiff_t>(lp)));
            return 2;
        }
    } else {
        const bool anchor = *p == '^';
        if (anchor) {
            ++p;
            --lp;
            ms.patternEnd = p + lp;
        }
        const char* s1 = s + init - 1;
        // The end of the text is tried as well, so that "$" and patterns which may be empty can
        // match there. An anchored pattern gets only the first attempt.
        do {
            restart(ms);
            if (const char* end = match(ms, s1, p)) {
                if (find) {
                    lua_pushinteger(L, (s1 - s) + 1);
                    lua_pushinteger(L, end - s);
                    return push_captures(ms, nullptr, nullptr) + 2;
                }
                return push_captures(ms, s1, end);
            }
        } while (s1++ < ms.srcEnd && !anchor);
    }
    lua_pushnil(L);
    return 1;
}

int str_find(lua_State* L) {
    return find_or_match(L, true);
}

int str_match(lua_State* L) {
    return find_or_match(L, false);
}

struct GmatchState {
    const char* src;
    const char* pattern;
    // The end of the previous match. An empty match at that same place is skipped: "%a*" on "abc"
    // yields "abc" once, not an empty string after it.
    const char* lastMatch;
    MatchState ms;
};

// Upvalues: the text, the pattern (both kept alive here) and the GmatchState.
int gmatch_next(lua_State* L) {
    auto* gm = static_cast<GmatchState*>(lua_touserdata(L, lua_upvalueindex(3)));
    gm->ms.L = L; // the iterator may be called from another coroutine than the one that made it
    // A '^' is not stripped for gmatch, so the matcher takes it as an ordinary character.
    for (const char* src = gm->src; src <= gm->ms.srcEnd; ++src) {
        restart(gm->ms);
        const char* end = match(gm->ms, src, gm->pattern);
        if (end && end != gm->lastMatch) {
            gm->src = gm->lastMatch = end;
            return push_captures(gm->ms, src, end);
        }
    }
    return 0;
}

int str_gmatch(lua_State* L) {
    std::size_t ls = 0;
    std::size_t lp = 0;
    const char* s = luaL_checklstring(L, 1, &ls);
    const char* p = luaL_checklstring(L, 2, &lp);
    // Drops extra arguments, so that the text, the pattern and the new userdata are exactly the
    // three values the closure takes as upvalues.
    lua_settop(L, 2);
    auto* gm = static_cast<GmatchState*>(lua_newuserdata(L, sizeof(GmatchState)));
    prepare(gm->ms, L, s, ls, p, lp);
    gm->src = s;
    gm->pattern = p;
    gm->lastMatch = nullptr;
    lua_pushcclosure(L, gmatch_next, 3);
    return 1;
}

void add_string_replacement(MatchState& ms, luaL_Buffer& b, const char* s, const char* e) {
    lua_State* L = ms.L;
    std::size_t l = 0;
    const char* news = lua_tolstring(L, 3, &l);
    for (std::size_t i = 0; i < l; ++i) {
        if (news[i] != kEscape) {
            luaL_addchar(&b, news[i]);
            continue;
        }
        // A lone escape at the end brings i to the terminating '\0', which is neither a digit nor
        // '%', so it raises the error below.
        ++i; // skip the escape
        if (!std::isdigit(static_cast<unsigned char>(news[i]))) {
            if (news[i] != kEscape) {
                luaL_error(L, "invalid use of '%c' in replacement string", kEscape);
            }
            luaL_addchar(&b, news[i]);
        } else if (news[i] == '0') {
            luaL_addlstring(&b, s, static_cast<std::size_t>(e - s));
        } else {
            push_one_capture(ms, news[i] - '1', s, e);
            // A position capture is an integer, so it is turned into a string first; the original
            // is removed because luaL_addvalue takes just the value on top.
            luaL_tolstring(L, -1, nullptr);
            lua_remove(L, -2);
            luaL_addvalue(&b);
        }
    }
}

// The buffer may keep a value of its own on the stack, so the replacement is reached by its fixed
// index 3 and exactly one result is left on top for luaL_addvalue.
void add_value(MatchState& ms, luaL_Buffer& b, const char* s, const char* e, int replacementType) {
    lua_State* L = ms.L;
    switch (replacementType) {
    case LUA_TFUNCTION: {
        lua_pushvalue(L, 3);
        const int count = push_captures(ms, s, e);
        lua_call(L, count, 1);
        break;
    }
    case LUA_TTABLE:
        push_one_capture(ms, 0, s, e);
        lua_gettable(L, 3);
        break;
    default:
        add_string_replacement(ms, b, s, e);
        // The string case has written straight into the buffer and left no value to add.
        return;
    }
    if (!lua_toboolean(L, -1)) { // nil or false: keep the original text
        lua_pop(L, 1);
        lua_pushlstring(L, s, static_cast<std::size_t>(e - s));
    } else if (!lua_isstring(L, -1)) {
        luaL_error(L, "invalid replacement value (a %s)", luaL_typename(L, -1));
    }
    luaL_addvalue(&b);
}

int str_gsub(lua_State* L) {
    std::size_t srcl = 0;
    std::size_t lp = 0;
    const char* src = luaL_checklstring(L, 1, &srcl);
    const char* p = luaL_checklstring(L, 2, &lp);
    const char* lastMatch = nullptr;
    const int replacementType = lua_type(L, 3);
    // A text of n characters has at most n + 1 matches, one at each position and one at the end:
    // replacing "" by "-" in "abc" gives "-a-b-c-" and a count of 4.
    const lua_Integer maxCount = luaL_optinteger(L, 4, static_cast<lua_Integer>(srcl) + 1);
    const bool anchor = *p == '^';
    lua_Integer count = 0;
    luaL_argcheck(L,
                  replacementType == LUA_TNUMBER || replacementType == LUA_TSTRING ||
                      replacementType == LUA_TFUNCTION || replacementType == LUA_TTABLE,
                  3, "string/function/table expected");
    luaL_Buffer b;
    luaL_buffinit(L, &b);
    if (anchor) {
        ++p;
        --lp;
    }
    MatchState ms;
    prepare(ms, L, src, srcl, p, lp);
    while (count < maxCount) {
        restart(ms);
        // Counted here too, because an empty pattern makes match return without a step of its own.
        step(ms);
        const char* e = match(ms, src, p);
        // After a match src stays at its end, so an empty match there is refused once. The branch
        // below then copies one character and moves on, which keeps the loop advancing.
        if (e && e != lastMatch) {
            ++count;
            add_value(ms, b, src, e, replacementType);
            src = lastMatch = e;
        } else if (src < ms.srcEnd) {
            luaL_addchar(&b, *src++);
        } else {
            break;
        }
        if (anchor) {
            break;
        }
    }
    // Adds whatever was not scanned, after an anchored attempt or once the maximum count is
    // reached.
    luaL_addlstring(&b, src, static_cast<std::size_t>(ms.srcEnd - src));
    luaL_pushresult(&b);
    lua_pushinteger(L, count);
    return 2;
}

} // namespace

// Replaces four functions inside the existing string table and leaves its others alone. The string
// library must already be open; when the global is no table, nothing changes. The stack is
// restored in both cases.
void PatternLibrary::install(lua_State* L) {
    const int top = lua_gettop(L);
    if (lua_getglobal(L, "string") == LUA_TTABLE) {
        const luaL_Reg functions[] = {
            {"find", str_find}, {"match", str_match}, {"gmatch", str_gmatch}, {"gsub", str_gsub}, {nullptr, nullptr}};
        luaL_setfuncs(L, functions, 0);
    }
    lua_settop(L, top);
}

} // namespace glue
