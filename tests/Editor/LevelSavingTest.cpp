// Saving levels from the editor on a temporary data folder: the autosave names and their rotation, a failed
// write or rotation, and the Save, Load and RevertSave windows driven through headless Dear ImGui frames.
#include "Core/LevelMgr.h"
#include "Core/Log.h"
#include "Core/Object.h"
#include "Core/Transform.h"
#include "EditorFixture.h"
#include "Editor/Commands/CommandGroup.h"
#include "Editor/Windows/LoadWindow.h"
#include "Editor/Windows/RevertSaveWindow.h"
#include "Editor/Windows/SaveWindow.h"
#include "ImGuiFrame.h"

#include <imgui_internal.h>

#include <rapidjson/document.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Files = std::map<std::string, std::string>;   // level name -> the name of the object it holds

class LevelSavingTest : public EditorFixture {
protected:
    // The data folder is a static setting of LevelMgr, so it has to be pointed away from the real
    // data before a test saves. m_data is a member and therefore already exists when this body
    // runs.
    LevelSavingTest() {
        LevelMgr::set_data_folder(m_data.path().string());
        fs::create_directories(m_data.path() / "Levels");
    }
    // A test that stops at a failed ASSERT during a run would leave the global running flag and
    // backup set for the next test. Both are cleared here, and the data folder goes back to
    // "Data", before m_data is destroyed.
    ~LevelSavingTest() override {
        g_levelRunning = false;
        g_levelBackup.clear();
        LevelMgr::set_data_folder("Data");
    }

    fs::path level_file(const std::string& name) const { return m_data.path() / "Levels" / (name + ".json"); }
    void write_level(const std::string& name, const std::string& object) const {
        write_file(level_file(name), "[{\"Name\": \"" + object + "\"}]");
    }
    // The game space holds one object of this name: what the next save writes.
    void edit(const std::string& object) {
        objects().clear();
        objects().add_object(false, std::make_shared<Object>(object));
    }
    // Every level file: the name of the object each holds ("?" when it holds none).
    Files files() const {
        // The map key is the file name without its last extension: "L_1.json" gives "L_1", while a
        // leftover "L_3.json.tmp" would give "L_3.json" and make a comparison fail. Each file must
        // hold a JSON array, since GetArray needs one; with several named elements the last name
        // wins.
        Files found;
        for (const auto& entry : fs::directory_iterator(m_data.path() / "Levels")) {
            rapidjson::Document level;
            level.Parse(read_file(entry.path()).c_str());
            std::string object = "?";
            for (const rapidjson::Value& element : level.GetArray()) {
                if (element.HasMember("Name")) {
                    object = element["Name"].GetString();
                }
            }
            found[entry.path().stem().string()] = object;
        }
        return found;
    }
    LevelMgr& levels() { return *game().get_level_mgr(); }

    TempFolder m_data;
};

// The window drawn as the editor draws it, for one frame: placed when it first shows (in this Dear ImGui
// context), then free to grow.
void draw(EditorWindow& window, const char* title) {
    if (!ImGui::FindWindowByName(title)) {
        window.apply_placement();
    }
    if (ImGui::Begin(title, window.get_open_flag())) {
        window.display_window();
    }
    ImGui::End();
}

// Expects an open frame and leaves a new one open, so calls can follow one another and input can
// be set between them.
void frames(ImGuiFrame& frame, EditorWindow& window, const char* title, int count) {
    for (int i = 0; i < count; ++i) {
        draw(window, title);
        frame.next_frame();
    }
}

void click(ImGuiFrame& frame, EditorWindow& window, const char* title, ImVec2 at) {
    // Mouse state is read when a frame begins, so what is set here shows in the draw after
    // next_frame. The first pass moves the pointer without pressing, which lets the widget be
    // hovered before the button goes down; the release reaches the frame that is left open at the
    // end.
    for (const bool down : {false, true, false}) {
        ImGuiFrame::mouse(at.x, at.y, down);
        frames(frame, window, title, 1);
    }
}

