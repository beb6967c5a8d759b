// Debug > "Apply Tilemap Fix" clicked in a headless Dear ImGui frame: tile maps over the old tile sheet get
// their cell indices moved and the sheet 10 rows, unrecorded; a map over another sheet stays as it was. A GL
// test because a sheet's name is the path of a texture that loaded.
#include "Graphics/GLTestContext.h"

#include "Core/Object.h"
#include "Core/Transform.h"
#include "EditorMenuLayout.h"
#include "Editor/Commands/CommandHistory.h"
#include "Editor/LevelEditor.h"
#include "Graphics/Texture.h"
#include "Graphics/Tilemap.h"
#include "ImGuiFrame.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

using namespace editor_menu;
using Ids = std::vector<std::uint32_t>;

class TilemapFixGLTest : public gl_test::GLTest {
protected:
    void TearDown() override {
        Engine::get_instance().m_gameSpace.get_object_mgr()->clear();
        LevelEditor::get_instance().set_active(false);
        gl_test::GLTest::TearDown();
    }

    // A 4 x 2 map over a 10 x 10 sheet, in the game space.
    Tilemap& add_map(Texture& sheet) {
        auto object = std::make_shared<Object>("Map");
        object->add_component<Transform>();
        Tilemap& map = *object->add_component<Tilemap>();
        map.set_size({4, 2});
        map.set_texture(&sheet, 10, 10);
        for (std::uint32_t i = 0; i < 8; ++i) {
            map.set_tile_texid(i % 4, i / 4, BEFORE[i]);
        }
        Engine::get_instance().m_gameSpace.get_object_mgr()->add_object(false, object);
        return map;
    }
    static Ids ids(const Tilemap& map) {
        Ids found;
        for (std::uint32_t i = 0; i < 8; ++i) {
            found.push_back(map.get_tile_texid(i % 4, i / 4));
        }
        return found;
    }

    // Past the sheet's 100 cells and the empty cell: unchanged.
    static constexpr std::uint32_t BEFORE[8] = {40, 6, 5, 39, 99, 100, Tile::EMPTY, 0};

    // The maps' sheets outlive the maps, which go in TearDown.
    Texture m_oldSheet;
    Texture m_otherSheet;
};

} // namespace

TEST_F(TilemapFixGLTest, OldSheetIndicesMoveAndOtherSheetsStay) {
    TempFolder folder;
    const std::filesystem::path oldSheet = folder.path() / "New_Game_Tiles.png";
    std::filesystem::copy_file("Assets/Textures/Tiles.png", oldSheet);
    ASSERT_TRUE(m_oldSheet.load(oldSheet.string(), TextureParams()));
    ASSERT_TRUE(m_otherSheet.load("Assets/Textures/Tiles.png", TextureParams()));
    Tilemap& old = add_map(m_oldSheet);
    Tilemap& other = add_map(m_otherSheet);
    CommandHistory::get_instance().clear();

    LevelEditor& editor = LevelEditor::get_instance();
    editor.set_active(true);
    ImGuiFrame imgui;
    const auto frame = [&] {
        editor.update_frame();
        imgui.next_frame();
    };
    ImGuiFrame::click({DEBUG_X, BAR_Y}, frame);
    ImGuiFrame::click({ITEM_X, TILEMAP_FIX_Y}, frame);

    EXPECT_EQ(ids(old), (Ids{56, 14, 5, 47, 115, 100, Tile::EMPTY, 0}));
    EXPECT_EQ(old.get_sheet_size(), glm::ivec2(10, 10));
    EXPECT_TRUE(old.is_mesh_dirty());
    EXPECT_EQ(ids(other), (Ids{40, 6, 5, 39, 99, 100, Tile::EMPTY, 0}));
    EXPECT_TRUE(CommandHistory::get_instance().get_undo_list().empty());
}
