// Tile maps drawn: every tile shows its own sheet cell (sheet row 0 is the top of the image), a map draws
// nothing until its sheet has a size, the instance buffer holds what the instances say, and the program's
// uniforms are all in use.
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

} // namespace
