// The post-effect chain's rules without a window: the pass plan, the hue wheel and the two clocks, the
// recolour pass's colour, and the glow sources gathered from the game and firefly spaces.
#include "App/Engine.h"
#include "Core/Object.h"
#include "Core/ObjectMgr.h"
#include "Core/Space.h"
#include "Core/Transform.h"
#include "Graphics/Camera.h"
#include "Graphics/Glow.h"
#include "Graphics/GlowSources.h"
#include "Graphics/ParticleEmitter.h"
#include "Graphics/PostEffectChain.h"
#include "Graphics/Window.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// An effect list with these switches; registration leaves recolour, glow, god rays (off), wave (off),
// lighting (off), brightness.
std::vector<PostEffect> effects_with(const std::vector<bool>& enabled) {
    // The vector's length matters as much as its values: an effect past its end does not exist at
    // all, which is how the case with five switches stands for a list that lacks one.
    std::vector<PostEffect> effects(enabled.size());
    for (size_t i = 0; i < enabled.size(); ++i) {
        effects[i].m_enabled = enabled[i];
    }
    return effects;
}

// Turns a plan into one string so that a whole case fits in a table row. A pass with an effect
// index of 0 or more prints that index, a negative one marks a blur pass and prints H or V, and
// the last word tells whether the picture is copied back. Three effects and one blur level give "0
// 1 5 H V copy".
std::string describe(const PostPassPlan& plan) {
    std::string text;
    for (const PostPass& pass : plan.m_passes) {
        text += pass.m_effect >= 0 ? std::to_string(pass.m_effect) : std::string(pass.m_horizontal ? "H" : "V");
        text += " ";
    }
    return text + (plan.m_copyBack ? "copy" : "-");
}

