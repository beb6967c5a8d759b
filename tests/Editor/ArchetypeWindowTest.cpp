// The Archetypes window in headless Dear ImGui frames over a temporary archetype folder: which files take a
// cell, a broken file's error logged once, and an archetype dragged with the mouse onto the level or onto a
// window.
#include "Core/LevelMgr.h"
#include "Core/Log.h"
#include "Core/Object.h"
#include "Core/Transform.h"
#include "EditorFixture.h"
#include "Editor/Windows/ArchetypeWindow.h"
#include "Graphics/Camera.h"
#include "Graphics/Window.h"
#include "ImGuiFrame.h"
#include "Input/FakeInputDevice.h"
#include "Input/InputMgr.h"

#include <GLFW/glfw3.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

// An archetype of no sprite (a plain button) standing at depth 5.
const char* const CRATE = R"({"Name": "Crate", "Transform": {"Translation": [0.0, 0.0, 5.0], "Scale": [2.0, 2.0],
                               "Rotation": 0.0}})";
const ImVec2 FIRST_CELL(20.0f, 80.0f);   // the window at (0, 20), 200 x 400: below the search field
const ImVec2 LEVEL(1200.0f, 700.0f);     // under no window

class ArchetypeWindowTest : public EditorFixture {
protected:
    ArchetypeWindowTest() : m_window(glm::vec2(0.0f, 20.0f), glm::vec2(200.0f, 400.0f)) {
        fs::create_directories(m_data.path() / "Archetypes");
        LevelMgr::set_data_folder(m_data.path().string());
        Window::get_instance()._on_framebuffer_size(1920, 1080);
        Camera::set_all_dirty();
        InputMgr::get_instance().reset();
        InputMgr::get_instance().set_device(std::make_unique<FakeInputDevice>(m_keys, m_buttons));
        InputMgr::_cursor_enter_callback(nullptr, 1);
        m_window.open();
    }
    ~ArchetypeWindowTest() override {
        InputMgr::get_instance().set_device(nullptr);
        InputMgr::get_instance().reset();
        LevelMgr::set_data_folder("Data");
        Window::get_instance()._on_framebuffer_size(0, 0);
        Camera::set_all_dirty();
    }

    void write_archetype(const std::string& fileName, const std::string& text) {
        write_file(m_data.path() / "Archetypes" / fileName, text);
    }

    // One frame as the program gives it: Dear ImGui's new frame takes the mouse set before, the window is
    // drawn, then the input manager's end of frame.
    void frame() {
        m_imgui.next_frame();
        m_window.apply_placement();
        if (ImGui::Begin("Archetypes", m_window.get_open_flag())) {
            m_window.display_window();
        }
        ImGui::End();
        InputMgr::get_instance().update();
    }
    // The mouse at a point for Dear ImGui and the input manager, the left button down or up; then a frame.
    void mouse(ImVec2 at, bool down) {
        ImGuiFrame::mouse(at.x, at.y, down);
        InputMgr::_cursor_pos_callback(nullptr, at.x, at.y);
        if (down && !m_buttons.count(GLFW_MOUSE_BUTTON_LEFT)) {
            InputMgr::_mouse_button_callback(nullptr, GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS, 0);
        }
        if (down) {
            m_buttons.insert(GLFW_MOUSE_BUTTON_LEFT);
        } else if (m_buttons.erase(GLFW_MOUSE_BUTTON_LEFT)) {
            InputMgr::_mouse_button_callback(nullptr, GLFW_MOUSE_BUTTON_LEFT, GLFW_RELEASE, 0);
        }
        frame();
    }
    // A right click on the first cell opens its menu; the left button then picks the item at `item`.
    void pick_from_menu_of_first_cell(ImVec2 item) {
        mouse(FIRST_CELL, false);
        ImGui::GetIO().MouseDown[1] = true;
        frame();
        ImGui::GetIO().MouseDown[1] = false;
        frame();
        frame();
        mouse(item, false);
        mouse(item, true);
        mouse(item, false);
    }
    // Presses on the first cell, drags past Dear ImGui's threshold to `to` and lets go there.
    void drag_first_cell_to(ImVec2 to) {
        mouse(FIRST_CELL, false);
        mouse(FIRST_CELL, false);
        mouse(FIRST_CELL, true);
        mouse(ImVec2(FIRST_CELL.x + 30.0f, FIRST_CELL.y + 30.0f), true);
        mouse(to, true);
        mouse(to, false);
        mouse(to, false);
    }

    TempFolder m_data;
    std::set<int> m_keys;
    std::set<int> m_buttons;
    ImGuiFrame m_imgui;
    ArchetypeWindow m_window;
};

