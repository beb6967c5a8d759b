// The post-effect chain drawn by the real engine under Xvfb and read back: tint and brightness, glow lights,
// blur, the motion-blur trail, the wave's clock, and the lighting pass's targets, states and fold viewport.
#include "GLTestContext.h"

#include "Core/Log.h"
#include "Core/Object.h"
#include "Core/Transform.h"
#include "Graphics/Graphics.h"
#include "Graphics/Camera.h"
#include "Graphics/Glow.h"
#include "Graphics/GlowLights.h"
#include "Graphics/Lighting.h"
#include "Graphics/PostEffectChain.h"
#include "Graphics/Sprite.h"

#include <algorithm>
#include <functional>
#include <memory>

namespace {

using gl_test::read_pixel;

// Expected colours elsewhere are worked out from this one: half its red is 119, and half-strength
// blue light lifts its 120 to 248. Those literals must change with it.
constexpr glm::ivec3 BACKGROUND(238, 177, 120);

class PostEffectsGLTest : public gl_test::GLTest {
protected:
    void SetUp() override {
        // The base set-up runs first, then both structs are copied, so that a test may change the
        // live settings and clocks freely.
        GLTest::SetUp();
        m_kept = get_post_process_settings();
        m_clocks = get_post_effect_clocks();
    }
    void TearDown() override {
        Engine& engine = Engine::get_instance();
        // Only the game space is emptied here; a test that fills another space has to clear it
        // itself.
        engine.m_gameSpace.get_object_mgr()->clear();
        engine.m_brightness = 1.0f;
        g_blurLevel = 0;
        get_post_process_settings() = m_kept;
        get_post_effect_clocks() = m_clocks;
        for (PostEffect& effect : Graphics::get_instance().get_post_effects()) {
            effect.m_enabled = true;
        }
        // The enabled flags are not saved like the settings. They are set back to a fixed default:
        // all passes on except these three. A change to the default chain has to be repeated here.
        for (const int index : {m_kept.m_godrayEffect, m_kept.m_sineEffect, m_kept.m_lightingEffect}) {
            effect(index).m_enabled = false;
        }
        // Every uniform the passes set is active.
        EXPECT_EQ(log().count(LOG_LEVEL_ERROR), 0u) << testing::PrintToString(log().lines(LOG_LEVEL_ERROR));
        // Reached even when the log check fails, because EXPECT records the failure and carries
        // on.
        GLTest::TearDown();
    }

    static PostEffect& effect(int index) {
        // ASSERT cannot be used in a function that returns a value. An index of -1 is recorded
        // here, then becomes a huge size_t that at() has to turn away.
        EXPECT_GE(index, 0);
        return Graphics::get_instance().get_post_effects().at(static_cast<size_t>(index));
    }

    // One frame through Engine::draw; the main target is left bound for reading.
    static void frame() {
        Engine::get_instance().draw();
        // Only the read binding changes; drawing state stays as Engine::draw left it. Without this
        // line a test would read whichever framebuffer the last pass had bound for reading.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, Graphics::get_instance().get_main_framebuffer().get_id());
    }

    // A colour-only square sprite of `size` world units at `position` in the game space, or another.
    static Object& add_square(glm::vec3 position, float size, glm::vec4 color,
                              Space& space = Engine::get_instance().m_gameSpace) {
        auto object = std::make_shared<Object>("Square");
        object->add_component<Transform>(position, glm::vec2(size));
        auto sprite = object->add_component<Sprite>(color);
        sprite->set_use_color(true);
        sprite->set_use_texture(false);
        space.get_object_mgr()->add_object(true, object);
        // The local shared_ptr ends here, so the reference lasts only as long as the space's
        // manager keeps the object. Don't use it after clear().
        return *object;
    }

    static Glow& add_glow(glm::vec3 position, float scale, glm::vec4 color) {
        auto object = std::make_shared<Object>("Lamp");
        object->add_component<Transform>(position, glm::vec2(scale));
        auto glow = object->add_component<Glow>();
        glow->set_color(color);
        Engine::get_instance().m_gameSpace.get_object_mgr()->add_object(true, object);
        return *glow;
    }

