// Sprites and cameras as scripts see them, without a window: a sprite's colour, alpha, flips and the cast to
// it; the current camera, its position and size. Texture names need GL and are in GraphicsBindingGLTest.
#include "App/Engine.h"
#include "Core/Log.h"
#include "Core/Object.h"
#include "Core/Transform.h"
#include "Graphics/Camera.h"
#include "Graphics/BufferDraw.h"
#include "Graphics/Glow.h"
#include "Graphics/MotionBlur.h"
#include "Graphics/ParticleEmitter.h"
#include "Graphics/Graphics.h"
#include "Graphics/PostProcessSettings.h"
#include "Graphics/Sprite.h"
#include "Graphics/SpriteText.h"
#include "Graphics/Window.h"
#include "Scripting/LuaHandles.h"
#include "ScriptFixture.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace {


// An object in no space: its sprite is never initialised, so no texture (and no GL) is needed.
struct SpriteOwner {
    // The default initialiser of object has already run when this body starts, so the components
    // have an object to go on.
    SpriteOwner() {
        object->add_component<Transform>();
        object->add_component<Sprite>();
    }
    // Dereferences without a check because the constructor added the sprite. The reference lasts
    // only as long as object does.
    Sprite& sprite() const { return *object->get_component<Sprite>(); }

    std::shared_ptr<Object> object = std::make_shared<Object>("Painted");
};

}   // namespace

// Follows a sprite from its defaults through script changes to its destruction, reading each
// result through both C++ and Lua.
TEST(GraphicsBindingTest, SpriteColourAlphaAndFlips) {
    LogCapture log;
    glue::State lua = make_bound_state();
    SpriteOwner owner;
    // Must not be used after owner.object.reset() near the end; from there on only the Lua handle
    // is exercised.
    Sprite& sprite = owner.sprite();
    lua.set("painted", owner.object.get());
    ASSERT_TRUE(lua.run("s = painted:getSprite()").ok());

    // Reading a member that is not bound yields nil instead of an error, which is how the last two
    // rows show that those setters are absent.
    expect_all(lua, {
        {"s:getUseColor()", "false"},
        {"s:getFlipX()", "false"},
        {"s:getFlipY()", "false"},
        {"s:getAlpha()", "1.0"},
        {"s:getColor().w", "1.0"},
        {"s:getParent():getName()", "Painted"},
        {"Sprite.new(painted:getTransform())", "nil"},
        {"Sprite.new(s) ~= nil", "true"},
        {"s.setUseTexture", "nil"},   // use-texture and repeat stay the editor's
        {"s.setTextureRepeat", "nil"},
    });

    // Colours set from scripts are quantised to 1/255, toward zero.
    ASSERT_TRUE(lua.run("s:setColor(vec4.new(0.5, 0.5, 0.5, 1)) s:setAlpha(0.999) s:setUseColor(true)").ok());
    // 0.5 * 255 = 127.5 is cut to 127, and 0.999 * 255 = 254.7 to 254. setAlpha runs after
    // setColor, so it replaces the alpha of 1 given there.
    EXPECT_EQ(sprite.get_color(), glm::vec4(glm::vec3(127.0f / 255.0f), 254.0f / 255.0f));
    EXPECT_TRUE(sprite.get_use_color());
    EXPECT_EQ(lua_eval(lua, "s:getAlpha() == s:getColor().w"), "true");
    // Compared with a tolerance because the stored float, read back through text, need not equal
    // the double quotient exactly.
    EXPECT_NEAR(std::stod(lua_eval(lua, "s:getColor().x")), 127.0 / 255.0, 1e-7);

    struct FlipCase {
        const char* call;
        glm::ivec2 flip;
    };
    // Each row starts from the flips the previous one left, so the order matters. The axis a call
    // does not name must keep its value, with -1 meaning flipped.
    const FlipCase flips[] = {
        {"s:setFlipX(true)", {-1, 1}},
        {"s:setFlipY(true)", {-1, -1}},
        {"s:setFlipX(false)", {1, -1}},
        {"s:setFlipY(false)", {1, 1}},
    };
    for (const FlipCase& c : flips) {
        SCOPED_TRACE(c.call);
        ASSERT_TRUE(lua.run(c.call).ok());
        EXPECT_EQ(sprite.get_flip(), c.flip);
        EXPECT_EQ(lua_eval(lua, "s:getFlipX()"), c.flip.x == -1 ? "true" : "false");
        EXPECT_EQ(lua_eval(lua, "s:getFlipY()"), c.flip.y == -1 ? "true" : "false");
    }

    // A sprite whose object is gone raises instead of reading freed memory.
    owner.object.reset();
    // The handle s was fetched by the script, not set from C++, and it too must notice that the
    // object is gone.
    EXPECT_NE(lua_eval(lua, "s:getAlpha()").find("object no longer exists"), std::string::npos);
}

