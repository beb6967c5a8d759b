// Sprite's editor panel with a real texture manager (textures load only with a context): the texture list
// filtered by the typed name in any letter case, the name taken when its field is left, matched to a file in any
// letter case, as one edit.
// The test works in a folder of its own whose texture folder holds a few entries.
#include "Core/Log.h"
#include "Core/Object.h"
#include "Core/Transform.h"
#include "Editor/Commands/CommandHistory.h"
#include "Editor/Panels/PropertyPanels.h"
#include "Graphics/GLTestContext.h"
#include "Graphics/Sprite.h"
#include "ImGuiFrame.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

// Style defaults: the "Texture" field on the first row, the "Textures" header below it, then the bordered list.
constexpr float TEXTURE_ROW = 19.0f + 8.0f + 9.5f;
constexpr float FIRST_ENTRY = 19.0f + 8.0f + 2 * 23.0f + 8.0f + 6.5f;
const ImVec2 OUTSIDE(390.0f, 390.0f);

class SpritePanelGLTest : public gl_test::GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        const fs::path textures = m_work.path() / "Assets/Textures";
        fs::create_directories(textures / "Looping");
        fs::create_directories(textures / "Grove");
        for (const char* name : {"Grass.png", "ogre.png", "Rock.png", "Looping/Green.png"}) {
            fs::copy_file("Assets/Textures/Crate.png", textures / name);
        }
        write_file(textures / "grid.txt", "not a picture");
        m_repository = fs::current_path();
        fs::current_path(m_work.path());
        m_object->add_component<Transform>();
        m_sprite = m_object->add_component<Sprite>().get();
        m_sprite->init();
    }
    void TearDown() override {
        fs::current_path(m_repository);
        GLTest::TearDown();
    }

    // One frame of the panel with the "Textures" header open.
    void draw() {
        ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
        ImGui::SetNextWindowSize(ImVec2(400.0f, 400.0f));
        ImGui::Begin("Properties");
        ImGui::GetStateStorage()->SetInt(ImGui::GetID("Textures"), 1);
        display_properties_menu(*m_sprite);
        ImGui::End();
        m_frame.next_frame();
    }
    void click(ImVec2 at) {
        for (const bool down : {false, true, false}) {
            ImGuiFrame::mouse(at.x, at.y, down);
            draw();
        }
    }

    // The entries the last frame listed, from the height of the list's content.
    static int listed() {
        for (const ImGuiWindow* window : GImGui->Windows) {
            if (std::strstr(window->Name, "/Sprite Files")) {
                const float height = window->DC.CursorMaxPos.y - window->DC.CursorStartPos.y;
                return static_cast<int>(std::lround((height + ImGui::GetStyle().ItemSpacing.y) /
                                                    ImGui::GetTextLineHeightWithSpacing()));
            }
        }
        return -1;
    }

    TempFolder m_work;
    fs::path m_repository;
    ImGuiFrame m_frame;
    std::shared_ptr<Object> m_object = std::make_shared<Object>("Tile");
    Sprite* m_sprite = nullptr;
};

} // namespace

TEST_F(SpritePanelGLTest, TypedNameFiltersTheListAndIsTakenWhenTheFieldIsLeft) {
    draw();
    EXPECT_EQ(listed(), 3);   // not "Looping/Green.png" below it, nor "Grove", "Looping" or "grid.txt"
    const std::string before = m_sprite->get_texture_name();
    const ImVec2 field(100.0f, TEXTURE_ROW);
    const auto type = [this, field](const char* typed) {
        click(field);
        ImGui::GetIO().AddInputCharactersUTF8(typed);
        draw();
    };
    {
        const LogCapture log;
        type("gR");
        EXPECT_EQ(listed(), 2) << "the list follows the typing: \"Grass\" and \"ogre\"";
        EXPECT_EQ(m_sprite->get_texture_name(), before) << "nothing while typed";
        click(OUTSIDE);
        EXPECT_EQ(m_sprite->get_texture_name(), before) << "no picture is named gR";
        EXPECT_EQ(log.count(LOG_LEVEL_WARNING), 1u);
        EXPECT_EQ(log.count(LOG_LEVEL_ERROR), 0u) << "no texture load per keystroke";
        EXPECT_TRUE(CommandHistory::get_instance().get_undo_list().empty());
    }
    // Another letter case names the file, and its own name is stored.
    const auto retype = [this, field, &type](const char* typed) {
        click(field);
        ImGuiIO& io = ImGui::GetIO();
        io.KeyMap[ImGuiKey_A] = 65;
        io.KeyCtrl = true; // Ctrl+A selects the field's text; the frame under way takes the modifier as is
        io.KeyMods = ImGuiKeyModFlags_Ctrl;
        io.KeysDown[65] = true;
        draw();
        io.KeysDown[65] = false;
        io.KeyCtrl = false;
        io.KeyMods = ImGuiKeyModFlags_None;
        draw();
        type(typed);
    };
    retype("ROCK");
    click(OUTSIDE);
    EXPECT_EQ(m_sprite->get_texture_name(), "Rock");
    draw();
    ASSERT_NE(m_sprite->get_texture(), nullptr);
    EXPECT_EQ(m_sprite->get_texture()->get_path(), "Assets/Textures/Rock.png");
    ASSERT_EQ(CommandHistory::get_instance().get_undo_list().size(), 1u);
    EXPECT_EQ(CommandHistory::get_instance().get_undo_list().back()->m_name, "Set Sprite Texture");

    // A click in the list is one edit too.
    retype("gR");
    click(ImVec2(60.0f, FIRST_ENTRY));
    const std::string chosen = m_sprite->get_texture_name();
    EXPECT_TRUE(chosen == "Grass" || chosen == "ogre") << chosen;
    EXPECT_EQ(CommandHistory::get_instance().get_undo_list().size(), 2u);
    CommandHistory::get_instance().undo();
    EXPECT_EQ(m_sprite->get_texture_name(), "Rock");
    CommandHistory::get_instance().undo();
    EXPECT_EQ(m_sprite->get_texture_name(), before);
}