    PostProcessSettings m_kept;
    PostEffectClocks m_clocks;
};

// Compares by the worst channel, so a tolerance of 1 allows each of red, green and blue to be off
// by 1, and 0 asks for an exact match. Failures are reported from inside this helper, so `what`
// has to tell the caller's checks apart.
void expect_near(glm::ivec3 actual, glm::ivec3 expected, int tolerance, const char* what) {
    const glm::ivec3 difference = glm::abs(actual - expected);
    EXPECT_LE(std::max({difference.r, difference.g, difference.b}), tolerance)
        << what << ": (" << actual.r << ", " << actual.g << ", " << actual.b << ") instead of (" << expected.r
        << ", " << expected.g << ", " << expected.b << ")";
}

// The tint and brightness must be applied exactly once, whether the last pass ends in the main
// target or its picture has to be copied back. Applied twice, red would be 238 x 0.25, about 60,
// instead of 119.
TEST_F(PostEffectsGLTest, TintAndBrightnessMultiplyThePictureWhereverItEnds) {
    // The pass counts below and the defaults in TearDown assume these six effects, so the test
    // stops here if the chain has grown or shrunk.
    ASSERT_EQ(Graphics::get_instance().get_post_effects().size(), 6u);
    frame();
    expect_near(read_pixel(960, 540), BACKGROUND, 1, "default chain leaves the picture alone");

    Engine::get_instance().m_brightness = 0.5f;
    get_post_process_settings().m_shaderColor = {1.0f, 0.0f, 0.0f, 1.0f};
    // With no amplitude the wave pass shifts nothing. It only adds a fourth pass, which changes
    // the target the chain ends in.
    get_post_process_settings().m_waveXAmount = 0.0f;
    // 238 x 0.5 = 119: three passes with copy back, four without, and five (blur) with copy back again.
    const struct {
        const char* name;
        bool wave;
        int blur;
    } cases[] = {{"default", false, 0}, {"wave at xAmount 0", true, 0}, {"blur", false, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        effect(get_post_process_settings().m_sineEffect).m_enabled = c.wave;
        g_blurLevel = c.blur;
        frame();
        expect_near(read_pixel(960, 540), {119, 0, 0}, 1, c.name);
        // The corner is read as well as the middle, so a last pass or copy that covers only part
        // of the screen is noticed.
        expect_near(read_pixel(5, 5), {119, 0, 0}, 1, c.name);
    }
}

// The tint and brightness a level sets reach the firefly layer as they reach the game, never the HUD or the
// pause menu drawn after them. Camera 1, the interface's, shows them side by side around its origin.
TEST_F(PostEffectsGLTest, TheInterfaceIsDrawnOverTheEffectsTheFirefliesUnderThem) {
    Engine& engine = Engine::get_instance();
    engine.m_brightness = 0.5f;
    get_post_process_settings().m_shaderColor = {1.0f, 0.0f, 0.0f, 1.0f};
    // Each square reaches 10 units either side of its centre and the centres are 40 apart, so none
    // covers another and each pixel read belongs to one space.
    add_square({0.0f, 0.0f, 0.0f}, 20.0f, glm::vec4(1.0f), engine.m_hudSpace);
    add_square({-40.0f, 0.0f, 0.0f}, 20.0f, glm::vec4(1.0f), engine.m_pauseSpace);
    add_square({40.0f, 0.0f, 0.0f}, 20.0f, glm::vec4(1.0f), engine.m_fireflySpace);
    frame();
    expect_near(read_pixel(960, 540), {255, 255, 255}, 1, "the HUD");
    const auto on_screen = [](float x) {
        // The x comes from the camera itself, because the 12 pixels per unit used for the game
        // space need not hold for the interface's camera.
        return static_cast<int>(Camera::get_cameras().at(1)->world_to_screen({x, 0.0f, 0.0f}).x);
    };
    expect_near(read_pixel(on_screen(-40.0f), 540), {255, 255, 255}, 1, "the pause menu");
    // White under a red tint at half brightness: 255 x 0.5 = 127.5 in red and nothing in green or
    // blue.
    expect_near(read_pixel(on_screen(40.0f), 540), {127, 0, 0}, 1, "the fireflies");
    expect_near(read_pixel(5, 5), {119, 0, 0}, 1, "the game's background");
    // TearDown empties only the game space. Squares left in these three would show up in the
    // pictures of later tests.
    for (Space* space : {&engine.m_hudSpace, &engine.m_pauseSpace, &engine.m_fireflySpace}) {
        space->get_object_mgr()->clear();
    }
}

TEST_F(PostEffectsGLTest, GlowLightsItsCircleAndNothingBeyond) {
    // Scale 10, radius 1: 5 world units, 60 pixels at depth 0.
    add_glow({0.0f, 0.0f, 0.0f}, 10.0f, {0.0f, 0.0f, 1.0f, 0.5f});
    frame();
    // Blue 1.0 x alpha 0.5 adds 127.5 to the background's 120, giving 248. Red and green get
    // nothing and stay as they were.
    expect_near(read_pixel(960, 540), {238, 177, 248}, 2, "centre: blue x alpha added");
    // Halfway to the rim the light must already be weaker than at the centre but not yet gone. The
    // bounds leave the exact falloff curve open.
    const glm::ivec3 inside = read_pixel(960 + 30, 540);
    EXPECT_GT(inside.b, BACKGROUND.b);
    EXPECT_LT(inside.b, 248);
    // One pixel past the 60 pixel radius, with no tolerance: the light has to end at its rim, not
    // fade on beyond it.
    expect_near(read_pixel(960 + 61, 540), BACKGROUND, 0, "beyond the radius");
    expect_near(read_pixel(960, 540 - 61), BACKGROUND, 0, "beyond the radius");

    // Moved away, it leaves nothing of itself where it was, and lights its new place alike.
    const Object& lamp = *Engine::get_instance().m_gameSpace.get_object_mgr()->get_objects().front();
    lamp.get_component<Transform>()->set_position({40.0f, 20.0f, 0.0f});
    frame();
    // Light left over from the previous frame would still tint this pixel blue, so this fails if
    // the lights pile up from frame to frame.
    expect_near(read_pixel(960, 540), BACKGROUND, 0, "where it was");
    // 40 and 20 units at 12 pixels each are 480 and 240. World y points up while the pixel rows
    // read here count down, hence the minus.
    expect_near(read_pixel(960 + 480, 540 - 240), {238, 177, 248}, 2, "where it went");
}

// The 301st light, alone in the top right corner, is not drawn.
TEST_F(PostEffectsGLTest, AtMostThreeHundredSourcesAreDrawn) {
    for (int i = 0; i < 301; ++i) {
        // The first 300 form a grid of 30 columns and 10 rows, x from -75 to 41 and y from -40 to
        // 14. The last stands far from it at (70, 40), so no neighbour's light can reach the pixel
        // that is checked. At scale 1 each circle is only 6 pixels in radius.
        const glm::vec3 position = i < 300 ? glm::vec3(static_cast<float>(i % 30) * 4.0f - 75.0f,
                                                       static_cast<float>(i / 30) * 6.0f - 40.0f, 0.0f)
                                           : glm::vec3(70.0f, 40.0f, 0.0f);
        add_glow(position, 1.0f, {1.0f, 1.0f, 1.0f, 0.5f});
    }
    frame();
    // 301 were added, so the list itself stops at the limit. The pixel checks then show that the
    // one left out is the last added, not the first.
    EXPECT_EQ(get_glow_lights().get_sources().get_count(), 300);
    expect_near(read_pixel(960 + 70 * 12, 540 - 40 * 12), BACKGROUND, 0, "the 301st light");
    EXPECT_GT(read_pixel(960 - 75 * 12, 540 + 40 * 12).b, BACKGROUND.b + 50) << "the first light";
}

TEST_F(PostEffectsGLTest, BlurSoftensAnEdge) {
    // A white square from x = 960 - 60 to 960 + 60.
    add_square({0.0f, 0.0f, 0.0f}, 10.0f, glm::vec4(1.0f));
    // A sharp frame comes first, to prove that the edge lies where the blurred readings expect it.
    frame();
    expect_near(read_pixel(960 + 62, 540), BACKGROUND, 0, "sharp outside");
    expect_near(read_pixel(960 + 57, 540), {255, 255, 255}, 0, "sharp inside");
    g_blurLevel = 1;
    frame();
    const glm::ivec3 outside = read_pixel(960 + 62, 540);
    const glm::ivec3 inside = read_pixel(960 + 57, 540);
    // Blue is compared because it has the longest way to go between the background's 120 and
    // white's 255, so the mixing shows most clearly there.
    EXPECT_GT(outside.b, BACKGROUND.b + 5);
    EXPECT_LT(inside.b, 250);
    // The middle is 60 pixels from every edge, beyond the reach of one blur level, so only white
    // is averaged with white.
    expect_near(read_pixel(960, 540), {255, 255, 255}, 0, "the middle stays white");
}

TEST_F(PostEffectsGLTest, MotionBlurLeavesATrailOfTheLastFramesAndKeepsAStillPicture) {
    // Black on a bright background: what is left of the old picture can be read directly as
    // missing brightness.
    Object& square = add_square({-30.0f, 0.0f, 0.0f}, 10.0f, {0.0f, 0.0f, 0.0f, 1.0f});
    Transform& transform = *square.get_component<Transform>();
    const glm::ivec2 first(960 - 360, 540);   // the square's first place, on screen

    const auto trail_after_move = [&](bool motionBlur) {
        get_post_process_settings().m_motionBlurEnabled = motionBlur;
        transform.set_position({-30.0f, 0.0f, 0.0f});
        // Two still frames before the move. The figures below hold only if the kept picture is
        // already fully black at the first place when the square leaves it.
        frame();
        frame();
        transform.set_position({30.0f, 0.0f, 0.0f});
        frame();
        const glm::ivec3 once = read_pixel(first.x, first.y);
        frame();
        return std::pair{once, read_pixel(first.x, first.y)};
    };
    // The run without motion blur goes first and shows that the place clears at once, so a trail
    // in the second run can only come from the setting.
    const auto [offOnce, offTwice] = trail_after_move(false);
    expect_near(offOnce, BACKGROUND, 0, "no trail without motion blur");
    expect_near(offTwice, BACKGROUND, 0, "no trail without motion blur");

    // Amount 85: the old picture keeps 85 % a frame.
    const auto [once, twice] = trail_after_move(true);
    // The new frame weighs 0.15 and the old black 0.85, so red is 238 x 0.15, about 35.
    expect_near(once, glm::ivec3(glm::vec3(BACKGROUND) * 0.15f), 2, "one frame after the move");
    // Black now weighs 0.85 x 0.85 = 0.7225, which leaves the background 0.2775: red 238 x 0.2775,
    // about 66.
    expect_near(twice, glm::ivec3(glm::vec3(BACKGROUND) * (1.0f - 0.85f * 0.85f)), 2, "two frames after");
    // The two weights add up to 1, so a pixel that does not change must not darken or brighten
    // however many frames are mixed.
    expect_near(read_pixel(960, 100), BACKGROUND, 1, "a still background keeps its brightness");
    // The reverse of the trail: after two frames the old background still weighs 0.7225 under the
    // black square, so red is about 171.
    expect_near(read_pixel(960 + 360, 540), glm::ivec3(glm::vec3(BACKGROUND) * 0.85f * 0.85f), 2,
                "the square fades in where it went");
}

TEST_F(PostEffectsGLTest, ClocksRunOnlyWhileTheirPassRuns) {
    Engine& engine = Engine::get_instance();
    // One frame advances a running clock by 0.25 x 2 x wave speed 1 = 0.5. The test calls only
    // draw, so these values stay as set from frame to frame.
    engine.m_gameSpace.m_dt = 0.25f;
    engine.m_gameSpace.m_timeScale = 2.0f;
    get_post_process_settings().m_waveSpeed = 1.0f;
    // A reference to the live clocks, so each check sees what the latest frame did to them.
    PostEffectClocks& clocks = get_post_effect_clocks();
    clocks = {};
    frame();
    EXPECT_EQ(clocks.m_waveTime, 0.0f);
    EXPECT_EQ(clocks.m_hue, 0.0f);
    effect(get_post_process_settings().m_sineEffect).m_enabled = true;
    get_post_process_settings().m_colorsEnabled = true;
    frame();
    EXPECT_FLOAT_EQ(clocks.m_waveTime, 0.5f);
    EXPECT_FLOAT_EQ(clocks.m_hue, 0.5f);
    effect(get_post_process_settings().m_sineEffect).m_enabled = false;
    // Here the two clocks part: the hue takes a second step to 1.0 because the colours are still
    // on, while the wave stands still.
    frame();
    EXPECT_FLOAT_EQ(clocks.m_waveTime, 0.5f);   // kept while the wave is off
    EXPECT_FLOAT_EQ(clocks.m_hue, 1.0f);
    // SetUp and TearDown do not cover the time step and scale, so the test puts them back itself.
    engine.m_gameSpace.m_dt = 0.0f;
    engine.m_gameSpace.m_timeScale = 1.0f;
}

TEST_F(PostEffectsGLTest, LightingFollowsTheWindowAndRestoresTheDepthTest) {
    Lighting& lighting = Lighting::get_instance();
    Window& window = Window::get_instance();
    // Calls the resize handler directly. The light buffer has to follow the window, while the
    // shadow maps keep their fixed size.
    window._on_framebuffer_size(1280, 720);
    EXPECT_EQ(lighting.get_light_buffer().get_texture()->get_width(), 1280);
    EXPECT_EQ(lighting.get_light_buffer().get_texture()->get_height(), 720);
    EXPECT_EQ(lighting.get_shadow_map().get_texture()->get_width(), Lighting::SHADOW_SIZE);
    EXPECT_EQ(lighting.get_object_shadow_map().get_texture()->get_height(), Lighting::SHADOW_SIZE);
    // Back to the full size, since the pixel positions in these tests assume 1920 by 1080.
    window._on_framebuffer_size(1920, 1080);
    EXPECT_EQ(lighting.get_light_buffer().get_texture()->get_width(), 1920);

    add_square({0.0f, 0.0f, 0.0f}, 10.0f, glm::vec4(1.0f));
    const int index = get_post_process_settings().m_lightingEffect;
    // Both starting states are tried, because a pass that simply switched the depth test off at
    // its end would pass with only one of them.
    for (const bool depthOn : {false, true}) {
        SCOPED_TRACE(depthOn);
        depthOn ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
        Graphics::get_instance().get_main_framebuffer().bind();
        Graphics::get_instance().apply_post_effects({index});
        EXPECT_EQ(glIsEnabled(GL_DEPTH_TEST), depthOn ? GL_TRUE : GL_FALSE);
        // A shadow program left current, or mesh drawing left suppressed, would spoil whatever is
        // drawn after the pass.
        EXPECT_EQ(Graphics::get_instance().get_current_object_shader(), &Graphics::get_instance().get_object_shader());
        EXPECT_FALSE(Graphics::get_instance().get_suppress_mesh_draw());
    }
    // The loop ends with the depth test on, and the frame below is meant to be drawn without it.
    glDisable(GL_DEPTH_TEST);
    // Sprites gather no depth: the picture is fully lit and unchanged.
    effect(index).m_enabled = true;
    frame();
    expect_near(read_pixel(960, 540), {255, 255, 255}, 1, "lit square");
    expect_near(read_pixel(100, 100), BACKGROUND, 1, "lit background");
}

// Draws depth 0.5 over the whole of the target it is drawn into, with its own program, and leaves a small
// viewport behind, as tile maps and text leave the window's.
class DepthStamp : public BaseComponent<DepthStamp> {
public:
    void load(const rapidjson::Value&) override {}
    void save(rapidjson::Value&, rapidjson::Document::AllocatorType&) override {}
    void draw() override {
        // Built on the first draw, when a GL context is sure to be current, and kept for later
        // ones.
        if (!m_shader) {
            m_shader = std::make_shared<Shader>();
            m_shader->compile_shader_from_string(GL_VERTEX_SHADER, R"(#version 450 core
                layout(location = 0) in vec2 inPosition;
                void main() { gl_Position = vec4(inPosition, 0.0, 1.0); })");
            m_shader->compile_shader_from_string(GL_FRAGMENT_SHADER, R"(#version 450 core
                void main() { gl_FragDepth = 0.5; })");
            m_shader->link();
        }
        glViewport(0, 0, Lighting::SHADOW_SIZE, Lighting::SHADOW_SIZE);
        m_shader->use();
        const Mesh& quad = Mesh::fullscreen_quad();
        glBindVertexArray(quad.get_vertex_array());
        quad.draw();
        glBindVertexArray(0);
        glUseProgram(0);
        // Any full-screen draw that follows without setting its own viewport now reaches only a 64
        // by 64 corner, which is what the test below looks for.
        glViewport(0, 0, 64, 64);
    }

private:
    std::shared_ptr<Shader> m_shader;
};

TEST_F(PostEffectsGLTest, EveryShadowFoldCoversTheWholeMap) {
    // Two stamps, so that the second is handled after the first has already left its small
    // viewport behind.
    for (int i = 0; i < 2; ++i) {
        auto object = std::make_shared<Object>("Stamp");
        object->add_component<DepthStamp>();
        Engine::get_instance().m_gameSpace.get_object_mgr()->add_object(true, object);
    }
    Graphics::get_instance().get_main_framebuffer().bind();
    Graphics::get_instance().apply_post_effects({get_post_process_settings().m_lightingEffect});
    const GLuint gathered = Lighting::get_instance().get_object_shadow_map().get_texture()->get_id();
    const struct {
        // With a viewport stuck at 64 by 64 only (10, 10) would still be covered; the other four
        // points would miss the stamped depth.
        int x, y;
    } corners[] = {{10, 10}, {2040, 10}, {10, 2040}, {2040, 2040}, {1024, 1024}};
    for (const auto& c : corners) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        // Starts outside the 0 to 1 range of depth, so a read that writes nothing cannot pass.
        float depth = -1.0f;
        // Reads one texel straight from the texture, without binding it or a framebuffer, so the
        // state checked below is the one the pass left.
        glGetTextureSubImage(gathered, 0, c.x, c.y, 0, 1, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, sizeof depth, &depth);
        EXPECT_NEAR(depth, 0.5f, 1e-3f);
    }
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 1920);   // camera 0's again
    EXPECT_EQ(viewport[3], 1080);
}

