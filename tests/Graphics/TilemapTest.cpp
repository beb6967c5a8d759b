// Tile maps without OpenGL: the grid and its resizing, cell reads and writes, world points to cells, the drawn
// instances, the merge of solid tiles into boxes and where the boxes stand, and the JSON form.
#include "Graphics/Tilemap.h"

#include "Core/ComponentRegistry.h"
#include "Core/Log.h"
#include "Core/Object.h"
#include "Physics/BoxCollider.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace {

// The highest 32-bit value, 4294967295, stands for a cell that shows nothing, which leaves texid 0
// free to be a real tile. The grids below mix both, so 0 and E must not be confused.
constexpr std::uint32_t E = Tile::EMPTY;
using Grid = std::vector<std::vector<std::uint32_t>>;   // texids, row 0 first

// Drops the collision types, so one comparison covers the size and the texids of a whole map while
// collision types need checks of their own. A map of no rows gives an empty Grid, as the "to
// nothing" case expects.
Grid texids(const Tilemap& map) {
    Grid grid;
    for (const std::vector<Tile>& row : map.get_tiles()) {
        grid.emplace_back();
        for (const Tile& tile : row) {
            grid.back().push_back(tile.m_texid);
        }
    }
    return grid;
}

// A map whose cells hold the texids of `grid` (row 0 first) and collision type `colltype` where `solid` says.
void fill(Tilemap& map, const Grid& grid) {
    // The size has to come first, because writes outside the grid are refused. The width is that
    // of row 0, so `grid` needs at least one row and rows of equal length. Only texids are written
    // here; a test that wants solid cells sets them itself.
    map.set_size({static_cast<int>(grid.front().size()), static_cast<int>(grid.size())});
    for (size_t y = 0; y < grid.size(); ++y) {
        for (size_t x = 0; x < grid[y].size(); ++x) {
            map.set_tile_texid(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), grid[y][x]);
        }
    }
}

// Solid cells from a picture, top row first: '#' solid, '2' collision type 2, anything else nothing.
TileRows solid_rows(const std::vector<std::string>& picture) {
    // The first line gives the width of every row, so the picture needs at least one line and no
    // line may be longer than the first.
    TileRows rows(picture.size(), std::vector<Tile>(picture.front().size()));
    for (size_t line = 0; line < picture.size(); ++line) {
        const size_t y = picture.size() - 1 - line;
        for (size_t x = 0; x < picture[line].size(); ++x) {
            // The texid keeps its default, so the merge is tested on collision types alone.
            rows[y][x].m_colltype = picture[line][x] == '#' ? 1 : picture[line][x] == '2' ? 2 : 0;
        }
    }
    return rows;
}

// Parse errors are not looked at, so the text must be well-formed JSON. The bad cases further down
// are wrong in their types, lengths or ranges, not in their syntax.
rapidjson::Document parse(const char* json) {
    rapidjson::Document document;
    document.Parse(json);
    return document;
}

// An object holding a Transform and a map, in no space.
struct MapObject {
    // The defaults put a map of world size 1 x 1 at the origin. The object's name, "Ground", is
    // what the log tests search for, so changing it here breaks their expected messages.
    explicit MapObject(glm::vec3 position = glm::vec3(0.0f), glm::vec2 scale = glm::vec2(1.0f), float rotation = 0.0f)
        : object(std::make_shared<Object>("Ground")) {
        transform = object->add_component<Transform>(position, scale, rotation);
        map = object->add_component<Tilemap>();
    }
    std::shared_ptr<Object> object;
    std::shared_ptr<Transform> transform;
    std::shared_ptr<Tilemap> map;
};

} // namespace

TEST(Tilemap, NewMapIsOneEmptyCellAndRegistered) {
    // Creating the component by its name is what proves the registration. Any other outcome leaves
    // the cast below null, and the ASSERT then ends the test before the pointer is used.
    const std::shared_ptr<Component> component = create_component("Tilemap");
    const auto* map = dynamic_cast<Tilemap*>(component.get());
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->get_size(), glm::ivec2(1, 1));
    EXPECT_EQ(texids(*map), (Grid{{E}}));
    EXPECT_EQ(map->get_sheet_size(), glm::ivec2(0, 0));
    EXPECT_TRUE(map->is_mesh_dirty());
    EXPECT_EQ(map->get_shape(), ColliderShape::TILEMAP);
    EXPECT_EQ(map->get_group_id(), Collider::static_group_id());
    EXPECT_EQ(map->get_scale(), glm::vec2(1.0f));
    EXPECT_EQ(map->get_collision_layer(), 0);
}