// The font name is only stored by the setter, so this test can use one without loading a font.
TEST(GraphicsBindingTest, SpriteTextTextColourAndFontName) {
    LogCapture log;
    glue::State lua = make_bound_state();
    auto object = std::make_shared<Object>("Caption");
    object->add_component<Transform>();
    SpriteText& text = *object->add_component<SpriteText>();
    lua.set("caption", object.get());
    ASSERT_TRUE(lua.run("t = caption:getSpriteText()").ok());
    ASSERT_TRUE(lua.run("t:setText('Score') t:setColor(vec3.new(0.5, 0.25, 1)) t:setFontName('DejaVuSans')").ok());
    EXPECT_EQ(text.get_text(), "Score");
    EXPECT_EQ(text.get_color(), glm::vec3(0.5f, 0.25f, 1.0f));   // stored unchanged
    EXPECT_EQ(text.get_font_name(), "DejaVuSans");
    EXPECT_EQ(text.get_font(), nullptr);   // looked up by the next draw, not here
    expect_all(lua, {
        {"t:getText()", "Score"},
        {"t:getColor().y", "0.25"},
        {"t:getFontName()", "DejaVuSans"},
        {"SpriteText.new(caption:getTransform())", "nil"},
        {"SpriteText.new(t):getText()", "Score"},
        {"t:getParent():getName()", "Caption"},
    });
}

// The cameras, the current index and the window size are shared by the whole process. Each test
// therefore starts from known values, and the poses are put back afterwards.
class CameraBindingTest : public testing::Test {
protected:
    void SetUp() override {
        Window::get_instance()._on_framebuffer_size(1920, 1080);
        Engine::create_cameras();
        // Taken after create_cameras, since game() and ui() need both cameras to exist, and before
        // a test can move them.
        m_saved[0] = {game().get_pos(), game().get_size()};
        m_saved[1] = {ui().get_pos(), ui().get_size()};
        Camera::set_current(0);
    }
    void TearDown() override {
        game().set_pos(m_saved[0].position);
        game().set_size(m_saved[0].size);
        ui().set_pos(m_saved[1].position);
        ui().set_size(m_saved[1].size);
        Camera::set_current(0);
        Window::get_instance()._on_framebuffer_size(0, 0);
    }

    // at() throws if the camera is missing, so a failed setup shows up here and not as a bad
    // reference.
    static Camera& game() { return *Camera::get_cameras().at(0); }
    static Camera& ui() { return *Camera::get_cameras().at(1); }

    struct Pose {
        glm::vec3 position;
        glm::vec3 size;
    };
    // Indexed like the camera list: 0 for game(), 1 for ui().
    Pose m_saved[2];
    LogCapture m_log;
    glue::State m_lua = make_bound_state();
};

