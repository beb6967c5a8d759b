/*
 * Checks how key bindings are looked up, loaded, saved and set up at start, using real files in
 * temporary folders. The binding table and its two paths are globals, so the fixture saves them,
 * redirects them for each test and puts them back. Loading lays a file over whatever the table
 * already holds, which is why tests clear the table before reading a file back. Most expectations
 * come in pairs: the table afterwards, and how many warnings or errors were logged.
 */
#include "Input/Keybinds.h"

#include "Core/Log.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

namespace {

// Relative, like the fixture path used below, so the tests depend on the working directory they
// are started from.
const std::string kDefaults = "Data/DefaultKeybindings.json";

// The bindings table and its paths pointed into a temporary save folder; the originals come back afterwards.
class KeybindsTest : public testing::Test {
protected:
    void SetUp() override {
        g_keybindings.clear();
        // The file name is appended directly, which relies on `str()` ending in a separator.
        g_keybindingsPath = folder.str() + "Keybindings.json";
        g_defaultKeybindingsPath = kDefaults;
    }
    // Runs before the members are destroyed, so the saved copies are still there to read.
    void TearDown() override {
        g_keybindings = m_savedBindings;
        g_keybindingsPath = m_savedPath;
        g_defaultKeybindingsPath = m_savedDefaultPath;
    }

    TempFolder folder;
    // Listens for the whole test. Loops over cases create their own capture, so that each row
    // counts just its own messages.
    LogCapture log;

private:
    // Initialised when the fixture is constructed, which is before SetUp clears the table and
    // changes the paths.
    const std::map<std::string, int> m_savedBindings = g_keybindings;
    const std::string m_savedPath = g_keybindingsPath;
    const std::string m_savedDefaultPath = g_defaultKeybindingsPath;
};

} // namespace

TEST_F(KeybindsTest, SavedFileMatchesExpectedBytes) {
    // The names are entered out of alphabetical order and in mixed case, and include a space and
    // quotation marks, so the byte comparison covers ordering, case and escaping in one go.
    Keybinds::set_key("Left", 263);
    Keybinds::set_key("down", 264);
    Keybinds::set_key("JUMP", 32);
    Keybinds::set_key("a b", 65);
    EXPECT_EQ(Keybinds::get_key_name("say \"HI\""), "");   // an unbound action is entered with code 0
    Keybinds::save_keybinds();
    EXPECT_EQ(read_file(g_keybindingsPath), read_file("tests/fixtures/input/ExpectedKeybindings.json"));
    EXPECT_EQ(log.count(LOG_LEVEL_ERROR), 0u);
}

TEST_F(KeybindsTest, LoadRebindSaveLoadRoundTrip) {
    ASSERT_TRUE(Keybinds::_load(kDefaults));
    Keybinds::save_keybinds();
    EXPECT_EQ(read_file(g_keybindingsPath), read_file(kDefaults)) << "the defaults are kept in the saved form";

    // Replaces the default 87 under a differently cased name; the lookup at the end uses yet
    // another case and must find the same entry.
    Keybinds::set_key("Jump", 265);
    Keybinds::save_keybinds();
    const std::map<std::string, int> saved = g_keybindings;
    // Without this the comparison would pass even if loading did nothing, since the old entries
    // would still be in the table.
    g_keybindings.clear();
    ASSERT_TRUE(Keybinds::_load(g_keybindingsPath));
    EXPECT_EQ(g_keybindings, saved);
    EXPECT_EQ(Keybinds::get_key("JUMP"), 265);
}

TEST_F(KeybindsTest, FailedSaveKeepsTheOldFile) {
    const std::string old = "[\n    {\n        \"Key\": \"jump\",\n        \"Binding\": 32\n    }\n]";
    write_file(g_keybindingsPath, old);
    std::filesystem::create_directory(g_keybindingsPath + ".tmp");   // the temporary file cannot be created
    // The file says 32 and memory now says 87, so the two checks below can tell which side a
    // failed save touched.
    Keybinds::set_key("jump", 87);
    Keybinds::save_keybinds();
    EXPECT_EQ(read_file(g_keybindingsPath), old);
    EXPECT_EQ(Keybinds::get_key("jump"), 87) << "the bindings in memory stay";
    ASSERT_EQ(log.count(LOG_LEVEL_ERROR), 1u);
    EXPECT_TRUE(log.contains("Failed to open keybindings directory to save keybinds."));
}