TEST(Tilemap, ResizeTable) {
    // The labelled 2 x 2 grid: 0 1 in row 0, 2 3 in row 1.
    struct ResizeCase {
        const char* name;
        int width, height;
        // True adds or removes at the high indices, false at row 0 or column 0, which shifts the
        // cells that stay.
        bool rowsAtEnd, colsAtEnd;
        Grid expected;
    };
    // Rows and columns are handled independently. For 1 x 1 with rowsAtEnd true and colsAtEnd
    // false, row 1 goes and leaves 0 1, then column 0 goes and leaves 1.
    const ResizeCase cases[] = {
        {"grow at the ends", 3, 3, true, true, {{0, 1, E}, {2, 3, E}, {E, E, E}}},
        {"grow at the fronts: (0, 0) moves to (1, 1)", 3, 3, false, false, {{E, E, E}, {E, 0, 1}, {E, 2, 3}}},
        {"grow rows at the top, columns at the left", 3, 3, true, false, {{E, 0, 1}, {E, 2, 3}, {E, E, E}}},
        {"grow rows at the bottom, columns at the right", 3, 3, false, true, {{E, E, E}, {0, 1, E}, {2, 3, E}}},
        {"shrink at the ends", 1, 1, true, true, {{0}}},
        {"shrink at the fronts", 1, 1, false, false, {{3}}},
        {"shrink rows at the top, columns at the left", 1, 1, true, false, {{1}}},
        {"shrink rows at the bottom, columns at the right", 1, 1, false, true, {{2}}},
        {"one row wider, one shorter", 3, 1, true, true, {{0, 1, E}}},
        {"to nothing", 0, 0, true, true, {}},
        {"negative width is ignored", -1, 3, true, true, {{0, 1}, {2, 3}}},
    };
    for (const ResizeCase& c : cases) {
        SCOPED_TRACE(c.name);
        Tilemap map;
        fill(map, {{0, 1}, {2, 3}});
        map.resize(c.width, c.height, c.rowsAtEnd, c.colsAtEnd);
        EXPECT_EQ(texids(map), c.expected);
        // A negative width cancels the whole call: the valid height of 3 in that case is not
        // applied either, and the map stays 2 x 2.
        const glm::ivec2 size = c.width < 0 ? glm::ivec2(2, 2) : glm::ivec2(c.width, c.height);
        EXPECT_EQ(map.get_size(), size);
    }
}

TEST(Tilemap, SizesBeyondTheLimitAreRefusedWithTheirObjectNamed) {
    LogCapture log;
    MapObject ground;
    fill(*ground.map, {{0, 1}, {2, 3}});
    // Each size probes a different bound: one past the side limit of 4096, a height far past it,
    // two allowed sides whose 2,097,152 cells are too many together, and a product of 4 * 10^18
    // that would overflow 32-bit arithmetic if the cells were counted that way.
    for (const glm::ivec2 size : {glm::ivec2(4097, 1), glm::ivec2(1, 100000), glm::ivec2(2048, 1024),
                                  glm::ivec2(2000000000, 2000000000)}) {
        ground.map->resize(size.x, size.y, true, true);
        ground.map->set_size(size);
    }
    EXPECT_EQ(ground.map->get_size(), glm::ivec2(2, 2));
    EXPECT_EQ(texids(*ground.map), (Grid{{0, 1}, {2, 3}}));
    // resize and set_size give the same line: the console counts the repeat.
    ASSERT_EQ(log.count(LOG_LEVEL_ERROR), 4u);
    // Eight calls were refused but four lines are counted; a repeat count of 1 stands for the
    // second call of the pair.
    EXPECT_EQ(log.console()->get_messages().back().m_repeatCount, 1);
    EXPECT_TRUE(log.contains("Tilemap of object 'Ground': size (2048, 1024) is beyond the limit"));
    // The largest allowed side.
    ground.map->resize(Tilemap::MAX_SIDE, 1, true, true);
    EXPECT_EQ(ground.map->get_size(), glm::ivec2(4096, 1));
}

