// The editor's object operations on the game space, running and stopping a level in place, and the camera
// keys, all headless (the frame-bound parts inside a Dear ImGui frame with no back end).
#include "Core/LevelMgr.h"
#include "Core/Log.h"
#include "Core/Object.h"
#include "Core/Transform.h"
#include "Core/TestComponents.h"
#include "EditorFixture.h"
#include "Editor/Commands/CommandGroup.h"
#include "Graphics/Camera.h"
#include "Graphics/Sprite.h"
#include "ImGuiFrame.h"
#include "Editor/Windows/EditorWindow.h"
#include "Input/FakeInputDevice.h"
#include "Input/InputMgr.h"

#include <GLFW/glfw3.h>
#include <imgui_internal.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

// Drives the level editor's operations directly and judges them by what they leave behind: the
// selection, the object list, the undo list and the camera. Test objects go straight into the
// object manager, so the undo list holds just what the editor recorded. The tests that draw
// activate the editor, open a Dear ImGui frame, then alternate the editor's update with the step
// to the next frame. Input, the engine's time step and the running-level globals are shared state,
// so a test that changes them has to put them back.
class LevelEditorTest : public EditorFixture {
protected:
    // Runs after a failed ASSERT too, so a test that stops early still leaves the input manager
    // without its fake device and pressed keys.
    ~LevelEditorTest() override {
        editor().set_active(false);
        InputMgr::get_instance().reset();
        InputMgr::get_instance().set_device(nullptr);
    }

    // Adds without going through the editor, so no undo entry is made. The probe stands for a
    // component that works only while a level runs; the Transform stays enabled during editing as
    // well.
    std::shared_ptr<Object> add(const std::string& name, glm::vec3 position = glm::vec3(0.0f)) {
        auto object = std::make_shared<Object>(name);
        object->add_component<Transform>(position);
        object->add_component<ProbeA>();
        objects().add_object(false, object);
        return object;
    }
    // Keeps the object manager's order, so comparisons with this list check order as well as
    // names.
    Strings names() const {
        Strings result;
        for (const auto& object : Engine::get_instance().m_gameSpace.get_object_mgr()->get_objects()) {
            result.push_back(object->get_name());
        }
        return result;
    }
};

} // namespace

TEST_F(LevelEditorTest, DuplicatesGetUniqueNames) {
    const auto box = add("Box");
    editor().select_object(false, box);
    editor().duplicate_object();
    EXPECT_EQ(editor().get_selection()->get_name(), "Box (1)");
    editor().duplicate_object();
    // The suffix is added to the whole name of the duplicated object, here the selected copy "Box
    // (1)". Duplicating "Box" again below finds "Box (1)" taken and moves on to "Box (2)".
    EXPECT_EQ(editor().get_selection()->get_name(), "Box (1) (1)");
    editor().select_object(false, box);
    editor().duplicate_object();
    EXPECT_EQ(editor().get_selection()->get_name(), "Box (2)");
    EXPECT_EQ(history().get_undo_list().size(), 3u);

    // A locked selection (from the Archetypes window) is not duplicated, cut, copied or deleted.
    editor().select_object(true, box);
    editor().duplicate_object();
    editor().cut_object();
    editor().copy_object();
    editor().delete_object();
    EXPECT_EQ(history().get_undo_list().size(), 3u);
    EXPECT_EQ(editor().get_clipboard(), nullptr);
}

TEST_F(LevelEditorTest, CutThenPasteTwice) {
    // Three distinct coordinates, so the pasted position can be told from the crate's own (1, 2,
    // 0). The copies are expected at the camera's x and y but at z = 0, not at its z of 8.
    Camera::get_current()->set_pos({30.0f, -4.0f, 8.0f});
    const auto crate = add("Crate", {1.0f, 2.0f, 0.0f});
    editor().select_object(false, crate);
    editor().cut_object();
    EXPECT_EQ(editor().get_selection(), nullptr);
    EXPECT_TRUE(objects().get_objects().empty());

    editor().paste_object();
    editor().paste_object();
    // The cut freed the name, so the first paste is plain "Crate" and the second has to take a
    // suffix.
    EXPECT_EQ(names(), (Strings{"Crate", "Crate (1)"}));
    for (const auto& object : objects().get_objects()) {
        // The local `crate` keeps the cut object alive, so a new object cannot reuse its address
        // and confuse this comparison.
        EXPECT_NE(object, crate);
        EXPECT_EQ(object->get_component<Transform>()->get_world_position(), glm::vec3(30.0f, -4.0f, 0.0f));
        EXPECT_TRUE(object->get_component<Transform>()->is_enabled());
        EXPECT_FALSE(object->get_component<ProbeA>()->is_enabled());
    }
    EXPECT_EQ(editor().get_selection()->get_name(), "Crate (1)");
    EXPECT_EQ(names(), (Strings{"Crate", "Crate (1)"}));
    // Two undos take back the pastes, newest first; the third takes back the cut and returns the
    // crate.
    history().undo();
    history().undo();
    history().undo();
    EXPECT_EQ(names(), (Strings{"Crate"}));
}

