// The tile map's panel driven through a Dear ImGui frame: a size typed into "Tilemap Size" or "Spritesheet Size"
// shows at once and becomes one undoable edit when the field is left; a new grid size leaves the boxes alone;
// the sheet's name is edited in place, with nothing to undo.
#include "EditorFixture.h"
#include "Editor/Panels/PropertyPanels.h"
#include "ImGuiFrame.h"

#include "Core/Object.h"
#include "Core/Transform.h"
#include "Graphics/Tilemap.h"

#include <imgui.h>

#include <memory>
#include <string>

namespace {

class TilemapPanelTest : public EditorFixture {
protected:
    TilemapPanelTest() {
        m_object->add_component<Transform>(glm::vec3(0.0f), glm::vec2(8.0f));
        m_map = m_object->add_component<Tilemap>().get();
        m_map->set_size({2, 2});
        m_map->set_tile_colltype(0, 0, 1);
        m_map->set_sheet_size({4, 4});
        m_map->_build_colliders();
    }

    // One frame of the panel in a window at the top-left corner; the rows' left ends are remembered. The last
    // row is "Spritesheet Size", the closed "Textures" header is above it, then "Spritesheet", then "Tilemap Size".
    void draw_panel() {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(600, 400));
        ImGui::Begin("Properties");
        display_properties_menu(*m_map);
        const ImVec2 last = ImGui::GetItemRectMin();
        const float row = ImGui::GetFrameHeightWithSpacing();
        m_sheetSizeRow = ImVec2(last.x + 20, last.y + ImGui::GetFrameHeight() * 0.5f);
        m_nameRow = ImVec2(last.x + 300, m_sheetSizeRow.y - 2 * row);
        m_sizeRow = ImVec2(m_sheetSizeRow.x, m_sheetSizeRow.y - 3 * row);
        ImGui::End();
        m_frame.next_frame();
    }

    // Into the field at `at`, and out again by a click at the window's far corner.
    void type_into(ImVec2 at, const char* typed) {
        ImGuiFrame::type_into(at, typed, ImVec2(590, 390), [this] { draw_panel(); });
    }

    ImGuiFrame m_frame;
    std::shared_ptr<Object> m_object = std::make_shared<Object>("Ground");
    Tilemap* m_map = nullptr;
    ImVec2 m_sizeRow;
    ImVec2 m_nameRow;
    ImVec2 m_sheetSizeRow;
};

TEST_F(TilemapPanelTest, SizesAreUndoableEditsAndTheBoxesStay) {
    const std::shared_ptr<Object> box = m_map->get_collider_objects().front();
    draw_panel();
    // A click selects the field's text: what is typed replaces it.
    type_into(m_sizeRow, "5");
    EXPECT_EQ(m_map->get_size(), glm::ivec2(5, 2));
    type_into(m_sheetSizeRow, "8");
    EXPECT_EQ(m_map->get_sheet_size(), glm::ivec2(8, 4));
    ASSERT_EQ(history().get_undo_list().size(), 2u);
    EXPECT_EQ(history().get_undo_list().front()->m_name, "Set Tilemap Size");
    EXPECT_EQ(history().get_undo_list().back()->m_name, "Set Spritesheet Size");
    ASSERT_EQ(m_map->get_collider_objects().size(), 1u);
    EXPECT_EQ(m_map->get_collider_objects().front(), box);

    history().undo();
    EXPECT_EQ(m_map->get_sheet_size(), glm::ivec2(4, 4));
    history().undo();
    EXPECT_EQ(m_map->get_size(), glm::ivec2(2, 2));
    EXPECT_EQ(m_map->get_tiles()[0][0].m_colltype, 1u);
    history().redo();
    EXPECT_EQ(m_map->get_size(), glm::ivec2(5, 2));
}

TEST_F(TilemapPanelTest, TheSheetsNameIsEditedInPlace) {
    draw_panel();
    type_into(m_nameRow, "Tiles");
    EXPECT_EQ(m_map->get_texture_name(), "Tiles");
    EXPECT_TRUE(history().get_undo_list().empty());
}

} // namespace