TEST(Tilemap, CellsOutsideTheGridAreErrorsAndChangeNothing) {
    LogCapture log;
    Tilemap map;
    map.set_size({3, 2});
    // x = 3 is the first column past a width of 3, and a failed read answers with the empty texid.
    EXPECT_EQ(map.get_tile_texid(3, 0), 4294967295u);
    map.set_tile_texid(0, 2, 7);
    // Read as a signed number this x would be -1 and pass a plain "less than the width" test, so
    // it checks that large unsigned values are refused too.
    map.set_tile_colltype(4294967295u, 0, 1);
    const std::vector<std::string> errors = log.lines(LOG_LEVEL_ERROR);
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_NE(errors[0].find("(3, 0) outside of Tilemap (size = (3, 2)) - Tilemap.cpp Tilemap::get_tile_texid:"),
              std::string::npos);
    EXPECT_NE(errors[1].find("(0, 2) outside of Tilemap (size = (3, 2)) - Tilemap.cpp Tilemap::set_tile_texid:"),
              std::string::npos);
    EXPECT_NE(errors[2].find("(4294967295, 0) outside of Tilemap (size = (3, 2)) - Tilemap.cpp "
                             "Tilemap::set_tile_colltype:"),
              std::string::npos);
    EXPECT_EQ(texids(map), (Grid{{E, E, E}, {E, E, E}}));
    // The last valid cell, one less than the size on both axes, still takes a write.
    map.set_tile_texid(2, 1, 7);
    EXPECT_EQ(map.get_tile_texid(2, 1), 7u);
}

TEST(Tilemap, WorldPointToCellTable) {
    struct CellCase {
        const char* name;
        glm::vec3 position;
        glm::vec2 scale;
        float rotation;
        glm::vec3 point;
        // No value means that no cell can be computed. A point beside the map still gives a cell,
        // possibly a negative one, so a caller has to check the range before using it as an index.
        std::optional<glm::ivec2> cell;
    };
    const float quarter = std::numbers::pi_v<float> / 2.0f;
    // The map is centred on its position and its scale is its whole world size, so a cell measures
    // scale / 4. For "moved and scaled" a cell is 1 x 0.5: x gives (11.5 - 10 + 2) / 1 = 3.5, cell
    // 3, and y gives (20.6 - 20 + 1) / 0.5 = 3.2, cell 3. At x = -4.01 with cells 2 wide the
    // result is -0.005, which must round down to -1; cutting off the fraction would give 0. The
    // quarter turn is undone first, taking (-0.3, 1.5) to (1.5, 0.3).
    const CellCase cases[] = {
        {"centre of a 4 x 4 map", {0, 0, 0}, {8, 8}, 0, {0, 0, 0}, glm::ivec2(2, 2)},
        {"just left of the left edge", {0, 0, 0}, {8, 8}, 0, {-4.01f, 0.5f, 0}, glm::ivec2(-1, 2)},
        {"just below the bottom edge", {0, 0, 0}, {8, 8}, 0, {0.5f, -4.01f, 0}, glm::ivec2(2, -1)},
        {"moved and scaled", {10, 20, 0}, {4, 2}, 0, {11.5f, 20.6f, 0}, glm::ivec2(3, 3)},
        {"turned a quarter and scaled", {0, 0, 0}, {4, 2}, quarter, {-0.3f, 1.5f, 0}, glm::ivec2(3, 2)},
        {"a 0 scale has no cell", {0, 0, 0}, {0, 8}, 0, {0, 0, 0}, std::nullopt},
        {"beyond the integers", {0, 0, 0}, {1e-6f, 1e-6f}, 0, {1e30f, 0, 0}, std::nullopt},
    };
    for (const CellCase& c : cases) {
        SCOPED_TRACE(c.name);
        MapObject ground(c.position, c.scale, c.rotation);
        ground.map->set_size({4, 4});
        EXPECT_EQ(ground.map->world_to_tile(c.point), c.cell);
    }
    // A map that belongs to no object has no Transform to measure against, so it has no cell for
    // any point.
    Tilemap loose;
    EXPECT_EQ(loose.world_to_tile(glm::vec3(0.0f)), std::nullopt);
}

