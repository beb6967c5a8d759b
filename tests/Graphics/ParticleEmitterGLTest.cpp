// Particles drawn by the real engine and read back: plain coloured quads without a texture whatever "Use
// Color" says, the texture alone, and the texture tinted by the particle's colour.
#include "GLTestContext.h"

#include "Core/Object.h"
#include "Core/Transform.h"
#include "Graphics/ParticleEmitter.h"

#include <algorithm>
#include <memory>

namespace {

using gl_test::read_pixel;

class ParticleEmitterGLTest : public gl_test::GLTest {
protected:
    void TearDown() override {
        Engine::get_instance().m_gameSpace.get_object_mgr()->clear();
        GLTest::TearDown();
    }
};

// One still particle, 10 units (120 pixels) wide, at the centre of the window.
TEST_F(ParticleEmitterGLTest, RowsFollowTextureAndColourSwitches) {
    auto object = std::make_shared<Object>("Torch");
    object->add_component<Transform>(glm::vec3(0.0f));
    ParticleEmitter& emitter = *object->add_component<ParticleEmitter>();
    Engine& engine = Engine::get_instance();
    engine.m_gameSpace.get_object_mgr()->add_object(true, object);
    emitter.set_texture("tests/Graphics/fixtures/quadrants.png");
    emitter.set_rate(0.0f);
    emitter.m_particleSpeed = 0.0f;
    emitter.m_particleScale = glm::vec2(10.0f);
    emitter.m_lifetime = 100.0f;
    emitter.set_color({1.0f, 0.5f, 0.25f, 1.0f});
    emitter.emit(1, 0.0);
    engine.m_gameSpace.m_dt = 1.0f / 60.0f;
    emitter.update();
    ASSERT_EQ(emitter.get_particles().size(), 1u);

    using Quadrants = std::array<glm::ivec3, 4>;   // top left, top right, bottom left, bottom right
    const Quadrants plain = {{{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}}};
    const Quadrants tinted = {{{255, 0, 0}, {0, 127, 0}, {0, 0, 63}, {255, 127, 63}}};
    const glm::ivec3 colour(255, 127, 63);
    const struct {
        const char* name;
        bool useTexture;
        bool useColor;
        Quadrants expected;
    } cases[] = {
        {"no texture, no colour: a plain coloured quad", false, false, {colour, colour, colour, colour}},
        {"no texture, colour", false, true, {colour, colour, colour, colour}},
        {"texture alone", true, false, plain},
        {"texture tinted", true, true, tinted},
    };
    const glm::ivec2 points[] = {{930, 510}, {990, 510}, {930, 570}, {990, 570}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        emitter.set_use_texture(c.useTexture);
        emitter.set_use_color(c.useColor);
        engine.draw();
        glBindFramebuffer(GL_READ_FRAMEBUFFER, Graphics::get_instance().get_main_framebuffer().get_id());
        for (int q = 0; q < 4; ++q) {
            const glm::ivec3 d = glm::abs(read_pixel(points[q].x, points[q].y) - c.expected[static_cast<size_t>(q)]);
            EXPECT_LE(std::max({d.r, d.g, d.b}), 2) << "quadrant " << q;
        }
    }
}

} // namespace
