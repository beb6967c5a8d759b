// The editor's main menu bar and keyboard shortcuts in headless Dear ImGui frames: the level label, the Debug
// menu's blur level, the shortcut conditions, and the autosave countdown.
#include "Core/EngineState.h"
#include "Core/LevelMgr.h"
#include "Core/Object.h"
#include "Core/Transform.h"
#include "EditorFixture.h"
#include "Editor/Tools/EditorTool.h"
#include "EditorMenuLayout.h"
#include "Graphics/Graphics.h"
#include "ImGuiFrame.h"
#include "Input/FakeInputDevice.h"
#include "Input/InputMgr.h"

#include <GLFW/glfw3.h>
#include <imgui_stdlib.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

// Drives the whole editor frame by frame without a real window and checks what its menu bar,
// shortcuts and autosave do. The fixture switches the editor on, gives the input manager a fake
// device and fixes the time step; its destructor puts these singletons back before the base class
// empties the game space. Mouse and text go in through Dear ImGui, shortcut keys through the input
// manager's own callback. The tool with the empty update lets a test see which tool is active
// without any tool doing work.
class IdleTool : public EditorTool {
public:
    void update(glm::vec2, glm::vec2) override {}
};

class EditorMenuTest : public EditorFixture {
protected:
    EditorMenuTest() {
        InputMgr::get_instance().set_device(std::make_unique<FakeInputDevice>(m_held));
        Engine::get_instance().m_hudSpace.m_dt = 1.0f / 60.0f;
        editor().set_active(true);
    }
    ~EditorMenuTest() override {
        editor().stop_level();
        editor().set_active(false);
        InputMgr::get_instance().reset();
        // The input manager outlives the fixture and m_held does not, so the device built on that
        // set goes first.
        InputMgr::get_instance().set_device(nullptr);
        Engine::get_instance().m_hudSpace.m_dt = 0.0f;
        game().get_level_mgr()->forget_level();
    }

    // One editor frame (with `before` drawn first), then the input manager's end of frame.
    template <class Before>
    void frame(ImGuiFrame& imgui, const Before& before) {
        before();
        editor().update_frame();
        InputMgr::get_instance().update();
        imgui.next_frame();
    }
    void frame(ImGuiFrame& imgui) {
        frame(imgui, [] {});
    }
    void click(ImGuiFrame& imgui, float x, float y) {
        ImGuiFrame::click({x, y}, [&] { frame(imgui); });
    }
    // The File menu opened and its row at `y` chosen: a menu row acts when the button comes up over it, which
    // the frame after the click sees.
    void choose_from_file_menu(ImGuiFrame& imgui, float y) {
        click(imgui, editor_menu::FILE_X, editor_menu::BAR_Y);
        click(imgui, editor_menu::FILE_X, y);
        frame(imgui);
    }
    void type(ImGuiFrame& imgui, const std::string& text) {
        for (const char typed : text) {
            ImGui::GetIO().AddInputCharacter(static_cast<unsigned>(typed));
            frame(imgui);
        }
    }
    // What one editor frame writes on the screen.
    std::string shown(ImGuiFrame& imgui) {
        ImGui::LogToClipboard();
        editor().update_frame();
        ImGui::LogFinish();
        imgui.next_frame();
        return ImGui::GetClipboardText();
    }
    // The modifiers go down and are held (seen at one end of frame), then the key is pressed.
    void press(const std::set<int>& modifiers, int key) {
        for (const int modifier : modifiers) {
            m_held.insert(modifier);
            InputMgr::_key_callback(nullptr, modifier, 0, GLFW_PRESS, 0);
        }
        InputMgr::get_instance().update();
        InputMgr::_key_callback(nullptr, key, 0, GLFW_PRESS, 0);
    }
    std::shared_ptr<Object> add(const std::string& name) {
        auto object = std::make_shared<Object>(name);
        object->add_component<Transform>();
        objects().add_object(false, object);
        return object;
    }

    // press() only adds to this set and sends no releases, so a test that presses several chords
    // empties it and resets the input manager between them.
    std::set<int> m_held;
};

using namespace editor_menu;

} // namespace