TEST(Tilemap, InstancesForTheDrawnTiles) {
    // 3 x 2 map, 4 x 4 sheet: texid 5 at (2, 1) is sheet column 1, row 1 from the top.
    TileRows rows(2, std::vector<Tile>(3));
    rows[0][0].m_texid = 0;
    // A 4 x 4 sheet has the texids 0 to 15, so 16 is the first one without a picture.
    rows[1][0].m_texid = 16;   // past the sheet
    rows[1][1].m_texid = E;
    rows[1][2].m_texid = 5;
    const std::vector<TileInstance> instances = Tilemap::build_instances(rows, 3, 2, 4, 4);
    ASSERT_EQ(instances.size(), 2u);
    EXPECT_EQ(instances[0].m_offset, glm::vec2(0.0f, 0.0f));
    // Texids count from the top of the sheet but its offsets from the bottom, so the top row
    // starts at 1 - 1/4 = 0.75.
    EXPECT_EQ(instances[0].m_sheetOffset, glm::vec2(0.0f, 0.75f));
    // The empty tiles before it take no record and leave its offset alone.
    EXPECT_FLOAT_EQ(instances[1].m_offset.x, 2.0f / 3.0f);
    EXPECT_FLOAT_EQ(instances[1].m_offset.y, 0.5f);
    // Texid 5 is column 5 % 4 = 1, offset 0.25, and row 5 / 4 = 1, offset 1 - 2/4 = 0.5.
    EXPECT_EQ(instances[1].m_sheetOffset, glm::vec2(0.25f, 0.5f));
    // Nothing to draw until every size is positive.
    EXPECT_TRUE(Tilemap::build_instances(rows, 3, 2, 0, 0).empty());
    EXPECT_TRUE(Tilemap::build_instances(rows, 3, 2, 4, -1).empty());
}

TEST(Tilemap, SolidTilesMergeIntoRectanglesTable) {
    struct MergeCase {
        const char* name;
        std::vector<std::string> picture;   // top row first
        // Both corners are inclusive and y counts from the bottom row, so a single tile has equal
        // corners.
        std::vector<TileRect> rects;        // x0, y0, x1, y1
    };
    // Solid cells join into vertical runs, and a run joins the rectangle of the column directly to
    // its left only when both span the same rows. In the L, column 0 covers rows 0 to 2 and gives
    // {0, 0, 0, 2}; columns 1 to 3 cover row 0 alone and become {1, 0, 3, 0}. The order of the
    // rectangles counts as well: by left column, then from the bottom up.
    const MergeCase cases[] = {
        {"a single tile", {"....", "..#.", "....", "...."}, {{2, 2, 2, 2}}},
        {"a full bottom row", {"....", "....", "....", "####"}, {{0, 0, 3, 0}}},
        {"an L", {"#...", "#...", "####"}, {{0, 0, 0, 2}, {1, 0, 3, 0}}},
        {"two equal columns merge", {"##", "##", "##", ".."}, {{0, 1, 1, 3}}},
        {"a shorter neighbour stays apart", {"#.", "##", "##", ".."}, {{0, 1, 0, 3}, {1, 1, 1, 2}}},
        {"a run up to the top row", {"#", "#", ".", "."}, {{0, 2, 0, 3}}},
        {"type 2 is no box", {"2#2"}, {{1, 0, 1, 0}}},
        {"runs split by a gap merge apart", {"##", "..", "##"}, {{0, 0, 1, 0}, {0, 2, 1, 2}}},
        {"a gap column keeps rectangles apart", {"#.#"}, {{0, 0, 0, 0}, {2, 0, 2, 0}}},
        {"past a gap the later rectangle grows", {"#.##", "#.##"}, {{0, 0, 0, 1}, {2, 0, 3, 1}}},
        {"other rows between keep the run's own", {"#..#", "####"}, {{0, 0, 0, 1}, {1, 0, 2, 0}, {3, 0, 3, 1}}},
        {"nothing solid", {"..", ".."}, {}},
    };
    for (const MergeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TileRows rows = solid_rows(c.picture);
        EXPECT_EQ(Tilemap::find_rectangles(rows, static_cast<int>(rows.front().size()), static_cast<int>(rows.size())),
                  c.rects);
    }
}

