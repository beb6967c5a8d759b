// The renderer's draw calls into a small target of their own: blend rows and their uniforms, suppressed
// draws, degenerate debug shapes, the debug queue's cameras, and which sprites wait together for one call.
#include "GLTestContext.h"

#include "Core/Transform.h"
#include "Graphics/Font.h"
#include "Graphics/Graphics.h"
#include "Graphics/Framebuffer.h"
#include "Graphics/TextureMgr.h"

#include <functional>

namespace {

class GraphicsGLTest : public gl_test::TargetGLTest {
protected:
    // Asks the driver for the value the program really holds, not for anything Graphics remembers.
    // A name missing from the shader's uniform map makes at() throw, and -1 remains if the query
    // itself fails.
    int uniform(const char* name) const {
        const Shader& shader = Graphics::get_instance().get_object_shader();
        GLint value = -1;
        glGetUniformiv(shader.get_program(), shader.get_uniforms().at(name), &value);
        return value;
    }

    // The fixture is constructed before SetUp starts the engine, so for the first test to run this
    // refers to a renderer that is not yet initialised. Taking the reference is fine; drawing has
    // to wait until SetUp is done.
    Graphics& m_graphics = Graphics::get_instance();
};

TEST_F(GraphicsGLTest, RowsSetTheirFactorsAndTexturesBindOnUnitZero) {
    Texture* texture = TextureMgr::get_instance().get_default_texture();
    ASSERT_NE(texture, nullptr);
    const Transform transform;
    GLint boundDuringDraw = 0;
    for (int row = 0; row < 4; ++row) {
        SCOPED_TRACE(row);
        m_graphics.draw_mesh(&transform, &Mesh::textured_quad(), texture, true, {1, 0, 0, 1}, row, 1, 1);
        // Packs the three integer uniforms into one vector in the order of the blend row's
        // components, so a mismatch in any of them fails for the row named by the trace.
        EXPECT_EQ(glm::ivec3(uniform("colorOneFactor"), uniform("textureOneFactor"), uniform("blendMode")),
                  Graphics::get_blend_row(row));
    }
    // Left bound for the next draw, with the program; a change of target lets go of the texture, which may be
    // the new target's own picture.
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &boundDuringDraw);
    EXPECT_EQ(boundDuringDraw, static_cast<GLint>(texture->get_id()));
    GLint program = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    EXPECT_EQ(program, static_cast<GLint>(m_graphics.get_object_shader().get_program()));
    m_target.bind();
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &boundDuringDraw);
    EXPECT_EQ(boundDuringDraw, 0);
}

TEST_F(GraphicsGLTest, ColourOnlyQuadCoversItsUnitAndNothingElse) {
    // Camera 1 in 1920x1080: 12 pixels per world unit, origin at the centre.
    const Transform transform(glm::vec3(0.0f), glm::vec2(10.0f));
    // Ten units make 120 pixels, so the quad reaches 60 pixels from the centre: the sample 55
    // pixels off in both axes lies just inside a corner and the one 65 pixels to the right just
    // outside.
    m_graphics.draw_mesh_colored(&transform, &Mesh::unit_quad(), {0.0f, 1.0f, 0.0f, 1.0f});
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_target.get_id());
    EXPECT_EQ(gl_test::read_pixel(960, 540), glm::ivec3(0, 255, 0));
    EXPECT_EQ(gl_test::read_pixel(960 + 55, 540 - 55), glm::ivec3(0, 255, 0));
    EXPECT_EQ(gl_test::read_pixel(960 + 65, 540), glm::ivec3(0, 0, 0));
}

TEST_F(GraphicsGLTest, SuppressedDrawLoadsTheTransformOnly) {
    const Transform transform(glm::vec3(3.0f, 4.0f, 0.0f), glm::vec2(10.0f));
    // The flag belongs to the shared Graphics instance and would silence the draws of later tests,
    // so it is switched off again right after the one call.
    m_graphics.set_suppress_mesh_draw(true);
    m_graphics.draw_mesh(&transform, &Mesh::unit_quad(), nullptr, true, {1, 1, 1, 1}, 0, -1, 1);
    m_graphics.set_suppress_mesh_draw(false);
    const Shader& shader = m_graphics.get_object_shader();
    GLfloat model[16] = {};
    glGetUniformfv(shader.get_program(), shader.get_uniforms().at("model"), model);
    // OpenGL stores matrices column by column, so elements 12 and 13 are the x and y of the
    // translation, here the transform's 3 and 4.
    EXPECT_EQ(model[12], 3.0f);
    EXPECT_EQ(model[13], 4.0f);
    GLint flip[2] = {};
    glGetUniformiv(shader.get_program(), shader.get_uniforms().at("flip"), flip);
    EXPECT_EQ(flip[0], -1);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_target.get_id());
    // The centre of the quad had it been drawn: (3, 4) units are 36 pixels right and 48 up, and up
    // is subtracted because window y runs down. Black is the colour SetUp cleared to.
    EXPECT_EQ(gl_test::read_pixel(960 + 36, 540 - 48), glm::ivec3(0, 0, 0));
}

