// The tile-map tool: growth as a table, then gestures through the editor's frame: painting beyond the border
// grows the map with the old tiles in place, Left Control erases only inside, a click with nothing selected
// creates "New Tilemap", degenerate maps are left alone, a far growth is refused with a warning, repainting a
// cell as it is keeps its collision boxes; and the tile-sheet window's buttons choose the tile.
#include "Core/Log.h"
#include "Core/Object.h"
#include "Core/ObjectMgr.h"
#include "Core/Transform.h"
#include "Editor/Commands/CommandTarget.h"
#include "Editor/Windows/TilemapSpritesheetWindow.h"
#include "Graphics/Tilemap.h"
#include "ToolFixture.h"

#include <memory>
#include <string>

namespace {

constexpr float HALF_PI = 1.5707964f;

TEST(TilemapToolGeometryTest, GrowthReachesTheCellAndKeepsTheOldTiles) {
    // A 4 x 3 map of 2 x 2 tiles.
    struct GrowthCase {
        const char* name;
        glm::ivec2 cell;
        float rotation;
        glm::ivec2 size;
        glm::vec2 scale;
        glm::vec2 shift;
        bool rowsAtEnd;
        bool columnsAtEnd;
    };
    const GrowthCase cases[] = {
        {"one cell left", {-1, 1}, 0.0f, {5, 3}, {10.0f, 6.0f}, {-1.0f, 0.0f}, true, false},
        {"one cell right", {4, 1}, 0.0f, {5, 3}, {10.0f, 6.0f}, {1.0f, 0.0f}, true, true},
        {"one cell up", {1, 3}, 0.0f, {4, 4}, {8.0f, 8.0f}, {0.0f, 1.0f}, true, true},
        {"two cells down", {1, -2}, 0.0f, {4, 5}, {8.0f, 10.0f}, {0.0f, -2.0f}, false, true},
        {"diagonally up and left", {-2, 4}, 0.0f, {6, 5}, {12.0f, 10.0f}, {-2.0f, 2.0f}, true, false},
        {"one cell left of a map turned 90 degrees", {-1, 1}, HALF_PI, {5, 3}, {10.0f, 6.0f}, {0.0f, -1.0f}, true,
         false},
    };
    for (const GrowthCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TilemapTool::Growth growth = TilemapTool::grow({4, 3}, {8.0f, 6.0f}, c.rotation, c.cell);
        EXPECT_EQ(growth.m_size, c.size);
        expect_near(growth.m_scale, c.scale);
        expect_near(growth.m_centreShift, c.shift);
        EXPECT_EQ(growth.m_rowsAtEnd, c.rowsAtEnd);
        EXPECT_EQ(growth.m_columnsAtEnd, c.columnsAtEnd);
    }
}

class TilemapToolTest : public ToolFixture {
protected:
    TilemapToolTest() {
        use("Tilemap");
        m_sheet->set_tilemap({});
        editor().add_window("TilemapWindow", m_sheet);
    }
    ~TilemapToolTest() override { editor().add_window("TilemapWindow", nullptr); }

    // A selected 4 x 3 map of 2 x 2 tiles centred on the origin, in the game space.
    Tilemap& add_map(glm::ivec2 size = {4, 3}, glm::vec2 scale = {8.0f, 6.0f}) {
        m_map = std::make_shared<Object>("Ground");
        m_map->add_component<Transform>(glm::vec3(0.0f), scale);
        Tilemap& tiles = *m_map->add_component<Tilemap>();
        tiles.set_size(size);
        objects().add_object(false, m_map);
        editor().select_object(false, m_map);
        return tiles;
    }
    Transform& map_transform() const { return *m_map->get_component<Transform>(); }
    // The world centre of a cell of the map as it stands.
    glm::vec3 cell_centre(const Tilemap& tiles, glm::ivec2 cell) const {
        const glm::vec2 size = tiles.get_size();
        const glm::vec4 local((glm::vec2(cell) + 0.5f) / size - 0.5f, 0.0f, 1.0f);
        return glm::vec3(map_transform().get_matrix() * local);
    }

