// The tile map's panel driven through a Dear ImGui frame: a size typed into "Tilemap Size" or "Spritesheet Size"
// shows at once and becomes one undoable edit when the field is left; a new grid size leaves the boxes alone;
// the sheet's name is taken when its field is left, matched to a picture in any letter case, as one edit, and
// shows and saves in the form a Sprite's texture name has, while a name loaded as a path saves back unchanged.
#include "EditorFixture.h"
#include "Editor/Panels/PropertyPanels.h"
#include "Editor/Panels/TexturePicker.h"
#include "ImGuiFrame.h"

#include "Core/Log.h"
#include "Core/Object.h"
#include "Core/Transform.h"
#include "Graphics/Tilemap.h"

#include <imgui.h>
#include <rapidjson/document.h>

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

TEST_F(TilemapPanelTest, TheSheetsNameIsOneEditMatchedInAnyLetterCase) {
    struct Case {
        const char* typed;
        const char* stored;   // after leaving the field
        size_t entries;
    };
    const Case cases[] = {
        {"Nope", "", 0},         // no such picture: refused, the name kept
        {"tiles", "Tiles", 1},   // the file's own name
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        history().clear();
        draw_panel();
        const LogCapture log;
        ImGuiFrame::mouse(m_nameRow.x, m_nameRow.y, true);
        draw_panel();
        ImGuiFrame::mouse(m_nameRow.x, m_nameRow.y, false);
        draw_panel();
        for (const char* typed = c.typed; *typed != '\0'; ++typed) {
            ImGui::GetIO().AddInputCharacter(static_cast<unsigned>(*typed));
            draw_panel();
        }
        EXPECT_EQ(m_map->get_texture_name(), "") << "nothing while typed";
        EXPECT_EQ(log.count(LOG_LEVEL_ERROR) + log.count(LOG_LEVEL_WARNING), 0u) << "no load per keystroke";
        ImGuiFrame::click(ImVec2(590, 390), [this] { draw_panel(); });
        EXPECT_EQ(m_map->get_texture_name(), c.stored);
        ASSERT_EQ(history().get_undo_list().size(), c.entries);
        if (c.entries == 1) {
            EXPECT_EQ(history().get_undo_list().back()->m_name, "Set Tilemap Spritesheet");
            history().undo();
            EXPECT_EQ(m_map->get_texture_name(), "");
        } else {
            EXPECT_EQ(log.count(LOG_LEVEL_WARNING), 1u);
        }
    }
}

// A sheet named by its path, as the game's levels name it, shows as its stem and saves back as it was read;
// so does a copy.
TEST_F(TilemapPanelTest, ALoadedPathSavesBackUnchanged) {
    const std::string path = "Assets/Textures/Tiles.png";
    rapidjson::Document level;
    level.Parse(R"({"Tilemap Size": [1, 1], "Spritesheet": "Assets/Textures/Tiles.png", "Spritesheet Size": [8, 10],
                    "Tilemap": [[[3, 0]]]})");
    Tilemap loaded;
    loaded.load(level);
    EXPECT_EQ(loaded.get_texture_name(), path);
    EXPECT_EQ(shown_texture_name(loaded.get_texture_name()), "Tiles");
    EXPECT_EQ(shown_texture_name("Tiles"), "Tiles");
    const auto saved = [](Tilemap& map) {
        rapidjson::Document out;
        map.save(out, out.GetAllocator());
        return std::string(out["Spritesheet"].GetString());
    };
    EXPECT_EQ(saved(loaded), path);
    Tilemap copy(loaded);
    EXPECT_EQ(saved(copy), path);
    EXPECT_EQ(copy.get_sheet_size(), glm::ivec2(8, 10));
}

} // namespace