TEST_F(EditorMenuTest, LevelLabelDropsAnAutosaveSuffix) {
    struct Case {
        const char* level;
        const char* shown;
    };
    // "L_2" loses its last two characters. "100%d" has to come out as it went in, which it would
    // not if the name were used as a printf format.
    const Case cases[] = {
        {"L_2", "Level: L "},
        {"Tile_1A", "Level: Tile_ "},   // "_1" occurs, so the last two go
        {"Meadow", "Level: Meadow "},
        {"100%d", "Level: 100%d "},
    };
    ImGuiFrame imgui;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        game().get_level_mgr()->set_current_level(c.level);
        const std::string text = shown(imgui);
        EXPECT_NE(text.find(std::string(c.shown) + "   Engine Version: 0.1.0"), std::string::npos) << text;
    }
}

// Unsaved edits show as a "*" after the level's name; File > New asks before it throws them away.
TEST_F(EditorMenuTest, UnsavedEditsAreMarkedAndNewAsksFirst) {
    const TempFolder data; // a click that went astray onto "Save" writes nothing of the game's
    LevelMgr::set_data_folder(data.path().string());
    game().get_level_mgr()->set_current_level("Forest");
    ImGuiFrame imgui;
    EXPECT_NE(shown(imgui).find("Level: Forest    Engine"), std::string::npos);
    editor().create_object("Edited");
    EXPECT_NE(shown(imgui).find("Level: Forest*    Engine"), std::string::npos);

    for (const bool proceed : {false, true}) {
        SCOPED_TRACE(proceed);
        choose_from_file_menu(imgui, NEW_Y);
        ASSERT_TRUE(editor().get_discard_prompt().is_asking());
        EXPECT_EQ(editor().get_discard_prompt().get_question(),
                  "The level has unsaved edits. Start a new level and lose them?");
        EXPECT_NE(objects().find_by_name("Edited"), nullptr) << "not before the answer";
        editor().get_discard_prompt().answer(proceed);
        frame(imgui);
    }
    EXPECT_EQ(objects().find_by_name("Edited"), nullptr);
    EXPECT_EQ(game().get_level_mgr()->get_current_level(), "");
    EXPECT_FALSE(history().has_unsaved_edits()) << "an empty new level has nothing to lose";
    // Without unsaved edits New does not ask.
    choose_from_file_menu(imgui, NEW_Y);
    EXPECT_FALSE(editor().get_discard_prompt().is_asking());
    LevelMgr::set_data_folder("Data");
}

// 16.7 frames a second is shown as such, though each frame's time is clamped to 0.05 s and the game runs at
// double speed.
TEST_F(EditorMenuTest, FrameRateIsTheRealOne) {
    EngineState& engine = EngineState::get_instance();
    engine.m_wallFrameTime = 0.06f;
    game().m_timeScale = 2.0f;
    ImGuiFrame imgui;
    for (int i = 0; i < 40; ++i) { // past the end of a second begun before, then one whole second
        frame(imgui);
    }
    const std::string text = shown(imgui);
    engine.m_wallFrameTime = 0.0f;
    game().m_timeScale = 1.0f;
    EXPECT_NE(text.find("FPS: 16.67"), std::string::npos) << text;
}

TEST_F(EditorMenuTest, BlurLevelRefusesNegativeValues) {
    // 3 rather than 0, so that clamping a negative value to 0 would fail as well.
    g_blurLevel = 3;
    ImGuiFrame imgui;
    click(imgui, DEBUG_X, BAR_Y);
    click(imgui, ITEM_X, BLUR_FIELD_Y);
    type(imgui, "-1");
    EXPECT_EQ(g_blurLevel, 3);
    click(imgui, ITEM_X, BLUR_FIELD_Y);
    type(imgui, "12");
    EXPECT_EQ(g_blurLevel, 12);
    // The fixture does not restore this global; the EXPECT checks above let the test reach this
    // line even when they fail.
    g_blurLevel = 0;
}