// Clicks into the name field at `field`, types `typed` and presses Enter.
void type_and_enter(ImGuiFrame& frame, EditorWindow& window, const char* title, ImVec2 field,
                    const std::string& typed) {
    // The click gives the field the keyboard focus; without it the characters would go nowhere.
    // They are drawn in a frame of their own, so the text is complete before Enter arrives. An
    // empty `typed` adds nothing, and Enter is still pressed.
    click(frame, window, title, field);
    ImGui::GetIO().AddInputCharactersUTF8(typed.c_str());
    frames(frame, window, title, 1);
    ImGuiIO& io = ImGui::GetIO();
    // Without a back end no key is mapped, and each ImGuiFrame has its own context, so Enter is
    // tied to slot 13 on each call. The slot is released afterwards so that a later call counts as
    // a new press.
    io.KeyMap[ImGuiKey_Enter] = 13;
    io.KeysDown[13] = true;
    frames(frame, window, title, 1);
    io.KeysDown[13] = false;
    frames(frame, window, title, 1);
}

// What a frame of the window writes on the screen.
std::string shown_text(ImGuiFrame& frame, EditorWindow& window, const char* title) {
    // Logging has to start before the window is drawn and finish before the clipboard is read,
    // because LogFinish is what puts the collected text there.
    ImGui::LogToClipboard();
    draw(window, title);
    ImGui::LogFinish();
    frame.next_frame();
    return ImGui::GetClipboardText();
}

// The centred windows on the 1920 x 1080 display: a 19-pixel title bar, 8 pixels of padding, 19-pixel rows.
const ImVec2 SAVE_FIELD{950.0f, 540.0f - 30.0f + 19.0f + 8.0f + 9.5f};
// The window is 300 pixels high and centred on 540, so its top is at 390, and the list starts at
// 390 + 19 + 8 = 417.
constexpr float LIST_TOP = 540.0f - 150.0f + 19.0f + 8.0f;
const ImVec2 LOAD_FIELD{900.0f, LIST_TOP + 238.0f + 4.0f + 1.0f + 4.0f + 9.5f};
// Aims at the middle of a row, counted from 0. Rows are 23 pixels apart, 19 for the row and 4
// between rows: row 0 is at y = 426.5 and row 1 at 449.5.
ImVec2 list_row(int row) { return {760.0f, LIST_TOP + 23.0f * static_cast<float>(row) + 9.5f}; }

} // namespace

