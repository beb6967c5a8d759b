// A macro drives the whole real program under Xvfb: typed once into the console ("slurp" of the macro), it
// leaves the command field, closes and opens the console, types "help", opens the editor, creates two objects
// through the menu bar (GameObject > Create Object), saves, undoes the second through the History window (a
// click on the first entry), saves again and types "quit". The log and each saved level show every step.
#include "RealProgram.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <string>
#include <thread>
#include <vector>

namespace {

using namespace real_program;

const char* const MACRO = "tests/fixtures/macros/editor_walk.macro";
const char* const SAVED = "Level \"VellicorLogo\" was saved";

void prepare(const fs::path& work) {
    prepare_fixture_directory("tests/fixtures/editor_tools/Data", work);
    fs::create_directories(work / "Data/Macros");
    fs::copy_file(MACRO, work / "Data/Macros/editor_walk.macro");
}

// How many objects of the level file have no name (the editor's new objects); -1 when it does not parse.
int unnamed_objects(const std::string& level) {
    rapidjson::Document document;
    document.Parse(level.c_str());
    if (!document.IsArray()) {
        return -1;
    }
    int count = 0;
    for (const rapidjson::Value& entry : document.GetArray()) {
        count += entry.IsObject() && entry.HasMember("Name") && entry["Name"].IsString() &&
                 entry["Name"].GetStringLength() == 0;
    }
    return count;
}

TEST(EditorMacroGLTest, MacroTypesIntoTheConsoleAndWorksTheEditorsMenusAndHistory) {
    ProgramRun run;
    if (std::string missing = run.missing(); !missing.empty()) {
        GTEST_SKIP() << missing;
    }
    const bool ready = run.start(prepare, "Level \"VellicorLogo\" was loaded");
    const fs::path level = run.work() / "Data/Levels/VellicorLogo.json";
    const int before = unnamed_objects(read_file(level));
    // The one line typed from outside ("type" takes every word after it, so Return comes on its own); the macro
    // does the rest.
    if (ready) {
        send_input(run.window(), "key grave sleep 1.5 type --delay 60 'slurp Data/Macros/editor_walk.macro'");
        send_input(run.window(), "key Return");
    }
    // Each saved level, read as soon as the log says it was written.
    std::vector<int> saved;
    for (int wait = 0; ready && wait < 900 && saved.size() < 2; ++wait) {
        if (count_of(run.said(), SAVED) > saved.size()) {
            saved.push_back(unnamed_objects(read_file(level)));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    const int status = ready ? run.wait_for_end(std::chrono::seconds(60)) : -1;

    const std::string said = run.said();
    ASSERT_TRUE(ready) << said;
    EXPECT_EQ(count_of(said, "\nslurp Data/Macros/editor_walk.macro\n"), 1u) << said;
    EXPECT_EQ(count_of(said, "\nhelp\n"), 1u) << said;
    EXPECT_NE(said.find("Available commands:"), std::string::npos);
    EXPECT_EQ(count_of(said, "\neditor\n"), 1u);
    EXPECT_EQ(count_of(said, SAVED), 2u);
    ASSERT_EQ(saved.size(), 2u) << said;
    EXPECT_EQ(saved[0], before + 2) << "two objects created through the menu bar";
    EXPECT_EQ(saved[1], before + 1) << "the second undone through the History window";
    EXPECT_EQ(count_of(said, "\nquit\n"), 1u);
    EXPECT_EQ(error_lines(said), "");
    EXPECT_EQ(status, 0) << said;
}

} // namespace