TEST_F(KeybindsTest, FilesOfTheWrongShapeSkipBadElements) {
    struct ShapeCase {
        const char* name;
        const char* text;
        std::map<std::string, int> expected;   // over a table that held {"keep": 7}
        size_t warnings;
        size_t errors;
    };
    // A bad element costs one warning and is skipped while its neighbours still load; text that
    // doesn't parse, or a root that isn't an array, costs one error and changes nothing. The value
    // 4294967296 is 2^32: cut down to 32 bits it would become 0, which is an accepted code, so the
    // range has to be checked before narrowing. The limits are 0 and 348, both accepted, with -1
    // and 349 just outside.
    const ShapeCase cases[] = {
        {"not JSON", R"([{"Key": "jump", )", {{"keep", 7}}, 0, 1},
        {"root is no array", R"({"Key": "jump", "Binding": 32})", {{"keep", 7}}, 0, 1},
        {"element is no object", R"([1, "x", {"Key": "jump", "Binding": 32}])", {{"keep", 7}, {"jump", 32}}, 2, 0},
        {"Key is no string", R"([{"Key": 5, "Binding": 32}, {"Key": "left", "Binding": 65}])",
         {{"keep", 7}, {"left", 65}}, 1, 0},
        {"Binding is no integer",
         R"([{"Key": "a", "Binding": "32"}, {"Key": "b", "Binding": 32.5}, {"Key": "c", "Binding": true},
             {"Key": "d", "Binding": 4294967296}, {"Key": "e", "Binding": null}])",
         {{"keep", 7}}, 5, 0},
        {"Binding is no key code",
         R"([{"Key": "a", "Binding": -1}, {"Key": "b", "Binding": 349}, {"Key": "c", "Binding": 0},
             {"Key": "d", "Binding": 348}])",
         {{"keep", 7}, {"c", 0}, {"d", 348}}, 2, 0},
        {"members missing", R"([{}, {"Binding": 3}, {"Key": "x"}])", {{"keep", 7}}, 3, 0},
        {"names differing in case: the later wins", R"([{"Key": "Jump", "Binding": 1}, {"Key": "JUMP", "Binding": 2}])",
         {{"keep", 7}, {"jump", 2}}, 0, 0},
        {"a loaded action overrides, others stay", R"([{"Key": "KEEP", "Binding": 8, "Extra": 1}])", {{"keep", 8}}, 0, 0},
        {"empty array", "[]", {{"keep", 7}}, 0, 0},
    };
    const std::string path = folder.str() + "shape.json";
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture caseLog;
        // Every row starts from the same single entry, which shows whether loading kept, replaced
        // or lost what was there.
        g_keybindings = {{"keep", 7}};
        write_file(path, c.text);
        // Skipped elements don't make a load fail: the row with five bad bindings still returns
        // true. Only the rows that expect an error return false.
        EXPECT_EQ(Keybinds::_load(path), c.errors == 0);
        EXPECT_EQ(g_keybindings, c.expected);
        EXPECT_EQ(caseLog.count(LOG_LEVEL_WARNING), c.warnings);
        EXPECT_EQ(caseLog.count(LOG_LEVEL_ERROR), c.errors);
    }
}

TEST_F(KeybindsTest, UnreadableFileLeavesTheTable) {
    g_keybindings = {{"keep", 7}};
    EXPECT_FALSE(Keybinds::_load(folder.str() + "missing.json"));
    EXPECT_FALSE(Keybinds::_load(folder.str()));   // a folder
    EXPECT_EQ(g_keybindings, (std::map<std::string, int>{{"keep", 7}}));
    // One error for each of the two failed loads.
    EXPECT_EQ(log.count(LOG_LEVEL_ERROR), 2u);
    EXPECT_TRUE(log.contains("Failed to open keybindings file."));
}