TEST(Tilemap, BoxesStandOnTheirCellsAsRunTimeChildren) {
    // One solid tile at (2, 3) of a 4 x 4 map of world scale (8, 8) at the origin.
    MapObject ground({0, 0, 5}, {8, 8});
    ground.map->set_size({4, 4});
    ground.map->set_tile_colltype(2, 3, 1);
    ground.map->_build_colliders();
    ASSERT_EQ(ground.map->get_collider_objects().size(), 1u);
    const Object& box = *ground.map->get_collider_objects().front();
    EXPECT_EQ(box.get_name(), "ColliderObj");
    const Transform* transform = box.get_component<Transform>();
    ASSERT_NE(transform, nullptr);
    // The map spans -4 to 4 and a cell is 2 wide, so cell (2, 3) covers x 0 to 2 and y 2 to 4,
    // with its centre at (1, 3). The z comes from the map.
    EXPECT_EQ(transform->get_world_position(), glm::vec3(1, 3, 5));
    EXPECT_EQ(transform->get_world_scale(), glm::vec2(2, 2));
    const BoxCollider* collider = box.get_component<BoxCollider>();
    ASSERT_NE(collider, nullptr);
    EXPECT_TRUE(collider->is_initialized());
    EXPECT_FALSE(collider->is_enabled());
    EXPECT_EQ(collider->get_bounds().m_min, glm::vec2(0, 2));
    EXPECT_EQ(ground.transform->get_runtime_children(), std::vector<Transform*>{const_cast<Transform*>(transform)});

    // They follow the map; a rebuild replaces them, and the children with them.
    ground.transform->set_position({10, 0, 5});
    EXPECT_EQ(transform->get_world_position(), glm::vec3(11, 3, 5));
    ground.map->set_tile_colltype(0, 0, 1);
    // `box`, `transform` and `collider` belong to the box replaced here and must not be used after
    // this call.
    ground.map->_build_colliders();
    ASSERT_EQ(ground.map->get_collider_objects().size(), 2u);
    std::vector<Transform*> boxes;
    for (const std::shared_ptr<Object>& object : ground.map->get_collider_objects()) {
        boxes.push_back(object->get_component<Transform>());
    }
    // Comparing the whole list shows that no child of the earlier build is left over and that both
    // lists share one order.
    EXPECT_EQ(ground.transform->get_runtime_children(), boxes);

    // A squashed map, or one without a Transform, builds nothing.
    ground.transform->set_scale({0, 8});
    ground.map->_build_colliders();
    // The two boxes of the build before must go as well, even though the new build makes none.
    EXPECT_TRUE(ground.map->get_collider_objects().empty());
    EXPECT_TRUE(ground.transform->get_runtime_children().empty());
    Tilemap loose;
    loose.set_tile_colltype(0, 0, 1);
    loose._build_colliders();
    EXPECT_TRUE(loose.get_collider_objects().empty());
}

TEST(Tilemap, JsonRoundTripKeepsCellsAndBoxes) {
    LogCapture log;
    MapObject first;
    // Each cell is a pair of texid and collision type, with row 0 first.
    first.map->load(parse(R"({"Tilemap Size": [3, 2], "Spritesheet Size": [4, 4],
        "Tilemap": [[[0, 1], [4294967295, 0], [5, 1]], [[3, 2], [4294967295, 0], [6, 1]]]})"));
    EXPECT_EQ(texids(*first.map), (Grid{{0, E, 5}, {3, E, 6}}));
    EXPECT_EQ(first.map->get_sheet_size(), glm::ivec2(4, 4));
    // Loading builds the boxes itself. Type 1 stands at (0, 0), (2, 0) and (2, 1); the last two
    // merge into one box and the type 2 cell at (0, 1) gets none, which makes two.
    ASSERT_EQ(first.map->get_collider_objects().size(), 2u);

    rapidjson::Document saved;
    first.map->save(saved, saved.GetAllocator());
    const char* keys[] = {"Tilemap Size", "Spritesheet", "Spritesheet Size", "Tilemap"};
    size_t index = 0;
    for (auto it = saved.MemberBegin(); it != saved.MemberEnd(); ++it, ++index) {
        // Stops the loop before a fifth member could read past the end of `keys`.
        ASSERT_LT(index, 4u);
        EXPECT_STREQ(it->name.GetString(), keys[index]);
    }
    const rapidjson::Value& empty = saved["Tilemap"][0][1];
    EXPECT_EQ(empty[0].GetUint(), 4294967295u);
    EXPECT_EQ(empty[1].GetUint(), 0u);

    // Without a window there is no texture to name; the rest reads back the same.
    saved.RemoveMember("Spritesheet");
    MapObject second;
    second.map->load(saved);
    EXPECT_EQ(texids(*second.map), texids(*first.map));
    // Type 2 makes no box, so the box checks below would not notice its loss.
    EXPECT_EQ(second.map->get_tiles()[1][0].m_colltype, 2u);
    ASSERT_EQ(second.map->get_collider_objects().size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(second.map->get_collider_objects()[i]->get_component<Transform>()->get_world_position(),
                  first.map->get_collider_objects()[i]->get_component<Transform>()->get_world_position());
    }
    EXPECT_EQ(log.count(LOG_LEVEL_WARNING) + log.count(LOG_LEVEL_ERROR), 0u);
}