TEST_F(LevelEditorTest, CreatedObjectStandsAtTheCamera) {
    Camera::get_current()->set_pos({5.0f, 6.0f, 9.0f});
    editor().create_object("New");
    const auto created = editor().get_selection();
    ASSERT_NE(created, nullptr);
    const Transform* transform = created->get_component<Transform>();
    EXPECT_EQ(transform->get_world_position(), glm::vec3(5.0f, 6.0f, 0.0f));
    EXPECT_EQ(transform->get_world_scale(), glm::vec2(15.0f));
    EXPECT_NE(created->get_component<Sprite>(), nullptr);
    ASSERT_EQ(history().get_undo_list().size(), 1u);
    EXPECT_EQ(history().get_undo_list().back()->m_name, "Create Object");
}

TEST_F(LevelEditorTest, ApplyComponentsWithNothingToApplyRecordsNothing) {
    const auto source = add("Source");
    const auto target = add("Target");
    editor().select_object(false, source);
    editor().copy_object();
    // Sprite is ticked but the source has none, and ProbeB is not ticked, so neither pair leads to
    // a change. An entry here would give the user an undo step that does nothing.
    editor().apply_components({{Sprite::static_type_id(), true}, {ProbeB::static_type_id(), false}}, target);
    EXPECT_TRUE(history().get_undo_list().empty());

    // Ticked and present: the target's own probe is replaced by a copy, as one entry.
    ProbeA* const before = target->get_component<ProbeA>();
    editor().apply_components({{ProbeA::static_type_id(), true}}, target);
    EXPECT_NE(target->get_component<ProbeA>(), before);
    history().undo();
    // Compares addresses: undo has to return the very component that was replaced, not an equal
    // copy of it.
    EXPECT_EQ(target->get_component<ProbeA>(), before);
}

TEST_F(LevelEditorTest, RunThenStopGivesTheEditedLevelBack) {
    game().get_level_mgr()->set_current_level("Meadow");
    const auto parent = add("Parent", {1.0f, 0.0f, 0.0f});
    const auto child = add("Child", {2.0f, 0.0f, 0.0f});
    child->set_parent(parent.get(), true);
    const auto loose = add("Loose", {0.0f, 0.0f, 1.0f});
    // A copy of the list, not a reference: it holds the originals and their order while the
    // manager is filled with the running copies.
    const std::vector<std::shared_ptr<Object>> before = objects().get_objects();
    editor().select_object(false, loose);
    // Setting up may log too, so the four stage lines are looked up from this count on.
    const size_t infoBefore = m_log.count(LOG_LEVEL_INFO);
    const glm::vec3 view(12.0f, -3.0f, 40.0f); // the editor's view, zoomed out
    Camera::get_current()->set_pos(view);

    editor().run_level();
    EXPECT_TRUE(g_levelRunning);
    EXPECT_FALSE(history().is_recording());
    EXPECT_EQ(editor().get_selection(), nullptr);
    EXPECT_EQ(objects().get_objects().size(), 3u);   // the child once, with its parent
    for (const auto& copy : objects().get_objects()) {
        EXPECT_EQ(std::count(before.begin(), before.end(), copy), 0);
        EXPECT_TRUE(copy->get_component<ProbeA>()->is_enabled());
    }
    const auto copiedChild = objects().find_by_name("Child");
    ASSERT_NE(copiedChild, nullptr);
    EXPECT_EQ(copiedChild->get_parent(), objects().find_by_name("Parent").get());
    // The parent stands at x = 1 and the child at x = 2 in the world; an offset lost or counted
    // twice in copying would move the copied child.
    EXPECT_EQ(copiedChild->get_component<Transform>()->get_world_position(), glm::vec3(2.0f, 0.0f, 0.0f));
    for (const auto& original : before) {
        EXPECT_FALSE(original->get_component<ProbeA>()->is_enabled());
    }
    const Strings info = m_log.lines(LOG_LEVEL_INFO);
    // Has to be an ASSERT, since the loop below indexes four lines past the earlier count.
    ASSERT_EQ(info.size(), infoBefore + 4);
    const char* stages[] = {"Objects moved to level backup (", "ObjectMgr cleared (",
                            "Objects copied back into ObjectMgr (", "Components enabled ("};
    for (size_t i = 0; i < 4; ++i) {
        // Matches the start and the end of the line, leaving the text inside the parentheses free.
        EXPECT_NE(info[infoBefore + i].find(std::string("INFO: ") + stages[i]), std::string::npos) << info[infoBefore + i];
        EXPECT_NE(info[infoBefore + i].find("s) - LevelEditor.cpp LevelEditor::run_level:"), std::string::npos);
    }

    // Edits during the run: applied, not recorded, and gone after the stop.
    editor().create_object("RunTime");
    // Found by name, this is the running copy; the original held in `loose` must still be called
    // "Loose" after the stop.
    objects().find_by_name("Loose")->set_name("Renamed");
    game().get_level_mgr()->set_current_level("Other");
    game().set_paused(true);
    Camera::get_current()->set_pos({300.0f, 20.0f, 7.6f}); // the game's camera followed the player
    EXPECT_TRUE(history().get_undo_list().empty());

    editor().stop_level();
    EXPECT_EQ(Camera::get_current()->get_pos(), view);
    EXPECT_FALSE(g_levelRunning);
    EXPECT_TRUE(history().is_recording());
    // Compares pointers in order, so the same objects must be back in their old places, and
    // "RunTime" must be gone.
    EXPECT_EQ(objects().get_objects(), before);
    EXPECT_EQ(game().get_level_mgr()->get_current_level(), "Meadow");
    EXPECT_FALSE(game().is_paused());
    EXPECT_EQ(editor().get_selection(), nullptr);
    EXPECT_TRUE(g_levelBackup.empty());
    EXPECT_EQ(loose->get_name(), "Loose");
    for (const auto& original : before) {
        EXPECT_TRUE(original->get_component<Transform>()->is_enabled());
        EXPECT_FALSE(original->get_component<ProbeA>()->is_enabled());
    }
    editor().stop_level();   // no level runs: nothing
    EXPECT_EQ(objects().get_objects(), before);
}