TEST_F(EditorMenuTest, ShortcutsActOnlyWithTheirModifiersAndOutsideTextFields) {
    struct Case {
        const char* name;
        std::set<int> modifiers;
        int key;
        // The level starts after Box was selected. Both such rows expect no selection, though
        // neither key deselects: starting the level drops it.
        bool running;
        bool typing;           // a text field has the keyboard
        bool selectedAfter;    // Box is still selected
        size_t objectsAfter;
        const char* activeTool;
    };
    // Each row starts with Box selected and the "Tilemap" tool active.
    const Case cases[] = {
        {"Shift+D deselects", {GLFW_KEY_LEFT_SHIFT}, GLFW_KEY_D, false, false, false, 1, "Tilemap"},
        {"Ctrl+Shift+D does nothing", {GLFW_KEY_LEFT_CONTROL, GLFW_KEY_RIGHT_SHIFT}, GLFW_KEY_D, false, false, true,
         1, "Tilemap"},
        {"Ctrl+D duplicates", {GLFW_KEY_RIGHT_CONTROL}, GLFW_KEY_D, false, false, true, 2, "Tilemap"},
        {"Ctrl+N creates", {GLFW_KEY_LEFT_CONTROL}, GLFW_KEY_N, false, false, true, 2, "Tilemap"},
        {"Ctrl+N while running: nothing", {GLFW_KEY_LEFT_CONTROL}, GLFW_KEY_N, true, false, false, 1, "Tilemap"},
        {"1 picks the Select tool", {}, GLFW_KEY_1, false, false, true, 1, "Select"},
        {"1 while running picks it too", {}, GLFW_KEY_1, true, false, false, 1, "Select"},
        {"1 while typing: nothing", {}, GLFW_KEY_1, false, true, true, 1, "Tilemap"},
        {"Ctrl+N while typing: nothing", {GLFW_KEY_LEFT_CONTROL}, GLFW_KEY_N, false, true, true, 1, "Tilemap"},
    };
    editor().add_tool("Select", std::make_shared<IdleTool>());
    editor().add_tool("Tilemap", std::make_shared<IdleTool>());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        objects().clear();
        m_held.clear();
        InputMgr::get_instance().reset();
        editor().activate_tool("Tilemap");
        editor().select_object(false, add("Box"));
        if (c.running) {
            editor().run_level();
        }
        ImGuiFrame imgui;
        std::string text;
        // Drawn in each row, so the rows differ only in whether the click below gave this field
        // the keyboard.
        const auto field = [&text] {
            ImGui::SetNextWindowPos(ImVec2(600.0f, 600.0f));
            ImGui::SetNextWindowSize(ImVec2(300.0f, 100.0f));
            ImGui::Begin("Field");
            ImGui::InputText("##typing", &text);
            ImGui::End();
        };
        if (c.typing) {
            // The window's top at 600, a 19-pixel title bar, 8 of padding and half a 19-pixel
            // widget: y is 636.5.
            ImGuiFrame::click({700.0f, 600.0f + 19.0f + 8.0f + 9.5f}, [&] { frame(imgui, field); });
        }
        press(c.modifiers, c.key);
        frame(imgui, field);
        EXPECT_EQ(editor().get_selection() != nullptr, c.selectedAfter);
        EXPECT_EQ(objects().get_objects().size(), c.objectsAfter);
        EXPECT_TRUE(editor().get_tools().at(c.activeTool)->is_active());
        editor().stop_level();
        history().clear();
    }
    editor().add_tool("Select", nullptr);
    editor().add_tool("Tilemap", nullptr);
}

TEST_F(EditorMenuTest, AutosaveCountsDownWhileEditingOnly) {
    TempFolder data;
    LevelMgr::set_data_folder(data.path().string());
    game().get_level_mgr()->set_current_level("L");
    add("Box");
    // 2.5 frames, the half keeping rounding out of the result. While editing it falls to 1.5, 0.5
    // and -0.5, so the third frame saves. The five frames with the level running would have used
    // it up if they counted.
    g_autoSaveCountdown = 1.0f / 60.0f * 2.5f;
    ImGuiFrame imgui;
    const std::filesystem::path autosave = data.path() / "Levels/L_3.json";

    editor().run_level();
    for (int i = 0; i < 5; ++i) {
        frame(imgui);
    }
    EXPECT_FALSE(std::filesystem::exists(autosave));
    editor().stop_level();
    frame(imgui);
    frame(imgui);
    EXPECT_FALSE(std::filesystem::exists(autosave));
    frame(imgui);
    EXPECT_TRUE(std::filesystem::exists(autosave));
    EXPECT_FLOAT_EQ(g_autoSaveCountdown, 300.0f);
    LevelMgr::set_data_folder("Data");
}