TEST(Tilemap, MalformedJsonIsSkippedWithAWarning) {
    struct BadCase {
        const char* name;
        const char* json;
        size_t warnings;
        size_t errors;
        Grid texids;
    };
    // A bad element drops its whole cell: [1, -3] has a valid texid, yet the cell stays empty. A
    // skipped cell still takes up its column, so in [[1], [], [2, 0]] the third one lands at x =
    // 2, outside a width of 2, and causes that case's single error. A size beyond the limit is an
    // ERROR, while a size of the wrong type is a warning.
    const BadCase cases[] = {
        {"size not an array", R"({"Tilemap Size": "3x2"})", 1, 0, {{E}}},
        {"size not two integers", R"({"Tilemap Size": [2, 2.5]})", 1, 0, {{E}}},
        {"size of three", R"({"Tilemap Size": [2, 2, 2]})", 1, 0, {{E}}},
        {"size beyond the limit", R"({"Tilemap Size": [100000, 100000]})", 0, 1, {{E}}},
        {"sheet size not integers", R"({"Spritesheet Size": [true, 1]})", 1, 0, {{E}}},
        {"spritesheet not a string", R"({"Spritesheet": 7})", 1, 0, {{E}}},
        {"cells not an array", R"({"Tilemap": {"a": 1}})", 1, 0, {{E}}},
        {"a row not an array", R"({"Tilemap Size": [2, 1], "Tilemap": ["abc"]})", 1, 0, {{E, E}}},
        {"cell elements not unsigned integers",
         R"({"Tilemap Size": [4, 1], "Tilemap": [[[-1, 0], [2.5, 1], ["x", 0], [1, -3]]]})", 4, 0, {{E, E, E, E}}},
        {"short cells are skipped quietly", R"({"Tilemap Size": [2, 1], "Tilemap": [[[1], [], [2, 0]]]})", 0, 1,
         {{E, E}}},
        {"cells outside the size: one ERROR for all", R"({"Tilemap Size": [1, 1], "Tilemap": [[[1, 0], [2, 0]], [[3, 0]]]})",
         0, 1, {{1}}},
        {"a number too big for 32 bits", R"({"Tilemap": [[[4294967296, 0]]]})", 1, 0, {{E}}},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each case, so that the counts start from zero.
        LogCapture log;
        MapObject ground;
        ground.map->load(parse(c.json));
        EXPECT_EQ(log.count(LOG_LEVEL_WARNING), c.warnings);
        EXPECT_EQ(log.count(LOG_LEVEL_ERROR), c.errors);
        EXPECT_EQ(texids(*ground.map), c.texids);
        if (c.warnings > 0) {
            EXPECT_TRUE(log.contains("'Ground'"));
        }
        // The extra check is picked by the word "outside" in the case's name, so renaming that
        // case would silently drop it. Its two stray cells are (1, 0) and (0, 1).
        if (std::string(c.name).find("outside") != std::string::npos) {
            EXPECT_TRUE(log.contains("Tilemap of object 'Ground': 2 cells lie outside its size (1, 1)"));
        }
    }
}

TEST(Tilemap, CopyKeepsGridAndSheetButBuildsItsOwnBoxes) {
    MapObject ground;
    ground.map->set_size({2, 1});
    ground.map->set_tile_texid(1, 0, 3);
    ground.map->set_tile_colltype(1, 0, 1);
    ground.map->set_collision_layer(4);
    ground.map->_build_colliders();
    ASSERT_EQ(ground.map->get_collider_objects().size(), 1u);
    // The caller owns what clone returns, so the unique_ptr takes it over at once.
    const std::unique_ptr<Component> copy(ground.map->clone());
    const auto& clone = static_cast<const Tilemap&>(*copy);
    EXPECT_EQ(texids(clone), texids(*ground.map));
    EXPECT_EQ(clone.get_tiles()[0][1].m_colltype, 1u);
    // The source has a box at this point, so an empty list shows that the copy does not share it.
    EXPECT_TRUE(clone.get_collider_objects().empty());
    // The layer of 4 set on the source is not carried over; the copy starts with the default.
    EXPECT_EQ(clone.get_collision_layer(), 0);
    EXPECT_TRUE(clone.is_mesh_dirty());
}
