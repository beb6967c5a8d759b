// Tile maps drawn: every tile shows its own sheet cell (sheet row 0 is the top of the image), a map draws
// nothing until its sheet has a size, the instance buffer holds what the instances say, the program's
// uniforms are all in use, and a large map draws the tiles in view alone, each where the whole map puts it.
#include "GLTestContext.h"

#include "Core/Object.h"
#include "Graphics/Tilemap.h"
#include "Graphics/TextureMgr.h"

#include <memory>

namespace {

const char* const SHEET = "tests/Graphics/fixtures/tile_sheet.png";

// The colour of sheet cell i in the fixture.
glm::ivec3 cell_colour(int i) { return {i * 16, 255 - i * 16, (i * 97) % 256}; }

class TilemapGLTest : public gl_test::TargetGLTest {
protected:
    // Each tile of this 80 x 80 map is 240 pixels across.
    void SetUp() override {
        TargetGLTest::SetUp();
        m_object->add_component<Transform>(glm::vec3(0.0f), glm::vec2(80.0f));
        m_map = m_object->add_component<Tilemap>();
        m_map->set_size({4, 4});
    }

    glm::ivec3 tile_centre_pixel(int x, int y) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, m_target.get_id());
        return gl_test::read_pixel(960 + 12 * (-30 + 20 * x), 540 - 12 * (-30 + 20 * y));
    }

    std::shared_ptr<Object> m_object = std::make_shared<Object>("Tiles");
    std::shared_ptr<Tilemap> m_map;
};

TEST_F(TilemapGLTest, EveryTileShowsItsSheetCell) {
    Texture* sheet = TextureMgr::get_instance().get_texture(SHEET, TextureMgr::standard_params());
    ASSERT_NE(sheet, TextureMgr::get_instance().get_default_texture());
    m_map->set_texture(sheet, 4, 4);
    EXPECT_EQ(m_map->get_texture_name(), SHEET);
    // Cell (x, y) shows sheet cell 15 - (y * 4 + x), so no tile shows the cell of its own index by chance.
    for (std::uint32_t y = 0; y < 4; ++y) {
        for (std::uint32_t x = 0; x < 4; ++x) {
            m_map->set_tile_texid(x, y, 15 - (y * 4 + x));
        }
    }
    m_map->draw();
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            SCOPED_TRACE(testing::Message() << "tile (" << x << ", " << y << ")");
            EXPECT_EQ(tile_centre_pixel(x, y), cell_colour(15 - (y * 4 + x)));
        }
    }
    EXPECT_FALSE(m_map->is_mesh_dirty());
    // The map leaves nothing bound.
    GLint program = -1, texture = -1, vertexArray = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vertexArray);
    EXPECT_EQ(glm::ivec3(program, texture, vertexArray), glm::ivec3(0));

    // An erased tile shows what lies behind it.
    m_map->set_tile_texid(1, 2, Tile::EMPTY);
    glClear(GL_COLOR_BUFFER_BIT);
    m_map->draw();
    EXPECT_EQ(tile_centre_pixel(1, 2), glm::ivec3(0));
    EXPECT_EQ(tile_centre_pixel(2, 2), cell_colour(5));
}

TEST_F(TilemapGLTest, ANewMapDrawsNothingUntilItsSheetHasASize) {
    Texture* sheet = TextureMgr::get_instance().get_texture(SHEET, TextureMgr::standard_params());
    m_map->set_texture(sheet, 0, 0);
    m_map->set_tile_texid(0, 0, 0);
    m_map->draw();
    EXPECT_EQ(m_map->get_mesh(), nullptr);
    EXPECT_TRUE(m_map->is_mesh_dirty());
    EXPECT_EQ(tile_centre_pixel(0, 0), glm::ivec3(0));
    m_map->set_sheet_size({4, 4});
    m_map->draw();
    ASSERT_NE(m_map->get_mesh(), nullptr);
    EXPECT_EQ(tile_centre_pixel(0, 0), cell_colour(0));

    // After init without a texture: the default one, as one cell.
    Tilemap plain;
    plain.init();
    EXPECT_EQ(plain.get_texture(), TextureMgr::get_instance().get_default_texture());
    EXPECT_EQ(plain.get_sheet_size(), glm::ivec2(1, 1));
}