// The passes swap between two targets, so their number decides the ending: after an odd number the
// picture is in the post target and needs the copy, after an even number (none included) it does
// not. Passes 0, 1 and 5 make three, hence "copy"; adding 3 makes four, hence "-".
TEST(PostEffectChainTest, PlanRunsTheEnabledPassesThenTheBlurAndTellsWhereThePictureEnds) {
    const std::vector<bool> standard = {true, true, false, false, false, true};
    const struct {
        const char* name;
        std::vector<bool> enabled;
        // Empty means that the enabled switches choose the passes. Otherwise these indices choose
        // them, in the order given and whatever the switches say: {4, 0} runs effect 4 although it
        // is off.
        std::vector<int> indices;
        // Each level adds one H and V pair after the effects. A pair is an even number of passes,
        // so blurring never changes whether the copy is needed.
        int blur;
        const char* plan;
    } cases[] = {
        {"default: three passes end in the post target", standard, {}, 0, "0 1 5 copy"},
        {"wave on: four passes end in the main target", {true, true, false, true, false, true}, {}, 0, "0 1 3 5 -"},
        {"blur level 1: horizontal then vertical", standard, {}, 1, "0 1 5 H V copy"},
        {"blur level 2 with the wave", {true, true, false, true, false, true}, {}, 2, "0 1 3 5 H V H V -"},
        {"god rays on", {true, true, true, false, false, true}, {}, 0, "0 1 2 5 -"},
        {"glow off", {true, false, false, false, false, true}, {}, 0, "0 5 -"},
        {"lighting failed to build: absent", {true, true, false, true, true}, {}, 0, "0 1 3 4 -"},
        {"named indices, in their order, off or not", standard, {4, 0}, 0, "4 0 -"},
        {"indices outside the list are skipped", standard, {-1, 6, 1}, 0, "1 copy"},
        {"nothing at all", {}, {}, 0, "-"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(describe(plan_post_passes(effects_with(c.enabled), c.indices, c.blur)), c.plan);
    }
}

TEST(PostEffectChainTest, HueWheelBySectors) {
    const struct {
        float hue;
        glm::vec3 rgb;
    } cases[] = {
        {0.0f, {1, 0, 0}},   {0.5f, {1, 0.5f, 0}}, {1.0f, {1, 1, 0}},     {1.5f, {0.5f, 1, 0}},
        {2.0f, {0, 1, 0}},   {2.5f, {0, 1, 0.5f}}, {3.0f, {0, 1, 1}},     {3.5f, {0, 0.5f, 1}},
        {4.0f, {0, 0, 1}},   {4.5f, {0.5f, 0, 1}}, {5.0f, {1, 0, 1}},     {5.5f, {1, 0, 0.5f}},
        {6.0f, {1, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hue);
        EXPECT_EQ(hue_color(c.hue), c.rgb);
    }
    // Reduced only once past 6: 6 itself stays and is red again.
    EXPECT_FLOAT_EQ(advance_hue(6.5f, 0.0f, 1.0f), 0.5f);
    // The step is the product of the last two arguments, and landing on 6 exactly does not wrap.
    EXPECT_FLOAT_EQ(advance_hue(5.0f, 1.0f, 1.0f), 6.0f);
    // 5 + 13.5 is 18.5, three whole turns too many. Taking 6 off just once would leave 12.5, so
    // this row checks that all the turns go.
    EXPECT_FLOAT_EQ(advance_hue(5.0f, 13.5f, 1.0f), 0.5f);
    EXPECT_EQ(hue_color(advance_hue(6.5f, 0.0f, 1.0f)), glm::vec3(1.0f, 0.5f, 0.0f));
}

TEST(PostEffectChainTest, RecolourTintCyclingAndFade) {
    PostProcessSettings settings;
    PostEffectClocks clocks;
    EXPECT_EQ(recolor_color(settings, clocks, 0.5f), glm::vec4(1.0f));
    EXPECT_EQ(clocks.m_hue, 0.0f);   // the clock runs only while cycling

    settings.m_shaderColor = {0.2f, 0.4f, 0.6f, 0.8f};
    settings.m_motionBlurEnabled = true;
    // Motion blur replaces the tint's alpha instead of scaling it: multiplying would give 0.8 x
    // 0.15 = 0.12. The next check shows that red, green and blue stay the tint's.
    EXPECT_NEAR(recolor_color(settings, clocks, 0.0f).a, 0.15f, 1e-6f);   // amount 85
    EXPECT_EQ(glm::vec3(recolor_color(settings, clocks, 0.0f)), glm::vec3(0.2f, 0.4f, 0.6f));
    // Off again, because the last check of this test expects the tint's own alpha of 0.8.
    settings.m_motionBlurEnabled = false;

    // Cycling keeps the tint's alpha and advances by scaled time x speed (2 sectors a second here).
    settings.m_colorsEnabled = true;
    settings.m_colorsSpeed = 2.0f;
    // The clock advances before the colour is taken: 0.25 s x 2 moves the hue from 0 to 0.5, and
    // the result is already orange, not the red of hue 0. The tint's red, green and blue are not
    // used while cycling.
    const glm::vec4 color = recolor_color(settings, clocks, 0.25f);
    EXPECT_FLOAT_EQ(clocks.m_hue, 0.5f);
    EXPECT_EQ(color, glm::vec4(1.0f, 0.5f, 0.0f, 0.8f));
}

// The chain feeds both clocks the game space's frame time x its time scale.
TEST(PostEffectChainTest, ClocksStandStillAtTimeScaleZeroAndRunDoubleAtTwo) {
    PostProcessSettings settings;
    settings.m_colorsEnabled = true;
    const struct {
        float timeScale;
        float hue;
        float wave;
    } cases[] = {{0.0f, 0.0f, 0.0f}, {1.0f, 0.5f, 1.0f}, {2.0f, 1.0f, 2.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.timeScale);
        // Fresh clocks for each case, since both accumulate and would carry the last case's time
        // into the next.
        PostEffectClocks clocks;
        settings.m_waveSpeed = 2.0f;
        // A frame of half a second. At time scale 2 this is 1 s, which moves the hue by 1 at the
        // default speed and the wave by 2 at speed 2.
        const float scaledDt = 0.5f * c.timeScale;
        recolor_color(settings, clocks, scaledDt);
        EXPECT_FLOAT_EQ(clocks.m_hue, c.hue);
        EXPECT_FLOAT_EQ(advance_wave(settings, clocks, scaledDt), c.wave);
        EXPECT_FLOAT_EQ(clocks.m_waveTime, c.wave);
    }
}

// Gathers glow sources from spaces filled by hand, with a 1920 x 1080 window size that is only
// reported, not opened. The camera size of 90 units over 1080 pixels gives the 12 pixels a unit
// behind the expected numbers, so the visible area at depth 0 runs from -80 to 80 across and from
// -45 to 45 up.
class GlowGatheringTest : public testing::Test {
protected:
    void SetUp() override {
        Window::get_instance()._on_framebuffer_size(1920, 1080);
        Engine::create_cameras();
        for (int i = 0; i < 2; ++i) {
            Camera& camera = *Camera::get_cameras().at(static_cast<size_t>(i));
            camera.set_pos({0.0f, 0.0f, i == 0 ? 1.0f / std::tan(0.2617994f / 2.0f) : 0.0f});
            camera.set_size(glm::vec3(90.0f));
        }
        Camera::set_all_dirty();
    }
    void TearDown() override {
        m_game.get_object_mgr()->clear();
        m_firefly.get_object_mgr()->clear();
        // The window is a singleton that outlives the test, so the made-up size must not stay for
        // the tests that follow.
        Window::get_instance()._on_framebuffer_size(0, 0);
    }

    // A glowing object at `position` (world units, scale 1), in `space`.
    Glow& add_glow(Space& space, glm::vec3 position, bool withTransform = true) {
        auto object = std::make_shared<Object>("Lamp");
        if (withTransform) {
            object->add_component<Transform>(position);
        }
        auto glow = object->add_component<Glow>();
        space.get_object_mgr()->add_object(false, object);
        // The local shared pointers end here, so the reference relies on the space keeping the
        // object; do not use it after the space is cleared.
        return *glow;
    }

    Space m_game{"Game"};
    Space m_firefly{"Firefly"};
    // Never handed to gather, which takes just the game and firefly spaces; it holds a glow that
    // must not be counted.
    Space m_hud{"HUD"};
    // May be gathered into repeatedly: each gather replaces the earlier result, as the tests that
    // expect 0 after 1 depend on.
    GlowSources m_sources;
};

TEST_F(GlowGatheringTest, DefaultGlowIsOneWhiteSourceOfHalfItsObjectsWidth) {
    add_glow(m_game, {10.0f, 5.0f, 0.0f});
    m_sources.gather(m_game, m_firefly);
    ASSERT_EQ(m_sources.get_count(), 1);
    // 12 pixels a world unit at depth 0; radius 1 is half the object's x scale.
    EXPECT_NEAR(m_sources.get_position(0).x, 960.0f + 120.0f, 0.01f);
    // World y points up and window y down, so 5 units up is 60 pixels less.
    EXPECT_NEAR(m_sources.get_position(0).y, 540.0f - 60.0f, 0.01f);
    EXPECT_NEAR(m_sources.get_radius(0), 6.0f, 0.01f);
    EXPECT_EQ(m_sources.get_color(0), glm::vec4(1.0f));
}

// The circle's radius is 0.5 units, so at x = -80.4 it still reaches in to -79.9 and counts, while
// at -80.6 it ends at -80.1 and is dropped. Above and below, the edge is at 45 and 45.6 leaves a
// gap of 0.1.
TEST_F(GlowGatheringTest, CirclesOutsideTheWindowUseNoSlot) {
    // x = -80 is the window's left edge at depth 0; the circle is 6 px (0.5 units) wide.
    const struct {
        const char* name;
        glm::vec3 position;
        int count;
    } cases[] = {
        {"inside", {0.0f, 0.0f, 0.0f}, 1},
        {"touching the left edge", {-80.4f, 0.0f, 0.0f}, 1},
        {"entirely left", {-80.6f, 0.0f, 0.0f}, 0},
        {"entirely right", {80.6f, 0.0f, 0.0f}, 0},
        {"entirely above", {0.0f, 45.6f, 0.0f}, 0},
        {"entirely below", {0.0f, -45.6f, 0.0f}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one space; without this the lamps of earlier rows would be counted too.
        m_game.get_object_mgr()->clear();
        add_glow(m_game, c.position);
        m_sources.gather(m_game, m_firefly);
        EXPECT_EQ(m_sources.get_count(), c.count);
    }
}

TEST_F(GlowGatheringTest, OnlyGameAndFireflyObjectsWithATransformCountAndAtMostThreeHundred) {
    add_glow(m_game, {}, false);
    add_glow(m_hud, {});
    m_sources.gather(m_game, m_firefly);
    EXPECT_EQ(m_sources.get_count(), 0);

    // The firefly layer is seen through the interface camera, after the game space.
    Glow& firefly = add_glow(m_firefly, {20.0f, 0.0f, 0.0f});
    firefly.set_color({0.0f, 1.0f, 0.0f, 1.0f});
    // Added after the firefly yet expected as source 0: the order follows the spaces, not the
    // order of creation.
    add_glow(m_game, {-20.0f, 0.0f, 0.0f});
    m_sources.gather(m_game, m_firefly);
    ASSERT_EQ(m_sources.get_count(), 2);
    EXPECT_NEAR(m_sources.get_position(0).x, 960.0f - 240.0f, 0.01f);
    EXPECT_EQ(m_sources.get_color(1), glm::vec4(0.0f, 1.0f, 0.0f, 1.0f));
    EXPECT_NEAR(m_sources.get_position(1).x, 960.0f + 240.0f, 0.01f);

    // Spread over x from -50 to 49 and y from 0 to 15, so every circle is inside the window and
    // only the cap can hold the count down.
    for (int i = 0; i < 301; ++i) {
        add_glow(m_game, {static_cast<float>(i % 100) - 50.0f, static_cast<float>(i / 100) * 5.0f, 0.0f});
    }
    m_sources.gather(m_game, m_firefly);
    EXPECT_EQ(m_sources.get_count(), GlowSources::MAX_COUNT);
    EXPECT_TRUE(m_sources.is_full());
}

TEST_F(GlowGatheringTest, SwitchedOffGlowGivesNoSourceAndPulseSwingsRadiusAndAlpha) {
    Glow& off = add_glow(m_game, {});
    off.set_glow_enabled(false);
    m_sources.gather(m_game, m_firefly);
    EXPECT_EQ(m_sources.get_count(), 0);

    off.set_glow_enabled(true);
    off.set_pulse_time(2.0f);
    off.set_pulse_range(0.5f);
    off.set_pulse_strength(0.25f);
    // Set before update, which advances the pulse timer by the space's frame time.
    m_game.m_dt = 0.5f;
    off.update();   // timer 0.5 of a period of 2: pulse 1
    m_sources.gather(m_game, m_firefly);
    ASSERT_EQ(m_sources.get_count(), 1);
    EXPECT_NEAR(m_sources.get_radius(0), 6.0f * 1.5f, 0.01f);
    // The pulse adds its strength to the alpha, 1 + 0.25 x 1, and the sum is not clamped to 1.
    EXPECT_FLOAT_EQ(m_sources.get_color(0).a, 1.25f);
}

TEST_F(GlowGatheringTest, ParticleGlowIsOneSourcePerLiveParticleWhateverTheOwnGlowSays) {
    auto object = std::make_shared<Object>("Torch");
    object->add_component<Transform>(glm::vec3(0.0f));
    Glow& glow = *object->add_component<Glow>();
    ParticleEmitter& emitter = *object->add_component<ParticleEmitter>();
    m_game.get_object_mgr()->add_object(false, object);
    glow.set_glow_enabled(false);
    glow.set_particle_glow_enabled(true);
    glow.set_particle_color({1.0f, 0.0f, 0.0f, 0.8f});
    glow.set_particle_radius(2.0f);
    glow.set_particle_offset({1.0f, 0.0f});
    emitter.set_rate(0.0f);
    // Still particles stay at the object, so the offset of 1 unit alone accounts for the 12 pixels
    // checked below.
    emitter.m_particleSpeed = 0.0f;
    emitter.m_fadeOutDuration = 2.0f;   // alpha = life left / 2
    // Only queues the burst; the particles appear in the next update and start to age in the one
    // after, which is why two updates follow.
    emitter.emit(3, 0.0);
    m_game.m_dt = 0.5f;
    emitter.update();   // spawned
    emitter.update();   // 1.5 s left: alpha 0.75
    m_sources.gather(m_game, m_firefly);
    ASSERT_EQ(m_sources.get_count(), 3);
    for (int i = 0; i < 3; ++i) {
        // The particle's own fade multiplies the glow colour's alpha: 0.8 x 0.75 = 0.6.
        EXPECT_NEAR(m_sources.get_color(i).a, 0.8f * 0.75f, 1e-5f);
        EXPECT_NEAR(m_sources.get_position(i).x, 960.0f + 12.0f, 0.01f);   // the particle glow's offset
        EXPECT_NEAR(m_sources.get_radius(i), 12.0f, 0.01f);                // radius 2, particle scale 1
    }

    // With no time passing the three old particles cannot expire, and a burst over 0 seconds still
    // spawns, so the total goes past the cap.
    m_game.m_dt = 0.0f;
    emitter.emit(301, 0.0);
    emitter.update();
    m_sources.gather(m_game, m_firefly);
    EXPECT_EQ(m_sources.get_count(), GlowSources::MAX_COUNT);
}

} // namespace