TEST_F(KeybindsTest, LookupsAndKeyNames) {
    // Has to run before the name lookup of the same action further down, because that lookup
    // enters it and the answer changes from -1 to 0.
    EXPECT_EQ(Keybinds::get_key("Never"), -1);
    EXPECT_EQ(g_keybindings.count("never"), 0u) << "get_key enters nothing";

    struct NameCase {
        int key;
        const char* name;
    };
    // Codes without a name here give an empty string. The -1 row also shows that set_key stores a
    // value which loading from a file would refuse, so a -1 from get_key doesn't by itself prove
    // that the action is missing.
    const NameCase cases[] = {{265, "Up"},    {264, "Down"}, {263, "Left"}, {262, "Right"}, {32, "Space"},
                              {257, "Enter"}, {49, ""},      {300, ""},     {340, ""},      {-1, ""}};
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.key);
        Keybinds::set_key("Action", c.key);
        EXPECT_EQ(Keybinds::get_key_name("ACTION"), c.name);
        EXPECT_EQ(Keybinds::get_key("action"), c.key);
    }
    EXPECT_EQ(Keybinds::get_key_name("Never"), "");
    EXPECT_EQ(Keybinds::get_key("never"), 0) << "get_key_name enters an unbound action with code 0";
}

TEST_F(KeybindsTest, ResetLoadsDefaultsOverTheTableAndSaves) {
    // One action that the defaults also bind and one they don't: jump goes from 1 to 87, custom
    // keeps its 5.
    g_keybindings = {{"jump", 1}, {"custom", 5}};
    Keybinds::reset_bindings();
    EXPECT_EQ(Keybinds::get_key("jump"), 87);
    EXPECT_EQ(Keybinds::get_key("custom"), 5);
    // Emptied so that the values checked next can only come from the file that the reset wrote.
    g_keybindings.clear();
    ASSERT_TRUE(Keybinds::_load(g_keybindingsPath));
    EXPECT_EQ(Keybinds::get_key("custom"), 5);
    EXPECT_EQ(Keybinds::get_key("left"), 65);
}

TEST_F(KeybindsTest, FirstStartCopiesTheDefaults) {
    Keybinds::init_from_files(folder.str());
    // Both paths are set by the call itself, from the folder it was given.
    EXPECT_EQ(g_keybindingsPath, folder.str() + "Keybindings.json");
    EXPECT_EQ(g_defaultKeybindingsPath, kDefaults);
    EXPECT_EQ(read_file(g_keybindingsPath), read_file(kDefaults));
    for (const char* action : {"left", "right", "jump", "interact", "pause"}) {
        SCOPED_TRACE(action);
        // Greater than 0 rules out both -1 for a missing action and 0 for one that is entered but
        // unbound.
        EXPECT_GT(Keybinds::get_key(action), 0);
    }
    EXPECT_EQ(log.count(LOG_LEVEL_ERROR), 0u);
}

TEST_F(KeybindsTest, PlayersFileIsReadOverTheDefaults) {
    struct PlayerCase {
        const char* name;
        const char* text;
        int jump;   // afterwards; the default is 87
        size_t warnings;
    };
    // A rejected value leaves the default in place and logs one warning; an action that is merely
    // absent logs none. The float row shows that 32.0 is refused although its value is whole.
    const PlayerCase cases[] = {
        {"a valid file", R"([{"Key": "jump", "Binding": 265}])", 265, 0},
        {"a key name", R"([{"Key": "jump", "Binding": "SPACE"}])", 87, 1},
        {"the action left out", R"([{"Key": "left", "Binding": 263}])", 87, 0},
        {"null", R"([{"Key": "jump", "Binding": null}])", 87, 1},
        {"a float", R"([{"Key": "jump", "Binding": 32.0}])", 87, 1},
        {"a negative code", R"([{"Key": "jump", "Binding": -32}])", 87, 1},
    };
    for (const PlayerCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each row, so no file from the row before can be picked up.
        const TempFolder save;
        write_file(save.str() + "Keybindings.json", c.text);
        g_keybindings.clear();
        LogCapture caseLog;
        Keybinds::init_from_files(save.str());
        // Each file names just one action, so the other four must have come from the defaults.
        for (const char* action : {"left", "right", "jump", "interact", "pause"}) {
            EXPECT_GT(Keybinds::get_key(action), 0) << action << " is bound";
        }
        EXPECT_EQ(Keybinds::get_key("jump"), c.jump);
        EXPECT_EQ(caseLog.count(LOG_LEVEL_WARNING), c.warnings);
        EXPECT_EQ(caseLog.count(LOG_LEVEL_ERROR), 0u);
        EXPECT_EQ(read_file(save.str() + "Keybindings.json"), c.text) << "the player's file is only read";
    }
}