    std::shared_ptr<TilemapSpritesheetWindow> m_sheet =
        std::make_shared<TilemapSpritesheetWindow>(glm::vec2(0.0f, 430.0f), glm::vec2(300.0f, 400.0f));
    std::shared_ptr<Object> m_map;
};

TEST_F(TilemapToolTest, PaintingLeftOfTheMapGrowsItWithTheOldTilesInPlace) {
    Tilemap& tiles = add_map();
    tiles.set_tile_texid(0, 0, 2);
    tiles.set_tile_texid(3, 2, 5);
    const glm::vec3 oldCorner = cell_centre(tiles, {0, 0});
    const glm::vec3 oldFar = cell_centre(tiles, {3, 2});

    click(pixel(-5.0f, 0.0f));
    EXPECT_EQ(tiles.get_size(), glm::ivec2(5, 3));
    expect_near(map_transform().get_world_scale(), {10.0f, 6.0f});
    expect_near(glm::vec2(map_transform().get_world_position()), {-1.0f, 0.0f});
    EXPECT_EQ(tiles.get_tile_texid(1, 0), 2u);
    EXPECT_EQ(tiles.get_tile_texid(4, 2), 5u);
    expect_near(glm::vec2(cell_centre(tiles, {1, 0})), glm::vec2(oldCorner));
    expect_near(glm::vec2(cell_centre(tiles, {4, 2})), glm::vec2(oldFar));
    // The new cell holds the sheet window's tile; painting is not an undo entry.
    EXPECT_EQ(tiles.get_tile_texid(0, 1), 0u);
    EXPECT_TRUE(history().get_undo_list().empty());
    EXPECT_TRUE(m_sheet->is_open());
    EXPECT_EQ(m_sheet->get_tilemap().get(), &tiles);

    // Dragging down and to the right grows that way too, one stroke.
    drag(pixel(-5.0f, 0.0f), pixel(5.5f, -3.5f), 8);
    EXPECT_EQ(tiles.get_size(), glm::ivec2(6, 4));
    EXPECT_EQ(tiles.get_tile_texid(1, 1), 2u);
    EXPECT_EQ(tiles.get_tile_texid(4, 3), 5u);
    EXPECT_EQ(tiles.get_tile_texid(5, 0), 0u);
    expect_near(glm::vec2(cell_centre(tiles, {1, 1})), glm::vec2(oldCorner));

    // The selection tool puts the sheet away.
    use("Select");
    frame(pixel(0.0f, 40.0f));
    EXPECT_FALSE(m_sheet->is_open());
}

TEST_F(TilemapToolTest, LeftControlErasesOnlyInsideTheMap) {
    Tilemap& tiles = add_map();
    tiles.set_tile_texid(1, 1, 3);
    tiles.set_tile_colltype(1, 1, 1);
    hold_key(GLFW_KEY_LEFT_CONTROL);
    click(pixel(-5.0f, 0.0f));
    EXPECT_EQ(tiles.get_size(), glm::ivec2(4, 3));
    expect_near(map_transform().get_world_scale(), {8.0f, 6.0f});
    EXPECT_EQ(tiles.get_tile_texid(1, 1), 3u);

    click(glm::vec2(pixel(cell_centre(tiles, {1, 1}))));
    EXPECT_EQ(tiles.get_tile_texid(1, 1), Tile::EMPTY);
    EXPECT_EQ(tiles.get_tiles()[1][1].m_colltype, 0u);
    let_go_key(GLFW_KEY_LEFT_CONTROL);
}

TEST_F(TilemapToolTest, AClickWithNothingSelectedCreatesANewTilemap) {
    click(pixel(12.0f, -6.0f));
    const std::shared_ptr<Object> created = editor().get_selection();
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->get_name(), "New Tilemap");
    ASSERT_NE(created->get_component<Tilemap>(), nullptr);
    EXPECT_EQ(created->get_component<Tilemap>()->get_size(), glm::ivec2(1, 1));
    const Transform& transform = *created->get_component<Transform>();
    expect_near(glm::vec2(transform.get_world_position()), {12.0f, -6.0f}, 1e-3f);
    EXPECT_EQ(transform.get_world_position().z, 0.0f);
    EXPECT_EQ(transform.get_world_scale(), glm::vec2(15.0f));
    EXPECT_EQ(created->get_space(), &game());
    ASSERT_EQ(history().get_undo_list().size(), 1u);
    EXPECT_EQ(history().get_undo_list().back()->m_name, "Create Tilemap");
}