TEST_F(LevelSavingTest, AutosaveNamesAndRotation) {
    struct Case {
        const char* name;
        const char* current;   // the level's name before the saves
        Files before;
        bool autosave;
        int saves;             // each writes an object named "save<n>", n from 1
        Files after;
    };
    // The newest autosave goes to _3 and older ones move down. In the case that starts from "L_2",
    // the base name is "L": "a" is dropped from L_1, "b" moves to L_1, "c" to L_2, and "save1"
    // becomes L_3, while L itself is untouched. A save by hand from "L_3" writes L and rotates
    // nothing. "L_1x" does not end in an autosave number, so it is its own base name.
    const Case cases[] = {
        {"three autosaves", "L", {}, true, 3, {{"L_1", "save1"}, {"L_2", "save2"}, {"L_3", "save3"}}},
        {"a fourth: the oldest goes", "L", {}, true, 4, {{"L_1", "save2"}, {"L_2", "save3"}, {"L_3", "save4"}}},
        {"L_2 loaded rotates L's and writes L_3", "L_2", {{"L", "l"}, {"L_1", "a"}, {"L_2", "b"}, {"L_3", "c"}},
         true, 1, {{"L", "l"}, {"L_1", "b"}, {"L_2", "c"}, {"L_3", "save1"}}},
        {"L_3 saved by hand writes L", "L_3", {{"L_1", "a"}, {"L_2", "b"}, {"L_3", "c"}}, false, 1,
         {{"L", "save1"}, {"L_1", "a"}, {"L_2", "b"}, {"L_3", "c"}}},
        {"L_1x is a name of its own", "L_1x", {{"L_1", "a"}}, true, 1, {{"L_1", "a"}, {"L_1x_3", "save1"}}},
        {"no name writes nothing", "", {}, true, 1, {}},
        {"other levels' autosaves stay", "L", {{"LL_1", "x"}, {"K_3", "y"}}, true, 1,
         {{"LL_1", "x"}, {"K_3", "y"}, {"L_3", "save1"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(m_data.path() / "Levels");
        fs::create_directories(m_data.path() / "Levels");
        for (const auto& [level, object] : c.before) {
            write_level(level, object);
        }
        levels().set_current_level(c.current);
        for (int n = 1; n <= c.saves; ++n) {
            edit("save" + std::to_string(n));
            // The save reports success except when the level has no name. That case also logs
            // nothing, as the count of warnings and errors below shows.
            EXPECT_EQ(editor().save_level(c.autosave, ""), *c.current != '\0');
        }
        EXPECT_EQ(files(), c.after);
        EXPECT_EQ(m_log.count(LOG_LEVEL_WARNING) + m_log.count(LOG_LEVEL_ERROR), 0u);
    }
}

TEST_F(LevelSavingTest, FailedWriteKeepsTheThreeAndFailedRotationGoesOn) {
    const Files three{{"L_1", "a"}, {"L_2", "b"}, {"L_3", "c"}};
    for (const auto& [level, object] : three) {
        write_level(level, object);
    }
    levels().set_current_level("L");
    edit("new");
    // The temporary file cannot be made: nothing is rotated.
    fs::create_directories(m_data.path() / "Levels/L_3.json.tmp/blocked");
    // The new level is written to a temporary file before the rotation starts, so a failed write
    // leaves the three existing autosaves as they were.
    EXPECT_FALSE(editor().save_level(true, ""));
    // The blocking folder must go before files() runs, because the listing would take it for a
    // level called "L_3.json".
    fs::remove_all(m_data.path() / "Levels/L_3.json.tmp");
    EXPECT_EQ(files(), three);
    EXPECT_EQ(m_log.count(LOG_LEVEL_ERROR), 1u);

    // The oldest cannot be deleted (a folder stands there): a WARNING each for it and the move onto it, and
    // the newest still comes in.
    fs::remove(level_file("L_1"));
    // The inner folder matters: an empty folder could be removed like a file, but one with
    // something in it cannot.
    fs::create_directories(level_file("L_1") / "blocked");
    EXPECT_TRUE(editor().save_level(true, ""));
    EXPECT_EQ(m_log.count(LOG_LEVEL_WARNING), 2u);
    EXPECT_NE(read_file(level_file("L_3")).find("\"new\""), std::string::npos);
    // With L_1 blocked, "b" cannot move down and stays in L_2 until "c" from L_3 is moved over it.
    // So "c" is found here, and L_3 is free for the new save.
    EXPECT_NE(read_file(level_file("L_2")).find("\"c\""), std::string::npos);
}

TEST_F(LevelSavingTest, SaveWindowSavesOnEnterAndRefusesBadNames) {
    struct Case {
        const char* typed;
        const char* current;   // the level's name before
        const char* written;   // the file that appears, or null
        int level;             // of the one line logged, or -1 for none
        bool running = false;  // the running copies are never saved over the level
    };
    const Case cases[] = {
        {"Forest", "", "Forest", -1},
        {"Meadow", "Meadow", "Meadow", -1},   // its own file: no question
        {"", "Meadow", nullptr, LOG_LEVEL_WARNING},
        {"../x", "", nullptr, LOG_LEVEL_ERROR},
        {"Forest_2", "", nullptr, LOG_LEVEL_WARNING},
        {"", "", nullptr, LOG_LEVEL_WARNING},
        {"Forest", "", nullptr, LOG_LEVEL_WARNING, true},
    };
    SaveWindow window;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const LogCapture log;
        fs::remove_all(m_data.path() / "Levels");
        levels().set_current_level(c.current);
        edit("thing");
        if (c.running) {
            editor().run_level();
        }
        ImGuiFrame frame;
        window.open();
        type_and_enter(frame, window, "Save", SAVE_FIELD, c.typed);
        editor().stop_level();
        const bool saved = c.written != nullptr;
        EXPECT_EQ(window.is_open(), !saved);
        if (saved) {
            EXPECT_EQ(files(), (Files{{c.written, "thing"}}));
        } else {
            EXPECT_FALSE(fs::exists(m_data.path() / "Levels/Forest.json"));
            EXPECT_FALSE(fs::exists(m_data.path() / "x.json"));
        }
        for (const int level : {LOG_LEVEL_WARNING, LOG_LEVEL_ERROR}) {
            EXPECT_EQ(log.count(level), level == c.level ? 1u : 0u);
        }
        // A refusal shows in the window too, with the logged text.
        EXPECT_EQ(window.get_refusal().empty(), saved);
        if (!saved) {
            EXPECT_NE(log.lines(c.level)[0].find(window.get_refusal()), std::string::npos);
            EXPECT_NE(shown_text(frame, window, "Save").find(window.get_refusal()), std::string::npos);
        }
        // Opened again, the field is empty.
        window.close();
        window.open();
        EXPECT_EQ(window.get_level_name(), "");
    }
}

// Save As onto another level's file asks; declined, the file stays as it was and the level keeps its name.
TEST_F(LevelSavingTest, SaveOverAnotherLevelAsksFirst) {
    write_level("Meadow", "the first level");
    levels().set_current_level("Test");
    edit("test level");
    SaveWindow window;
    ImGuiFrame frame;
    window.open();
    type_and_enter(frame, window, "Save", SAVE_FIELD, "Meadow");
    ASSERT_TRUE(window.get_prompt().is_asking());
    EXPECT_NE(shown_text(frame, window, "Save").find("A level named \"Meadow\" exists. Overwrite it"),
              std::string::npos);
    window.get_prompt().answer(false);
    EXPECT_EQ(files(), (Files{{"Meadow", "the first level"}}));
    EXPECT_EQ(levels().get_current_level(), "Test");
    EXPECT_TRUE(window.is_open());

    type_and_enter(frame, window, "Save", SAVE_FIELD, "");   // the field still holds the name
    window.get_prompt().answer(true);
    EXPECT_EQ(files(), (Files{{"Meadow", "test level"}}));
    EXPECT_EQ(levels().get_current_level(), "Meadow");
    EXPECT_FALSE(window.is_open());
}

TEST_F(LevelSavingTest, LoadListsLevelsWithTheirTimesAndLoadsAClickedOne) {
    write_level("Boss", "boss");
    write_level("Boss_1", "autosave");
    write_file(m_data.path() / "Levels/Cave.json.tmp", "[]");
    write_file(m_data.path() / "Levels/Notes.txt", "");
    // A known time shows in the conventional date text.
    const std::time_t when = 1798207445;
    fs::last_write_time(level_file("Boss"),
                        std::chrono::file_clock::from_sys(std::chrono::system_clock::from_time_t(when)));
    const std::string expected = std::ctime(&when);
    EXPECT_EQ(LevelFileWindow::get_modification_text(level_file("Boss")), expected);
    EXPECT_EQ(expected.size(), 25u);
    EXPECT_EQ(LevelFileWindow::get_modification_text(level_file("Nowhere")), "");

    LoadWindow window;
    ImGuiFrame frame;
    window.open();
    frames(frame, window, "Load", 2);
    const std::string shown = shown_text(frame, window, "Load");
    EXPECT_NE(shown.find("Boss"), std::string::npos) << shown;
    EXPECT_NE(shown.find(expected.substr(0, 24)), std::string::npos) << shown;
    for (const char* hidden : {"Boss_1", "Cave", "Notes"}) {
        EXPECT_EQ(shown.find(hidden), std::string::npos) << hidden;
    }

    // With unsaved edits the window asks first, and keeps the objects until the answer.
    edit("edited");
    history().push(std::make_shared<CommandGroup>(), "Something");
    const std::string requested = levels().get_requested_level();
    click(frame, window, "Load", list_row(0));
    ASSERT_TRUE(window.get_prompt().is_asking());
    EXPECT_NE(shown_text(frame, window, "Load").find("The level has unsaved edits. Load \"Boss\" and lose them?"),
              std::string::npos);
    EXPECT_TRUE(window.is_open());
    EXPECT_EQ(objects().get_objects().size(), 1u);
    window.get_prompt().answer(false);
    EXPECT_EQ(objects().get_objects().size(), 1u);
    EXPECT_EQ(levels().get_requested_level(), requested);
    click(frame, window, "Load", list_row(0));
    window.get_prompt().answer(true);
    EXPECT_FALSE(window.is_open());
    EXPECT_EQ(window.get_level_name(), "Boss");
    EXPECT_TRUE(objects().get_objects().empty());
    EXPECT_TRUE(history().get_undo_list().empty());
    EXPECT_EQ(levels().get_requested_level(), "Boss");
    EXPECT_FALSE(levels().is_enable_on_load());
}

TEST_F(LevelSavingTest, RevertSaveOffersTheLevelAndItsAutosaves) {
    for (const char* level : {"Boss", "Boss_1", "Boss_2", "Boss_3", "BossFight", "BossFight_1", "Other_3"}) {
        write_level(level, level);
    }
    // The current level is itself an autosave, so the window has to work out "Boss" first.
    // "BossFight" starts with the same letters and must not be taken for one of its files.
    levels().set_current_level("Boss_2");
    RevertSaveWindow window;
    ImGuiFrame frame;
    window.open();
    frames(frame, window, "RevertSave", 2);
    const std::string shown = shown_text(frame, window, "RevertSave");
    for (const char* label : {"AutoSave #1", "AutoSave #2", "AutoSave #3"}) {
        EXPECT_NE(shown.find(label), std::string::npos) << label;
    }
    // "Boss_" must not appear because autosaves are shown by their label, not by their file name.
    for (const char* hidden : {"BossFight", "Other", "Boss_"}) {
        EXPECT_EQ(shown.find(hidden), std::string::npos) << hidden;
    }
    // Four rows, whatever the file system's order: each loads one of them.
    std::vector<std::string> picked;
    for (int row = 0; row < 4; ++row) {
        // Picking a row closes the window, so it is opened again for each row. After sorting, four
        // different names show that no two rows load the same file.
        window.open();
        click(frame, window, "RevertSave", list_row(row));
        picked.push_back(window.get_level_name());
        EXPECT_FALSE(window.is_open());
    }
    std::sort(picked.begin(), picked.end());
    EXPECT_EQ(picked, (std::vector<std::string>{"Boss", "Boss_1", "Boss_2", "Boss_3"}));
}

TEST_F(LevelSavingTest, RefusedOrMissingLevelKeepsTheObjects) {
    fs::create_directories(m_data.path() / "Archetypes");
    write_file(m_data.path() / "Archetypes/Crate.json", "{}");
    struct Case {
        const char* typed;
        const char* error;
    };
    const Case cases[] = {
        {"Nowhere", "ERROR: Level \"Nowhere\" does not exist. - LoadWindow.cpp LoadWindow::display_window"},
        {"../Archetypes/Crate", "a level name is a plain file name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const LogCapture log;
        edit("kept");
        history().push(std::make_shared<CommandGroup>(), "Something");
        const std::string requested = levels().get_requested_level();
        LoadWindow window;
        ImGuiFrame frame;
        window.open();
        type_and_enter(frame, window, "Load", LOAD_FIELD, c.typed);
        EXPECT_TRUE(window.is_open());
        ASSERT_EQ(log.count(LOG_LEVEL_ERROR), 1u);
        const std::string line = log.lines(LOG_LEVEL_ERROR)[0];
        EXPECT_NE(line.find(c.error), std::string::npos) << line;
        ASSERT_FALSE(window.get_refusal().empty());
        EXPECT_NE(line.find(window.get_refusal()), std::string::npos) << "shown as logged";
        EXPECT_NE(shown_text(frame, window, "Load").find(window.get_refusal()), std::string::npos);
        ASSERT_EQ(objects().get_objects().size(), 1u);
        EXPECT_EQ(objects().get_objects()[0]->get_name(), "kept");
        EXPECT_EQ(history().get_undo_list().size(), 1u);
        EXPECT_EQ(levels().get_requested_level(), requested);
        history().clear();
    }
}

TEST_F(LevelSavingTest, LoadWhileALevelRunsStopsItFirst) {
    write_level("Meadow", "meadow");
    levels().set_current_level("Edited");
    edit("original");
    editor().run_level();
    ASSERT_TRUE(g_levelRunning);
    LoadWindow window;
    ImGuiFrame frame;
    window.open();
    type_and_enter(frame, window, "Load", LOAD_FIELD, "Meadow");
    EXPECT_FALSE(g_levelRunning);
    // The backup has to be gone before the new level comes in; otherwise a later stop would put
    // "original" back in place of what was loaded.
    EXPECT_TRUE(g_levelBackup.empty());
    EXPECT_TRUE(history().is_recording());
    EXPECT_EQ(levels().get_requested_level(), "Meadow");
    // The requested level is read in during this update, so its object can be checked only
    // afterwards.
    game().update(0.0f);
    ASSERT_EQ(objects().get_objects().size(), 1u);
    EXPECT_EQ(objects().get_objects()[0]->get_name(), "meadow");
    // A stop now has nothing to give back.
    editor().stop_level();
    ASSERT_EQ(objects().get_objects().size(), 1u);
    EXPECT_EQ(objects().get_objects()[0]->get_name(), "meadow");
}

// An autosave deletes or overwrites a level named like one of its files.
TEST(RepositoryLevelsTest, NoLevelIsNamedLikeAnAutosave) {
    // Counted so that an empty folder fails the test instead of passing with nothing checked. The
    // path is relative, so the test has to run from the folder that contains Data.
    size_t levels = 0;
    for (const auto& entry : fs::directory_iterator("Data/Levels")) {
        const std::string name = entry.path().stem().string();
        // The base name equals the full name only when there is no autosave ending to strip; a
        // level called "Boss_2" would give "Boss" and fail here.
        EXPECT_EQ(LevelEditor::get_base_level_name(name), name) << name;
        ++levels;
    }
    EXPECT_GT(levels, 0u);
}