TEST_F(KeybindsTest, UnreadablePlayersFileFallsBackToTheDefaultsAndStays) {
    const std::string broken = "[{\"Key\": \"jump\", ";
    write_file(folder.str() + "Keybindings.json", broken);
    Keybinds::init_from_files(folder.str());
    EXPECT_EQ(Keybinds::get_key("jump"), 87);
    // The broken file is left byte for byte as it was, even though the defaults are now in use.
    EXPECT_EQ(read_file(g_keybindingsPath), broken);
    EXPECT_EQ(log.count(LOG_LEVEL_ERROR), 1u);
    EXPECT_EQ(log.count(LOG_LEVEL_WARNING), 1u);
}

TEST_F(KeybindsTest, HostilePlayersFileGivesOneErrorAndTheDefaults) {
    const struct {
        const char* name;
        bool folder;          // a folder stands where the file should
        // Owns its text, unlike the plain pointers in the other tables, because the million
        // brackets are built at run time.
        std::string text;
        const char* error;    // part of the one ERROR
    } cases[] = {
        {"a million brackets", false, std::string(1000000, '['), "nest deeper than"},
        {"a folder in its place", true, "", "is a folder, not a file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder save;
        if (c.folder) {
            std::filesystem::create_directory(save.str() + "Keybindings.json");
        } else {
            write_file(save.str() + "Keybindings.json", c.text);
        }
        LogCapture caseLog;
        g_keybindings.clear();
        Keybinds::init_from_files(save.str());
        EXPECT_EQ(Keybinds::get_key("jump"), 87);
        // An ASSERT because the next check reads element 0 of the error lines, which must exist.
        ASSERT_EQ(caseLog.count(LOG_LEVEL_ERROR), 1u);
        EXPECT_NE(caseLog.lines(LOG_LEVEL_ERROR)[0].find(c.error), std::string::npos)
            << caseLog.lines(LOG_LEVEL_ERROR)[0];
    }
}

TEST_F(KeybindsTest, FirstStartWithoutDefaultsWritesNoPlayersFile) {
    const std::filesystem::path workingDirectory = std::filesystem::current_path();
    TempFolder emptyGame;   // no Data folder here
    // The path to the defaults is relative, so moving to an empty folder is enough to make them
    // unreachable.
    std::filesystem::current_path(emptyGame.path());
    Keybinds::init_from_files(folder.str());
    // Restored before any check, since later tests use relative paths and the temporary folder
    // shouldn't be the current one when it is removed.
    std::filesystem::current_path(workingDirectory);

    EXPECT_FALSE(std::filesystem::exists(folder.str() + "Keybindings.json"))
        << "an empty file would hide the defaults at every later start";
    EXPECT_TRUE(g_keybindings.empty());
    EXPECT_EQ(log.count(LOG_LEVEL_ERROR), 1u);
}

TEST_F(KeybindsTest, AKilledSavesTemporaryFileGoesAtStartUpAndNothingElseDoes) {
    // A run killed while saving leaves "<bindings>.tmp"; the bindings are saved only when a run ends.
    write_file(folder.path() / "Keybindings.json.tmp", std::string(1 << 20, 'x'));
    // A neighbour with a similar name, to show that just the exact temporary name is removed.
    write_file(folder.path() / "Keybindings.json.bak", "mine");
    Keybinds::init_from_files(folder.str());
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "Keybindings.json.tmp"));
    EXPECT_EQ(read_file(folder.path() / "Keybindings.json.bak"), "mine");
    EXPECT_TRUE(log.contains("Removed '" + folder.str() + "Keybindings.json.tmp' left by a save that did not finish"));

    // A folder under that name is no file of ours: it stays, and the save fails with its reason.
    std::filesystem::create_directory(folder.path() / "Keybindings.json.tmp");
    write_file(folder.path() / "Keybindings.json.tmp" / "inside", "kept");
    // Start-up leaves the folder alone, and the save after it can't create its temporary file
    // under that name. The file inside must survive both calls.
    Keybinds::init_from_files(folder.str());
    Keybinds::save_keybinds();
    EXPECT_EQ(read_file(folder.path() / "Keybindings.json.tmp" / "inside"), "kept");
}
