// A macro played in the real engine's frame through the loopback injector drives the editor as a player would:
// the console opened with the grave accent and "help" typed into it, then two objects created through the menu
// bar (GameObject > Create Object) and the second undone by a click on the first History entry. Only Dear
// ImGui's input comes from the macro: nothing is clicked from outside.
#include "Core/ObjectMgr.h"
#include "Editor/Commands/CommandHistory.h"
#include "Editor/Console/ConsoleWindow.h"
#include "Editor/LevelEditor.h"
#include "Graphics/GLTestContext.h"
#include "Input/InputLogger.h"
#include "Input/InputMgr.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Dear ImGui's default style and font at the top of the display: the menu bar, its GameObject menu's first
// row, and the first entry of the History window (200 pixels wide at the right edge, 420 from the top).
constexpr float BAR_Y = 9.0f;
constexpr float GAME_OBJECT_X = 135.0f;
constexpr float CREATE_OBJECT_Y = 33.5f;
constexpr float HISTORY_ENTRY_Y = 456.5f;

// One tap of a key or one click, a quarter of a second after the event before.
std::string key(int code) { return "0.250000\n" + std::to_string(code) + " 0 1\n0.050000\n" + std::to_string(code) + " 0 0\n"; }
std::string click(float x, float y) {
    const std::string at = std::to_string(x) + " " + std::to_string(y) + "\n";
    return "0.250000\n0 1 " + at + "0.050000\n0 0 " + at;
}

class EditorPlaybackGLTest : public gl_test::GLTest {
protected:
    void TearDown() override {
        InputLogger::get_instance().reset();
        LevelEditor& editor = LevelEditor::get_instance();
        editor.get_window("Console")->close();
        editor.set_active(false);
        CommandHistory::get_instance().clear();
        Engine::get_instance().m_gameSpace.get_object_mgr()->clear();
        InputMgr::get_instance().enable();
        gl_test::GLTest::TearDown();
    }
};

TEST_F(EditorPlaybackGLTest, MacroTypesIntoTheConsoleAndWorksTheMenuBarAndHistory) {
    Engine& engine = Engine::get_instance();
    LevelEditor& editor = LevelEditor::get_instance();
    editor.set_active(true);
    CommandHistory::get_instance().clear();
    const float width = static_cast<float>(Window::get_instance().get_width());
    // The first event plays at once, before the console has the field focused: a harmless release.
    std::string macro = "0 0 1500 900\n" + key(96);
    for (const char c : std::string("HELP")) {
        macro += key(c);
    }
    macro += key(257) + click(1500.0f, 900.0f) + key(96);
    for (int i = 0; i < 2; ++i) {
        macro += click(GAME_OBJECT_X, BAR_Y) + click(GAME_OBJECT_X + 15.0f, CREATE_OBJECT_Y);
    }
    macro += click(width - 160.0f, HISTORY_ENTRY_Y);
    TempFolder folder;
    write_file(folder.path() / "walk.macro", macro);

    InputLogger& logger = InputLogger::get_instance();
    logger.start_playback((folder.path() / "walk.macro").string());
    // One run of the frame loop on its own clock (1/30 s a reading), which the logger's timer reads too.
    gl_test::run_frames(engine, 400);

    ASSERT_EQ(logger.get_state(), IDLE);
    const std::shared_ptr<ConsoleWindow> console = editor.get_console_window().lock();
    bool echoed = false;
    bool listed = false;
    for (const auto& message : console->get_messages()) {
        echoed |= message.m_text == "help";
        listed |= message.m_text.find("Available commands:") != std::string::npos;
    }
    EXPECT_TRUE(echoed) << "the typed line never reached the console";
    EXPECT_TRUE(listed);
    const CommandHistory& history = CommandHistory::get_instance();
    ASSERT_EQ(history.get_undo_list().size(), 1u) << "two created through the menu bar, one undone";
    EXPECT_EQ(history.get_undo_list().front()->m_name, "Create Object");
    EXPECT_EQ(history.get_redo_list().size(), 1u);
}

} // namespace