TEST_F(GraphicsGLTest, DebugShapesDrawAndDegenerateOnesDrawNothing) {
    m_graphics.debug_rect({0, 0, 0}, {20, 10}, {1, 1, 1});
    m_graphics.debug_rect_rotated({10, 10, 0}, {4, 4}, 0.5f, {1, 0, 1});
    m_graphics.debug_circle({-20, 0, 0}, 2.0f, {0, 1, 1});
    m_graphics.debug_line({0, 0, 0}, {30, 0, 0}, {1, 0, 0});
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_target.get_id());
    // Fifteen units along the 30-unit line is its middle, 180 pixels right of the centre and clear
    // of the rectangle's sides at 120. The rectangle is 10 units high, so its top edge lies 5
    // units, or 60 pixels, above the centre.
    EXPECT_EQ(gl_test::read_pixel(960 + 12 * 15, 540), glm::ivec3(255, 0, 0));   // on the line
    EXPECT_EQ(gl_test::read_pixel(960, 540 - 60), glm::ivec3(255, 255, 255));     // the rectangle's top edge
    // No direction: neither a zero-length line nor a zero ray draws, and no NaN reaches the driver.
    glClear(GL_COLOR_BUFFER_BIT);
    // Both shapes start at (5, 5), which is the pixel 60 right and 60 up sampled below. The clear
    // before them removes the earlier shapes, so anything found there would come from these two
    // calls.
    m_graphics.debug_line({5, 5, 0}, {5, 5, 0}, {1, 1, 1});
    m_graphics.debug_ray({5, 5, 0}, {0, 0}, 10.0f, {1, 1, 1});
    EXPECT_EQ(gl_test::read_pixel(960 + 60, 540 - 60), glm::ivec3(0, 0, 0));
}

TEST_F(GraphicsGLTest, QueuedCallsDrawWithTheCameraTheyWereQueuedUnder) {
    Camera::set_current(1);
    m_graphics.queue_debug_draw(&Graphics::debug_rect, glm::vec3(0.0f), glm::vec2(4.0f), glm::vec3(1.0f));
    // Switched away before the listener is added, so the recorded list holds only changes made by
    // the replay. A single entry of 1 shows that the queued call brought its own camera back.
    Camera::set_current(0);
    std::vector<int> cameras;
    const int listener = Camera::get_changed_event().add([&](Camera* camera) { cameras.push_back(camera->get_index()); });
    ASSERT_EQ(m_graphics.get_debug_draw_calls().size(), 1u);
    m_graphics.run_debug_draws();
    // The listener refers to the local vector, so it must be gone before the test returns and
    // another camera change calls it.
    Camera::get_changed_event().remove(listener);
    EXPECT_EQ(cameras, std::vector<int>{1});
    EXPECT_TRUE(m_graphics.get_debug_draw_calls().empty());
}

TEST_F(GraphicsGLTest, DebugOutputCatchesCoreProfileErrors) {
    // The reason the window never switches on 2D texturing: in this profile it is an error.
    glEnable(GL_TEXTURE_2D);
    EXPECT_FALSE(gl_test::errors().empty());
    // Reading the error also resets it. Together with clearing the recorded messages this keeps
    // TearDown, which fails on either, from reporting the provoked error.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_INVALID_ENUM));
    gl_test::errors().clear();
}