TEST_F(CameraBindingTest, TheCurrentCameraMovesAndResizes) {
    const std::string gameZ = lua_eval(m_lua, "Camera.current():getPos().z");
    EXPECT_NEAR(std::stod(gameZ), game().get_pos().z, 1e-5);
    // Keeps a handle to camera 0 in a Lua global, to be used again once another camera is current.
    ASSERT_TRUE(m_lua.run("kept = Camera.current()").ok());

    Camera::set_current(1);
    expect_all(m_lua, {{"Camera.current():getPos().z", "0.0"}, {"Camera.current() == kept", "false"}});
    // Called for its side effect: building the matrix clears the dirty flag, so the flag found set
    // after the script must come from the setters.
    ui().get_view_matrix();
    ASSERT_FALSE(ui().is_view_dirty());
    ASSERT_TRUE(m_lua.run(R"(
        local camera = Camera.current()
        camera:setPos(vec3.new(4, -2, 1))
        camera:setSize(vec3.new(30, 20, 10))
    )").ok());
    EXPECT_EQ(ui().get_pos(), glm::vec3(4, -2, 1));
    EXPECT_EQ(ui().get_size(), glm::vec3(30, 20, 10));
    EXPECT_TRUE(ui().is_view_dirty());
    // The stored size, not the one fitted to the window.
    expect_all(m_lua, {{"Camera.current():getSize().x", "30.0"}, {"Camera.current():getPos().y", "-2.0"}});
    // Prints the position of the current camera, here camera 1, to the log that m_log captures.
    ASSERT_TRUE(m_lua.run("printCameraPos()").ok());
    EXPECT_TRUE(m_log.contains("pos: [4.0, -2.0, 1.0]"));

    // The camera kept earlier is still camera 0.
    ASSERT_TRUE(m_lua.run("kept:setPos(vec3.new(1, 2, 3))").ok());
    // A handle stays with its camera and does not follow the current index: camera 1 is still
    // current, yet camera 0 moves.
    EXPECT_EQ(game().get_pos(), glm::vec3(1, 2, 3));
}

TEST_F(CameraBindingTest, NoCurrentCameraIsNil) {
    // One index past the end of the list and one negative; set_current takes both, and the script
    // sees nil instead of an error. TearDown selects camera 0 again.
    for (const int index : {5, -1}) {
        SCOPED_TRACE(index);
        Camera::set_current(index);
        EXPECT_EQ(lua_eval(m_lua, "Camera.current()"), "nil");
    }
}

TEST(GraphicsBindingTest, GlowRadiusOffsetColourAndPulse) {
    LogCapture log;
    glue::State lua = make_bound_state();
    auto object = std::make_shared<Object>("Lamp");
    object->add_component<Transform>();
    Glow& glow = *object->add_component<Glow>();
    lua.set("lamp", object.get());
    ASSERT_TRUE(lua.run(R"(
        g = Glow.new(lamp:getGlow())
        g:setRadius(2.5)
        g:setOffset(vec2.new(1, -1))
        g:setColor(vec4.new(1, 0.5, 0, 0.75))
        g:setPulseTime(2)
        g:setPulseRange(0.5)
        g:setPulseStrength(0.25)
    )").ok());
    // Exact comparison works because the values chosen here, such as 2.5 and 0.75, have exact
    // binary forms.
    EXPECT_EQ(glow.get_radius(), 2.5f);
    EXPECT_EQ(glow.get_offset(), glm::vec2(1.0f, -1.0f));
    EXPECT_EQ(glow.get_color(), glm::vec4(1.0f, 0.5f, 0.0f, 0.75f));
    expect_all(lua, {
        {"g:getRadius()", "2.5"},
        {"g:getOffset().y", "-1.0"},
        {"g:getColor().w", "0.75"},
        {"g:getPulseTime()", "2.0"},
        {"g:getPulseRange()", "0.5"},
        {"g:getPulseStrength()", "0.25"},
        {"Glow.new(lamp:getTransform())", "nil"},
        {"g.setEnabled", "nil"},   // the switch and the particle glow stay the editor's
        {"g.setParticleRadius", "nil"},
    });
    // 0/0 is NaN in Lua. The setter refuses it and keeps 2.5, while the script itself runs on
    // without an error.
    ASSERT_TRUE(lua.run("g:setRadius(0/0)").ok());
    EXPECT_EQ(glow.get_radius(), 2.5f);
    // Exactly one warning also shows that the valid setters above logged none.
    EXPECT_EQ(log.count(LOG_LEVEL_WARNING), 1u);
}

// Without a window no pass is registered: the god-ray switch finds index -1 and touches nothing.
TEST(GraphicsBindingTest, EngineTintAlwaysOpaqueAndGodraysInertWithoutTheirPass) {
    glue::State lua = make_bound_state();
    PostProcessSettings& settings = get_post_process_settings();
    // The settings are shared, so a full copy is taken here and assigned back at the end.
    const PostProcessSettings kept = settings;
    // Starts with an alpha of 0.2 so that the 1 expected below can only come from the call, which
    // passes just three channels.
    settings.m_shaderColor = {0.1f, 0.1f, 0.1f, 0.2f};
    ASSERT_TRUE(lua.run("Engine.setShaderColor(1, 0.5, 0.25)").ok());
    EXPECT_EQ(settings.m_shaderColor, glm::vec4(1.0f, 0.5f, 0.25f, 1.0f));
    ASSERT_EQ(settings.m_godrayEffect, -1);
    ASSERT_TRUE(lua.run("Engine.setGodrayEnabled(true)").ok());
    EXPECT_TRUE(Graphics::get_instance().get_post_effects().empty());
    settings = kept;
}

TEST(GraphicsBindingTest, ParticleEmitterColourRateAndBursts) {
    LogCapture log;
    glue::State lua = make_bound_state();
    auto object = std::make_shared<Object>("Torch");
    object->add_component<Transform>();
    ParticleEmitter& emitter = *object->add_component<ParticleEmitter>();
    lua.set("torch", object.get());
    // Three bursts are requested: a plain one, one with NaN as its second argument and one with a
    // negative count.
    ASSERT_TRUE(lua.run(R"(
        e = ParticleEmitter.new(torch:getParticleEmitter())
        e:setColor(vec4.new(0.5, 0.5, 0.5, 1))
        e:setRate(4)
        e:emit(20, 0)
        e:emit(10, 0/0)
        e:emit(-5, 1)
    )").ok());
    EXPECT_EQ(emitter.get_color(), glm::vec4(glm::vec3(127.0f / 255.0f), 1.0f));
    EXPECT_EQ(emitter.get_rate(), 4.0f);
    // A rate of 4 leaves 1 / 4 = 0.25 on the emit timer.
    EXPECT_FLOAT_EQ(emitter.get_emit_timer(), 0.25f);
    ASSERT_EQ(emitter.get_bursts().size(), 2u);   // the NaN burst refused
    EXPECT_EQ(emitter.get_bursts()[0].m_count, 20);
    // The count of -5 is raised to 0, but the burst still takes its place in the list, unlike the
    // NaN one.
    EXPECT_EQ(emitter.get_bursts()[1].m_count, 0);
    EXPECT_TRUE(log.contains("refused a burst"));
    expect_all(lua, {{"ParticleEmitter.new(torch:getTransform())", "nil"}, {"e.setUseTexture", "nil"}});
}

TEST(GraphicsBindingTest, MotionBlurFadeTimeAndItsDecrease) {
    glue::State lua = make_bound_state();
    auto object = std::make_shared<Object>("Ghost");
    object->add_component<Transform>();
    BufferDraw& bufferDraw = *object->add_component<BufferDraw>();
    MotionBlur& blur = *object->add_component<MotionBlur>();
    // The object joins no space, so the test links its components itself; the blur's effect on the
    // BufferDraw is checked below.
    object->link_components();
    lua.set("ghost", object.get());
    ASSERT_TRUE(lua.run(R"(
        m = MotionBlur.new(ghost:getMotionBlur())
        m:decreaseFadeTimeOverTime(2)
    )").ok());
    // Decreasing over a time of 2 gives a speed of 1 / 2 = 0.5.
    EXPECT_FLOAT_EQ(blur.get_fade_speed(), 0.5f);
    ASSERT_TRUE(lua.run("m.fadeTime = 0.5").ok());
    EXPECT_EQ(blur.get_fade_time(), 0.5f);
    EXPECT_EQ(blur.get_fade_speed(), 0.0f);   // a new fade time stops the decrease
    // This variant takes the speed itself, so 3 is stored as given and not inverted.
    ASSERT_TRUE(lua.run("m:decreaseFadeTimeOverTimeWithSpeed(3)").ok());
    EXPECT_EQ(blur.get_fade_speed(), 3.0f);
    // A time of zero has no finite speed: the fade time drops to 0 at once and the BufferDraw
    // switches to drawing directly.
    ASSERT_TRUE(lua.run("m:decreaseFadeTimeOverTime(0)").ok());
    EXPECT_EQ(blur.get_fade_time(), 0.0f);
    EXPECT_TRUE(bufferDraw.get_draw_direct());
    // NaN is refused here as well, so the fade time stays at the 0 reached above.
    ASSERT_TRUE(lua.run("m.fadeTime = 0/0").ok());
    EXPECT_EQ(blur.get_fade_time(), 0.0f);
    expect_all(lua, {{"m.fadeTime", "0.0"}, {"MotionBlur.new(ghost:getTransform())", "nil"}});
}