// The editor's recompile: every program the frame draws with is built anew, the passes' own ones too, and the
// glow still lights its circle with the new light program.
TEST_F(PostEffectsGLTest, RecompiledShadersAreNewProgramsThatStillDraw) {
    Graphics& graphics = Graphics::get_instance();
    const Lighting& lighting = Lighting::get_instance();
    // Functions, not stored references, so each shader is looked up again after the reload.
    // std::cref matters: a lambda returning the shader plainly would deduce a value, and the const
    // Shader& would refer to a temporary.
    const std::pair<const char*, std::function<const Shader&()>> programs[] = {
        {"object", [&] { return std::cref(graphics.get_object_shader()); }},
        {"text", [&] { return std::cref(graphics.get_text_shader()); }},
        {"glow light", [] { return std::cref(get_glow_lights().get_shader()); }},
        {"shadow map", [&] { return std::cref(lighting.get_shadow_map_shader()); }},
        {"final light", [&] { return std::cref(lighting.get_final_light_shader()); }},
        {"tile map", [&] { return std::cref(graphics.get_tilemap_shader()); }},
        {"glow pass", [&] { return std::cref(effect(get_post_process_settings().m_glowEffect).m_shader); }},
    };
    std::vector<GLuint> before;
    for (const auto& [name, program] : programs) {
        before.push_back(program().get_program());
    }
    graphics.load_shaders();
    for (size_t i = 0; i < std::size(programs); ++i) {
        const Shader& rebuilt = programs[i].second();
        EXPECT_TRUE(rebuilt.is_linked()) << programs[i].first;
        // GL may hand out a deleted program's name again, so a differing name can be relied on
        // only if the old program lives until the new one is created.
        EXPECT_NE(rebuilt.get_program(), before[i]) << programs[i].first;
    }
    // Linking alone does not prove that the new programs get their uniforms, so the lit circle is
    // measured again with the same numbers as in the glow test.
    add_glow({0.0f, 0.0f, 0.0f}, 10.0f, {0.0f, 0.0f, 1.0f, 0.5f});
    frame();
    expect_near(read_pixel(960, 540), {238, 177, 248}, 2, "centre: blue x alpha added");
    expect_near(read_pixel(960 + 61, 540), BACKGROUND, 0, "beyond the radius");
}

} // namespace