TEST_F(LevelEditorTest, ArrowKeysMoveTheCameraOnlyWithNothingSelected) {
    const std::set<int> keys{GLFW_KEY_RIGHT};
    InputMgr& input = InputMgr::get_instance();
    input.set_device(std::make_unique<FakeInputDevice>(keys));
    InputMgr::_key_callback(nullptr, GLFW_KEY_RIGHT, 0, GLFW_PRESS, 0);
    input.update();
    Engine::get_instance().m_hudSpace.m_dt = 1.0f / 60.0f;
    editor().set_active(true);
    ImGuiFrame frame;

    // Sixty frames at a step of 1/60 make one second, so the returned x distance reads as a speed:
    // 75 units a second is 1.25 a frame. The tolerance below covers rounding over the sixty
    // additions.
    const auto hold_for_a_second = [&] {
        const float start = Camera::get_current()->get_pos().x;
        for (int i = 0; i < 60; ++i) {
            editor().update_frame();
            input.update();
            frame.next_frame();
        }
        return Camera::get_current()->get_pos().x - start;
    };
    EXPECT_NEAR(hold_for_a_second(), 75.0f, 1e-3f);
    editor().select_object(false, add("Box"));
    // The key is still held from the first run, so the selection alone accounts for the camera
    // standing still.
    EXPECT_EQ(hold_for_a_second(), 0.0f);
    // The step belongs to the shared engine and the fixture's destructor above does not reset it.
    Engine::get_instance().m_hudSpace.m_dt = 0.0f;
}

namespace {

// Draws nothing, so the window test depends on position and size alone.
class PlainWindow : public EditorWindow {
public:
    PlainWindow(glm::vec2 position, glm::vec2 size) : EditorWindow(position, size, "", nullptr, false, true) {}
    void display_window() override {}
};

} // namespace

// Window places made for a 1920-pixel display: Reset on a smaller one, and a display that shrinks, keep every
// window whole on the display.
TEST_F(LevelEditorTest, WindowsStayInsideTheDisplay) {
    // Ends exactly at 1720 + 200 = 1920, so on a 1280-pixel display it would lie wholly outside.
    // The other window reaches down to 430 + 400 = 830, past a height of 720.
    const auto right = std::make_shared<PlainWindow>(glm::vec2(1720.0f, 20.0f), glm::vec2(200.0f, 400.0f));
    const auto low = std::make_shared<PlainWindow>(glm::vec2(0.0f, 430.0f), glm::vec2(300.0f, 400.0f));
    editor().add_window("Right", right);
    editor().add_window("Low", low);
    right->open();
    low->open();
    editor().set_active(true);
    ImGuiFrame frame;
    const auto expect_inside = [](const char* name, ImVec2 display) {
        SCOPED_TRACE(name);
        const ImGuiWindow* window = ImGui::FindWindowByName(name);
        // Leaves just the lambda on failure; the other window is still checked.
        ASSERT_NE(window, nullptr);
        EXPECT_GE(window->Pos.x, 0.0f);
        EXPECT_GE(window->Pos.y, 0.0f);
        EXPECT_LE(window->Pos.x + window->Size.x, display.x);
        EXPECT_LE(window->Pos.y + window->Size.y, display.y);
    };
    // At 320 x 180 moving is not enough: both windows are 400 high, so they must shrink as well to
    // fit.
    for (const ImVec2 display : {ImVec2(1280.0f, 720.0f), ImVec2(320.0f, 180.0f)}) {
        SCOPED_TRACE(display.x);
        ImGui::GetIO().DisplaySize = display;
        g_resetWindowLayout = display.x == 1280.0f; // Window > Reset, then a resize
        // The display size changes while a frame is already open. The first pass finishes that
        // frame, and the second draws in one opened at the new size.
        for (int i = 0; i < 2; ++i) {
            editor().update_frame();
            frame.next_frame();
        }
        expect_inside("Right", display);
        expect_inside("Low", display);
    }
    editor().add_window("Right", nullptr);
    editor().add_window("Low", nullptr);
}
