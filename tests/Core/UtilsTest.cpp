/*
 * Checks the small helpers for splitting command lines, lowering case, measuring time, drawing
 * random floats and judging whether a path stays under a folder. Most are driven by tables whose
 * rows are named with SCOPED_TRACE, so a failure tells which input broke. The path test builds
 * real links in temporary folders, because the answer depends on where they lead.
 */
#include "Core/Timer.h"
#include "Core/Utils.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

TEST(Utils, SplitArguments) {
    struct SplitCase {
        const char* name;
        std::string line;
        std::vector<std::string> words;
    };
    // A blank ends a word and quotes only switch grouping on and off, so a"b c"d is the single
    // word "ab cd". The result is never empty in these cases: an empty line and one of three
    // blanks both give one empty word.
    const SplitCase cases[] = {
        {"three words", "a b c", {"a", "b", "c"}},
        {"double blank gives an empty word", "a  b", {"a", "", "b"}},
        {"trailing blank dropped", "x ", {"x"}},
        {"empty line gives one empty word", "", {""}},
        {"only blanks", "   ", {""}},
        {"leading blank", " a", {"", "a"}},
        {"window size", "1280 720", {"1280", "720"}},
        {"quoted group is one word", "slurp \"my file.macro\" 2", {"slurp", "my file.macro", "2"}},
        {"quotes inside a word", "a\"b c\"d e", {"ab cd", "e"}},
        {"unclosed group runs to the end", "say \"hello there  you", {"say", "hello there  you"}},
        {"empty quoted group", "a \"\" b", {"a", "", "b"}},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(split_arguments(c.line), c.words);
    }
}

TEST(Utils, ToLower) {
    struct LowerCase {
        std::string in;
        std::string out;
    };
    // The letter t also ends the hex escape before it, as it is no hex digit.
    const LowerCase cases[] = {
        {"Jump", "jump"},
        {"MOVE LEFT 12", "move left 12"},
        {"\xC3\x89t\xE9", "\xC3\x89t\xE9"},   // bytes above 127 stay unchanged
        {"", ""},
    };
    for (const LowerCase& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(to_lower(c.in), c.out);
    }
    const std::string original = "ABC";
    EXPECT_EQ(to_lower(original), "abc");
    EXPECT_EQ(original, "ABC");
}

TEST(Utils, TimerStartsNearZeroAndGrows) {
    Timer timer;
    const double first = timer.elapsed();
    EXPECT_GE(first, 0.0);
    EXPECT_LT(first, 0.5);
    // Starts equal to first, so the loop below reads the timer until its clock has moved on; two
    // quick readings may be the same.
    double later = first;
    while (later == first) later = timer.elapsed();
    EXPECT_GT(later, first);
    timer.restart();
    EXPECT_LT(timer.elapsed(), 0.5);
}

// The range is half open: 0 may occur, 1 may not. ASSERT stops at the first bad value instead of
// reporting up to 1000.
TEST(Utils, RandomFloatIsInUnitRange) {
    for (int i = 0; i < 1000; ++i) {
        const float f = random_float();
        ASSERT_GE(f, 0.0f);
        ASSERT_LT(f, 1.0f);
    }
}

TEST(Utils, PathsAreJudgedWhereTheirLinksLead) {
    namespace fs = std::filesystem;
    TempFolder root;
    TempFolder outside;
    const fs::path in = root.path() / "in";
    fs::create_directories(in / "sub");
    write_file(outside.path() / "secret", "x");
    fs::create_symlink(outside.path() / "secret", in / "to-file");
    fs::create_directory_symlink(outside.path(), in / "to-folder");
    fs::create_symlink("sub", in / "to-sub");                      // relative, stays inside
    // Counted from in/sub, the three steps up lead to in, to root and to root's parent, where the
    // outside folder is expected.
    fs::create_symlink("../../../" + outside.path().filename().string(), in / "sub/up"); // relative, out
    fs::create_symlink(outside.path() / "not-yet", in / "dangling");
    // The two links point at each other and never reach a real path, which counts as not inside.
    fs::create_symlink("loop-b", in / "loop-a");
    fs::create_symlink("loop-a", in / "loop-b");
    // Targets need not exist, as "sub/new/deeper" shows. "to-sub/../../x" goes to in/sub, up to
    // in, then up to root, so it ends outside. The empty path is the folder itself and counts as
    // inside.
    const struct {
        const char* path; // below `in`
        bool inside;
    } cases[] = {
        {"plain", true},           {"sub/new/deeper", true},   {"to-sub/x", true},        {"sub/../sub", true},
        {"to-file", false},        {"to-folder/secret", false}, {"sub/up/secret", false}, {"dangling", false},
        {"to-sub/../../x", false}, {"loop-a", false},           {"", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(resolves_under(in / c.path, in), c.inside);
    }
    // A root given with a trailing "/" or through a link of its own is the same root.
    EXPECT_TRUE(resolves_under(in / "plain", in.string() + "/"));
    fs::create_directory_symlink(in, root.path() / "alias");
    EXPECT_TRUE(resolves_under(in / "to-sub/x", root.path() / "alias"));
    // The sibling's path begins with the same characters as the root, so comparing plain string
    // prefixes would wrongly accept it.
    EXPECT_FALSE(resolves_under(in.string() + "-sibling/x", in));
}