TEST_F(ArchetypeWindowTest, OnlyLoadableJsonFilesTakeACellAndABrokenOneIsReportedOnce) {
    write_archetype("Broken.json", "{\"Name\": ");
    write_archetype("Notes.txt", "not an archetype");
    write_archetype("Crate.json.bak", CRATE);
    write_archetype("Crate.json", CRATE);
    for (int i = 0; i < 5; ++i) {
        frame();
    }
    EXPECT_EQ(objects().get_archetypes().size(), 1u);
    EXPECT_EQ(m_log.count(LOG_LEVEL_ERROR), 1u);

    // Whatever order the folder lists them in, the first cell is the one archetype that loads.
    mouse(FIRST_CELL, true);
    mouse(FIRST_CELL, false);
    ASSERT_TRUE(editor().get_selection());
    EXPECT_EQ(editor().get_selection()->get_name(), "Crate");
    EXPECT_TRUE(editor().is_selection_locked());

    // Mended, the file is read again (once more modified, it loads).
    const fs::path broken = m_data.path() / "Archetypes/Broken.json";
    write_file(broken, CRATE);
    fs::last_write_time(broken, fs::last_write_time(broken) + std::chrono::seconds(2));
    frame();
    frame();
    EXPECT_EQ(objects().get_archetypes().count("Broken"), 1u);
    EXPECT_EQ(m_log.count(LOG_LEVEL_ERROR), 1u);
}

TEST_F(ArchetypeWindowTest, DropOnTheLevelAddsOneSelectedCopyUnderTheMouseAtDepthZero) {
    write_archetype("Crate.json", CRATE);
    drag_first_cell_to(LEVEL);

    ASSERT_EQ(objects().get_objects().size(), 1u);
    const std::shared_ptr<Object> copy = objects().get_objects().front();
    ASSERT_EQ(history().get_undo_list().size(), 1u);
    EXPECT_EQ(history().get_undo_list().front()->m_name, "Create Object from Archetype");
    EXPECT_EQ(editor().get_selection(), copy);
    EXPECT_FALSE(editor().is_selection_locked());
    const glm::vec3 under = Camera::get_current()->screen_to_world(LEVEL.x, LEVEL.y, 0.0f);
    const glm::vec3 at = copy->get_component<Transform>()->get_world_position();
    EXPECT_NEAR(at.x, under.x, 1e-3f);
    EXPECT_NEAR(at.y, under.y, 1e-3f);
    EXPECT_NEAR(at.z, 0.0f, 1e-4f);
    EXPECT_TRUE(ArchetypeWindow::get_dragged().empty());
    // The archetype itself stays where it was.
    EXPECT_FLOAT_EQ(objects().get_archetypes().at("Crate")->get_component<Transform>()->get_world_position().z,
                    5.0f);
}

TEST_F(ArchetypeWindowTest, DropOnAWindowCreatesNothingThenOrAtALaterClick) {
    write_archetype("Crate.json", CRATE);
    drag_first_cell_to(ImVec2(100.0f, 300.0f));   // inside the Archetypes window, below its cell
    EXPECT_TRUE(ArchetypeWindow::get_dragged().empty());

    mouse(LEVEL, false);
    mouse(LEVEL, true);
    mouse(LEVEL, false);
    mouse(LEVEL, false);
    EXPECT_TRUE(objects().get_objects().empty());
    EXPECT_TRUE(history().get_undo_list().empty());
}

// Deleting asks first and says how many of the level's objects use the archetype; declined, nothing changes.
TEST_F(ArchetypeWindowTest, DeleteFromTheMenuAsksThenRemovesTheFileAndLeavesInstancesPlain) {
    write_archetype("Crate.json", CRATE);
    frame();
    std::vector<std::shared_ptr<Object>> instances;
    for (int i = 0; i < 2; ++i) {
        instances.push_back(objects().get_archetypes().at("Crate")->clone());
        objects().add_object(false, instances.back());
    }
    ASSERT_TRUE(instances[0]->get_archetype());
    EXPECT_EQ(ArchetypeWindow::count_instances("Crate"), 2);
    for (const bool proceed : {false, true}) {
        SCOPED_TRACE(proceed);
        pick_from_menu_of_first_cell(ImVec2(40.0f, 111.0f));   // "Delete", below "Rename"
        ASSERT_TRUE(m_window.get_prompt().is_asking());
        const std::string question = m_window.get_prompt().get_question();
        EXPECT_NE(question.find("Delete the archetype \"Crate\""), std::string::npos) << question;
        EXPECT_NE(question.find("2 objects of the level use it"), std::string::npos) << question;
        EXPECT_TRUE(fs::exists(m_data.path() / "Archetypes/Crate.json")) << "not before the answer";
        m_window.get_prompt().answer(proceed);
        frame();
    }
    EXPECT_FALSE(fs::exists(m_data.path() / "Archetypes/Crate.json"));
    EXPECT_TRUE(objects().get_archetypes().empty());
    EXPECT_FALSE(instances[0]->get_archetype());
    EXPECT_TRUE(m_log.contains("Deleted the archetype \"Crate\""));
    EXPECT_TRUE(m_log.contains("2 objects of the level lost the link"));
    EXPECT_TRUE(history().has_unsaved_edits()) << "the instances save without their link now";
}

} // namespace
