// Macros played in the real engine's frame through the loopback injector work the editor as a level designer
// would, and the editor asks before it loses work: Save As onto another level's name asks (declined, the file
// stays), Load with unsaved edits asks, deleting an archetype that an object uses asks, and the console's
// "win_resize 10 10" is refused. Only Dear ImGui's and the input manager's input comes from the macros.
#include "Core/LevelMgr.h"
#include "Core/Log.h"
#include "Core/Object.h"
#include "Core/ObjectMgr.h"
#include "Editor/Commands/CommandHistory.h"
#include "Editor/LevelEditor.h"
#include "Editor/Windows/ArchetypeWindow.h"
#include "Editor/Windows/LoadWindow.h"
#include "Editor/Windows/SaveWindow.h"
#include "Graphics/GLTestContext.h"
#include "Graphics/Window.h"
#include "Input/InputLogger.h"
#include "Input/InputMgr.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// A key held while the others are tapped (Control, Shift), and taps and clicks a tenth of a second apart.
std::string key_event(int code, bool down) {
    return "0.100000\n" + std::to_string(code) + " 0 " + (down ? "1" : "0") + "\n";
}
std::string tap(int code) { return key_event(code, true) + key_event(code, false); }
std::string chord(std::initializer_list<int> held, int code) {
    std::string events;
    for (const int modifier : held) {
        events += key_event(modifier, true);
    }
    events += tap(code);
    for (const int modifier : held) {
        events += key_event(modifier, false);
    }
    return events;
}
// Letters (capitals with Shift held), digits, blanks and '_' as a US keyboard types them.
std::string type(const std::string& text) {
    std::string events;
    for (const char c : text) {
        if (c >= 'A' && c <= 'Z') {
            events += chord({GLFW_KEY_LEFT_SHIFT}, c);
        } else if (c >= 'a' && c <= 'z') {
            events += tap(c - 'a' + 'A');
        } else if (c == '_') {
            events += chord({GLFW_KEY_LEFT_SHIFT}, GLFW_KEY_MINUS);
        } else {
            events += tap(c);
        }
    }
    return events;
}
std::string click(ImVec2 at, int button = 0) {
    const std::string where = std::to_string(at.x) + " " + std::to_string(at.y) + "\n";
    const std::string code = std::to_string(button);
    return "0.200000\n" + code + " 1 " + where + "0.100000\n" + code + " 0 " + where;
}

// The macro's length: the sum of its delay lines (the lines holding one number).
double seconds_of(const std::string& macro) {
    double seconds = 0.0;
    std::istringstream lines(macro);
    for (std::string line; std::getline(lines, line);) {
        if (line.find(' ') == std::string::npos) {
            seconds += std::stod(line);
        }
    }
    return seconds;
}

ImVec2 display() {
    return ImVec2(static_cast<float>(Window::get_instance().get_width()),
                  static_cast<float>(Window::get_instance().get_height()));
}

class EditorAsksPlaybackGLTest : public gl_test::GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        fs::create_directories(m_data.path() / "Levels");
        fs::create_directories(m_data.path() / "Archetypes");
        write_file(level_file("Meadow"), "[{\"Name\": \"the first level\"}]");
        LevelMgr::set_data_folder(m_data.path().string());
        game().get_object_mgr()->clear();
        game().get_level_mgr()->set_current_level("Test");
        CommandHistory::get_instance().clear();
        LevelEditor::get_instance().set_active(true);
    }
    void TearDown() override {
        InputLogger::get_instance().reset();
        LevelEditor& editor = LevelEditor::get_instance();
        for (const char* name : {"Console", "Save", "Load", "Archetypes"}) {
            editor.close_window(name);
        }
        editor.set_active(false);
        CommandHistory::get_instance().clear();
        game().get_object_mgr()->clear();
        game().get_object_mgr()->remove_archetype("Crate");
        game().get_level_mgr()->forget_level();
        InputMgr::get_instance().enable();
        LevelMgr::set_data_folder("Data");
        gl_test::GLTest::TearDown();
    }

    static Space& game() { return EngineState::get_instance().m_gameSpace; }
    fs::path level_file(const std::string& name) const { return m_data.path() / "Levels" / (name + ".json"); }
    template <class W>
    static std::shared_ptr<W> window(const char* name) {
        return std::dynamic_pointer_cast<W>(LevelEditor::get_instance().get_window(name));
    }

    // Plays the macro to its end in the engine's own frame loop (1/30 s a frame on its clock).
    void play(const std::string& macro) {
        write_file(m_data.path() / "step.macro", "0 0 1 1\n" + macro + "0.300000\n0 0 1 1\n");
        InputLogger& logger = InputLogger::get_instance();
        logger.start_playback((m_data.path() / "step.macro").string());
        // One run of the frame loop on its own clock (1/30 s a reading), which the logger's timer reads too: twice
        // the macro's length in readings, and a margin for playback to start and for its last event to act.
        gl_test::run_frames(Engine::get_instance(), static_cast<int>(seconds_of(macro) * 60.0) + 240);
        ASSERT_EQ(logger.get_state(), IDLE);
    }

    TempFolder m_data;
};