TEST_F(TilemapToolTest, DegenerateMapsAreLeftAlone) {
    struct DegenerateCase {
        const char* name;
        glm::ivec2 size;
        glm::vec2 scale;
    };
    const DegenerateCase cases[] = {
        {"no columns", {0, 3}, {8.0f, 6.0f}},
        {"no rows", {4, 0}, {8.0f, 6.0f}},
        {"squashed flat", {4, 3}, {0.0f, 6.0f}},
        {"squashed to nothing", {4, 3}, {0.0f, 0.0f}},
    };
    for (const DegenerateCase& c : cases) {
        SCOPED_TRACE(c.name);
        Tilemap& tiles = add_map(c.size, c.scale);
        const size_t errors = m_log.count(LOG_LEVEL_ERROR);   // headless: no default texture
        for (const glm::vec2 at : {pixel(0.0f, 0.0f), pixel(-30.0f, 20.0f)}) {
            click(at);
        }
        EXPECT_EQ(tiles.get_size(), c.size);
        EXPECT_EQ(map_transform().get_world_scale(), c.scale);
        EXPECT_EQ(map_transform().get_world_position(), glm::vec3(0.0f));
        EXPECT_EQ(editor().get_selection(), m_map);
        EXPECT_EQ(m_log.count(LOG_LEVEL_ERROR), errors);
    }
}

TEST_F(TilemapToolTest, AFarGrowthIsRefusedWithOneWarning) {
    // A single tile a tenth of a unit wide: 60 units off is 600 columns away.
    Tilemap& tiles = add_map({1, 1}, {0.1f, 0.1f});
    press(pixel(60.0f, 0.0f));
    frame(pixel(61.0f, 0.0f));
    release(pixel(61.0f, 0.0f));
    EXPECT_EQ(tiles.get_size(), glm::ivec2(1, 1));
    EXPECT_EQ(map_transform().get_world_scale(), glm::vec2(0.1f));
    EXPECT_EQ(map_transform().get_world_position(), glm::vec3(0.0f));
    EXPECT_EQ(m_log.count(LOG_LEVEL_WARNING), 1u);
    EXPECT_TRUE(m_log.contains("a map grows by at most 256 tiles a side at a time"));
}

TEST_F(TilemapToolTest, RepaintingASolidCellKeepsItsBoxes) {
    Tilemap& tiles = add_map();
    m_sheet->set_add_colliders(true);
    const glm::vec2 at = pixel(cell_centre(tiles, {2, 1}));
    press(at);
    ASSERT_EQ(tiles.get_tiles()[1][2].m_colltype, 1u);
    ASSERT_EQ(tiles.get_collider_objects().size(), 1u);
    const std::shared_ptr<Object> box = tiles.get_collider_objects().front();
    for (int i = 0; i < 5; ++i) {
        frame(at);
    }
    release(at);
    ASSERT_EQ(tiles.get_collider_objects().size(), 1u);
    EXPECT_EQ(tiles.get_collider_objects().front(), box);
}

TEST_F(TilemapToolTest, TheSheetWindowsButtonsChooseTheTile) {
    Tilemap& tiles = add_map();
    tiles.set_sheet_size({4, 2});
    m_sheet->set_tilemap(weak_component(&tiles));
    // One frame of the window as the editor draws it; the sheet's region is the window's last item.
    ImVec2 region;
    ImVec2 regionSize;
    const auto draw = [&] {
        m_sheet->apply_placement();
        ImGui::Begin("TilemapWindow");
        m_sheet->display_window();
        region = ImGui::GetItemRectMin();
        regionSize = ImGui::GetItemRectSize();
        ImGui::End();
        m_imgui.next_frame();
    };
    draw();
    const int columns = std::max(1, static_cast<int>(regionSize.x / 88.0f));
    const float step = 64.0f + ImGui::GetStyle().ItemSpacing.y;
    const auto button = [&](int i) {
        return ImVec2(region.x + static_cast<float>(i % columns) * regionSize.x / static_cast<float>(columns) + 32.0f,
                      region.y + static_cast<float>(i / columns) * step + 32.0f);
    };
    const auto click_at = [&](ImVec2 at) {
        ImGuiFrame::mouse(at.x, at.y, true);
        draw();
        ImGuiFrame::mouse(at.x, at.y, false);
        draw();
    };
    // The fifth button is the first of the sheet's second row.
    for (const int i : {4, 0, 7}) {
        SCOPED_TRACE(i);
        click_at(button(i));
        EXPECT_EQ(m_sheet->get_selected_tile(), i);
    }
    // There is no ninth.
    click_at(button(8));
    EXPECT_EQ(m_sheet->get_selected_tile(), 7);
}

} // namespace