TEST_F(TilemapGLTest, InstanceBufferHoldsTheRecordsAndEveryUniformIsUsed) {
    m_map->set_texture(TextureMgr::get_instance().get_texture(SHEET, TextureMgr::standard_params()), 4, 4);
    m_map->set_size({3, 2});
    m_map->set_tile_texid(2, 1, 5);
    m_map->set_tile_texid(0, 0, 16);
    m_map->draw();
    const Mesh* mesh = m_map->get_mesh();
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->get_layouts().size(), 2u);
    glm::vec4 record(0.0f);
    glGetNamedBufferSubData(mesh->get_buffer(1), 0, sizeof record, &record);
    EXPECT_FLOAT_EQ(record.x, 2.0f / 3.0f);
    EXPECT_FLOAT_EQ(record.y, 0.5f);
    EXPECT_EQ(glm::vec2(record.z, record.w), glm::vec2(0.25f, 0.5f));
    GLint divisor = -1;
    glGetVertexArrayIndexediv(mesh->get_vertex_array(), 3, GL_VERTEX_ATTRIB_ARRAY_DIVISOR, &divisor);
    EXPECT_EQ(divisor, 1);

    const Shader& shader = Graphics::get_instance().get_tilemap_shader();
    ASSERT_TRUE(shader.is_valid());
    for (const char* name : {"model", "view", "projection", "sheet"}) {
        EXPECT_EQ(shader.get_uniforms().count(name), 1u) << name;
    }
    EXPECT_EQ(shader.get_uniforms().size(), 4u);
    for (const char* name : {"inPosition", "inTexCoord", "inOffset", "inSheetOffset"}) {
        EXPECT_EQ(shader.get_attributes().count(name), 1u) << name;
    }
}

// A 256 x 256 map of 2-unit tiles (24 pixels), each showing sheet cell (7x + 3y) mod 16, placed so that the
// window shows its middle, a corner, or its middle turned; sampled at the middle of tiles across the window.
TEST_F(TilemapGLTest, ALargeMapDrawsTheTilesInViewAlone) {
    m_map->set_texture(TextureMgr::get_instance().get_texture(SHEET, TextureMgr::standard_params()), 4, 4);
    constexpr int SIDE = 256;
    m_map->set_size({SIDE, SIDE});
    for (std::uint32_t y = 0; y < SIDE; ++y) {
        for (std::uint32_t x = 0; x < SIDE; ++x) {
            m_map->set_tile_texid(x, y, (7 * x + 3 * y) % 16);
        }
    }
    Transform& transform = *m_object->get_component<Transform>();
    const struct {
        const char* name;
        glm::vec3 position;
        float rotation;   // radians
        int mostDrawn;    // a 160 x 90 unit window spans 80 x 45 tiles, their borders and a margin 83 x 48
    } cases[] = {
        {"middle", {0.0f, 0.0f, 0.0f}, 0.0f, 83 * 48},
        {"corner", {240.0f, 230.0f, 0.0f}, 0.0f, 83 * 48},
        {"middle turned", {3.0f, -5.0f, 0.0f}, 0.5f, 110 * 110},
        {"outside the window", {600.0f, 0.0f, 0.0f}, 0.0f, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        transform.set_position(c.position);
        transform.set_scale(glm::vec2(2.0f * SIDE));
        transform.set_rotation(c.rotation);
        glClear(GL_COLOR_BUFFER_BIT);
        m_map->draw();
        EXPECT_LE(m_map->get_view().get_drawn(), c.mostDrawn);
        const glm::mat4 toLocal = glm::inverse(transform.get_matrix());
        glBindFramebuffer(GL_READ_FRAMEBUFFER, m_target.get_id());
        int checked = 0;
        for (int py = 6; py < 1080; py += 37) {
            for (int px = 6; px < 1920; px += 41) {
                const glm::vec4 world((static_cast<float>(px) + 0.5f - 960.0f) / 12.0f,
                                      (540.0f - static_cast<float>(py) - 0.5f) / 12.0f, 0.0f, 1.0f);
                const glm::vec2 cell = (glm::vec2(toLocal * world) + 0.5f) * static_cast<float>(SIDE);
                const glm::vec2 within = cell - glm::floor(cell);
                // Away from the tiles' edges, where filtering blends neighbours.
                if (glm::any(glm::lessThan(within, glm::vec2(0.2f))) ||
                    glm::any(glm::greaterThan(within, glm::vec2(0.8f)))) {
                    continue;
                }
                const glm::ivec2 tile = glm::floor(cell);
                const bool onMap = tile.x >= 0 && tile.y >= 0 && tile.x < SIDE && tile.y < SIDE;
                const glm::ivec3 expected = onMap ? cell_colour((7 * tile.x + 3 * tile.y) % 16) : glm::ivec3(0);
                ASSERT_EQ(gl_test::read_pixel(px, py), expected) << "pixel (" << px << ", " << py << ")";
                checked += onMap ? 1 : 0;
            }
        }
        EXPECT_EQ(checked > 0, c.mostDrawn > 0);
    }
}

} // namespace