// The centred Save and Load windows on the display: the Save window's name field, the Load window's first row.
ImVec2 save_field() { return ImVec2(display().x * 0.5f - 10.0f, display().y * 0.5f - 30.0f + 19.0f + 8.0f + 9.5f); }
ImVec2 first_level_row() {
    return ImVec2(display().x * 0.5f - 225.0f + 30.0f, display().y * 0.5f - 150.0f + 19.0f + 8.0f + 9.5f);
}

TEST_F(EditorAsksPlaybackGLTest, SaveAsOverAnotherLevelAsksAndLoadWithUnsavedEditsAsks) {
    const std::string first = read_file(level_file("Meadow"));
    // An edit, then Save As onto the first level's name.
    play(chord({GLFW_KEY_LEFT_CONTROL}, GLFW_KEY_N) + chord({GLFW_KEY_LEFT_CONTROL, GLFW_KEY_LEFT_SHIFT}, GLFW_KEY_S) +
         click(save_field()) + type("Meadow") + tap(GLFW_KEY_ENTER));
    const auto save = window<SaveWindow>("Save");
    ASSERT_TRUE(save->is_open());
    ASSERT_TRUE(save->get_prompt().is_asking()) << "Save As wrote over \"Meadow\" without asking";
    EXPECT_NE(save->get_prompt().get_question().find("\"Meadow\" exists"), std::string::npos);
    // Declined with its "Cancel", the second button under the question.
    const ImGuiWindow* shown = ImGui::FindWindowByName("Save");
    ASSERT_NE(shown, nullptr);
    const float buttons = shown->DC.CursorMaxPos.y - 9.5f;
    play(click(ImVec2(shown->Pos.x + 8.0f + 71.0f + 8.0f + 25.0f, buttons)));
    EXPECT_FALSE(save->get_prompt().is_asking());
    EXPECT_EQ(read_file(level_file("Meadow")), first) << "declined: the file stays";
    EXPECT_EQ(game().get_level_mgr()->get_current_level(), "Test");
    LevelEditor::get_instance().close_window("Save");

    // Ctrl+O and a click on a level: the edits are not saved, so the window asks.
    play(chord({GLFW_KEY_LEFT_CONTROL}, GLFW_KEY_O) + click(first_level_row()));
    const auto load = window<LoadWindow>("Load");
    ASSERT_TRUE(load->is_open());
    ASSERT_TRUE(load->get_prompt().is_asking()) << "Load threw the unsaved edits away without asking";
    EXPECT_NE(load->get_prompt().get_question().find("unsaved edits"), std::string::npos);
    EXPECT_EQ(game().get_object_mgr()->get_objects().size(), 1u) << "the edited level is still there";
}

TEST_F(EditorAsksPlaybackGLTest, DeletingAUsedArchetypeAsksAndTheConsoleRefusesATinyWindow) {
    write_file(m_data.path() / "Archetypes/Crate.json", R"({"Name": "Crate", "Transform": {}})");
    LevelEditor& editor = LevelEditor::get_instance();
    editor.open_window("Archetypes");
    gl_test::run_frames(Engine::get_instance(), 3); // the cell loads its archetype
    const std::shared_ptr<Object> archetype = game().get_object_mgr()->get_archetype("Crate");
    ASSERT_NE(archetype, nullptr);
    game().get_object_mgr()->add_object(false, archetype->clone());

    // Right-click on the first cell of the window (200 wide, 400 from the right edge), then "Delete".
    const ImVec2 cell(display().x - 400.0f + 20.0f, 80.0f);
    play(click(cell, 1) + click(ImVec2(cell.x + 20.0f, 111.0f)));
    const auto archetypes = window<ArchetypeWindow>("Archetypes");
    ASSERT_TRUE(archetypes->get_prompt().is_asking()) << "the archetype went without a question";
    EXPECT_NE(archetypes->get_prompt().get_question().find("1 object of the level uses it"), std::string::npos)
        << archetypes->get_prompt().get_question();
    EXPECT_TRUE(fs::exists(m_data.path() / "Archetypes/Crate.json"));
    archetypes->get_prompt().answer(false);

    // The console, opened with the accent, takes the typed line.
    const glm::ivec2 size(Window::get_instance().get_width(), Window::get_instance().get_height());
    play(tap(GLFW_KEY_GRAVE_ACCENT) + type("win_resize 10 10") + tap(GLFW_KEY_ENTER));
    EXPECT_TRUE(log().contains("Refused window size 10x10: the window is at least 320x180"));
    EXPECT_EQ(glm::ivec2(Window::get_instance().get_width(), Window::get_instance().get_height()), size);
}

} // namespace