// Each step draws one sprite, text or set of triangles (or does something else) and says how many quads,
// glyphs or vertices wait afterwards.
TEST_F(GraphicsGLTest, SpritesSharingATextureWaitTogetherUntilSomethingElseDraws) {
    TextureMgr& textures = TextureMgr::get_instance();
    Texture* crate = textures.get_texture("Assets/Textures/Crate.png", TextureMgr::standard_params());
    Texture* gem = textures.get_texture("Assets/Textures/Gem.png", TextureMgr::standard_params());
    const Transform transform;
    const glm::vec4 red(1.0f, 0.0f, 0.0f, 1.0f);
    Framebuffer other(64, 64, {});
    Font font;
    font.load("DejaVuSans");
    Font sameFile;   // an atlas of its own
    sameFile.load("DejaVuSans");
    const ColoredVertex triangle[3] = {{{0, 0}, {0, 0}, red}, {{1, 0}, {1, 0}, red}, {{0, 1}, {0, 1}, red}};
    Transform moved;
    moved.set_position({2.0f, 1.0f, 0.0f});
    // The order matters, since each count builds on what the previous step left waiting. "a b"
    // leaves 2 because the space adds no quad, and "cd" then makes 4; triangles count vertices, 3
    // and then 6. Sprites of different rows share a batch, whereas triangles of another row send
    // the waiting ones. Joining is not symmetric: a colour-only sprite joins waiting crates, but a
    // crate sends a waiting sprite without a texture, so the count stays 1 instead of reaching 2.
    const struct {
        const char* name;
        std::function<void()> step;
        size_t waiting;
    } steps[] = {
        {"a crate", [&] { m_graphics.draw_sprite(transform, crate, red, 3, {1, 1}); }, 1},
        {"another, untinted and mirrored", [&] { m_graphics.draw_sprite(transform, crate, red, 1, {-1, 1}); }, 2},
        {"colour only joins any texture", [&] { m_graphics.draw_sprite(transform, nullptr, red, 0, {1, 1}); }, 3},
        {"a gem sends the crates", [&] { m_graphics.draw_sprite(transform, gem, red, 3, {1, 1}); }, 1},
        {"a mesh of its own sends the gem",
         [&] { m_graphics.draw_mesh_colored(&transform, &Mesh::unit_quad(), red); }, 0},
        {"a sprite without a texture", [&] { m_graphics.draw_sprite(transform, nullptr, red, 1, {1, 1}); }, 1},
        {"does not join a crate", [&] { m_graphics.draw_sprite(transform, crate, red, 1, {1, 1}); }, 1},
        {"a change of target sends it", [&] { other.bind(); }, 0},
        {"a crate after it", [&] { m_graphics.draw_sprite(transform, crate, red, 1, {1, 1}); }, 1},
        {"a camera change sends it", [&] { Camera::set_current(1); }, 0},
        {"a crate", [&] { m_graphics.draw_sprite(transform, crate, red, 1, {1, 1}); }, 1},
        {"a text of three glyphs sends it", [&] { m_graphics.draw_text(font, "a b", nullptr, {1, 0, 0}); }, 2},
        {"another text of the font joins", [&] { m_graphics.draw_text(font, "cd", &transform, {0, 1, 0}); }, 4},
        {"another atlas sends them", [&] { m_graphics.draw_text(sameFile, "e", nullptr, {1, 0, 0}); }, 1},
        {"a sprite sends the text", [&] { m_graphics.draw_sprite(transform, crate, red, 1, {1, 1}); }, 1},
        {"a text sends the sprite", [&] { m_graphics.draw_text(font, "f", nullptr, {1, 0, 0}); }, 1},
        {"a camera change sends the text", [&] { Camera::set_current(0); }, 0},
        {"a triangle of a crate", [&] { m_graphics.draw_triangles(transform, crate, 3, triangle, 3); }, 3},
        {"another, placed elsewhere, joins", [&] { m_graphics.draw_triangles(moved, crate, 3, triangle, 3); }, 6},
        {"another row sends them", [&] { m_graphics.draw_triangles(moved, crate, 1, triangle, 3); }, 3},
        {"a text sends the triangles", [&] { m_graphics.draw_text(font, "g", nullptr, {1, 0, 0}); }, 1},
        {"triangles send the text", [&] { m_graphics.draw_triangles(transform, gem, 3, triangle, 3); }, 3},
        {"a sprite sends the triangles", [&] { m_graphics.draw_sprite(transform, crate, red, 1, {1, 1}); }, 1},
    };
    m_graphics.begin_batching();
    for (const auto& s : steps) {
        s.step();
        EXPECT_EQ(m_graphics.get_batch_size(), s.waiting) << s.name;
    }
    // Makes sure that something is waiting when batching ends; with an empty batch the check for 0
    // would prove nothing.
    m_graphics.draw_sprite(transform, crate, red, 3, {1, 1});
    m_graphics.end_batching();
    EXPECT_EQ(m_graphics.get_batch_size(), 0u) << "the end of batching sends what waits";
    // Outside batching every sprite is drawn at once.
    m_graphics.draw_sprite(transform, crate, red, 3, {1, 1});
    m_graphics.draw_text(font, "ab", nullptr, {1, 0, 0});
    m_graphics.draw_triangles(transform, crate, 3, triangle, 3);
    // One check serves all three draws: a sprite, glyph or vertex held back by any of them would
    // leave the size above 0.
    EXPECT_EQ(m_graphics.get_batch_size(), 0u);
    // The table's step left the local framebuffer bound, and it is destroyed when the test
    // returns, so the fixture's own target is bound again first.
    m_target.bind();
}

} // namespace
