/*
 * Registers the post effects with the renderer, computes the uniforms each pass loads, and plans
 * which passes run. The registered uniform functions read the shared settings and advance the
 * shared clocks, while the planning and colour functions work only on their arguments.
 * Registration stores list indices in the settings, and release sets them back to -1.
 */
#include "Graphics/PostEffectChain.h"

#include "Core/EngineState.h"
#include "Graphics/Camera.h"
#include "Graphics/GlowLights.h"
#include "Graphics/Graphics.h"
#include "Graphics/Lighting.h"
#include "Graphics/Window.h"

#include <cmath>

namespace {

// Time step scaled by the game space's time scale, so hue and wave slow down or stop with the
// game.
float game_scaled_dt() {
    const Space& game = EngineState::get_instance().m_gameSpace;
    return game.m_dt * game.m_timeScale;
}

glm::vec2 window_size() {
    const Window& window = Window::get_instance();
    return {static_cast<float>(window.get_width()), static_cast<float>(window.get_height())};
}

void recolor_uniforms(Shader& shader) {
    shader.set_uniform("color", recolor_color(get_post_process_settings(), get_post_effect_clocks(), game_scaled_dt()));
}

// The lights are added into their own target first; the pass then adds that target to the scene.
void glow_uniforms(Shader& shader) {
    const EngineState& engine = EngineState::get_instance();
    GlowLights& lights = get_glow_lights();
    lights.draw(engine.m_gameSpace, engine.m_fireflySpace);
    // Drawing the lights comes between the chain making this program current and the binding
    // below, so it is made current again.
    shader.use();
    lights.bind_for_glow();
}

void godray_uniforms(Shader& shader) {
    shader.set_uniform("iResolution", window_size());
    const Camera::CameraList& cameras = Camera::get_cameras();
    // Without a camera the offset is 0; a front camera at x = 100 gives 2.
    shader.set_uniform("offset", cameras.empty() ? 0.0f : cameras.front()->get_pos().x / 50.0f);
}

void sine_uniforms(Shader& shader) {
    const PostProcessSettings& settings = get_post_process_settings();
    shader.set_uniform("xAmount", settings.m_waveXAmount);
    shader.set_uniform("yScale", settings.m_waveYScale);
    shader.set_uniform("iTime", advance_wave(settings, get_post_effect_clocks(), game_scaled_dt()));
}

void brightness_uniforms(Shader& shader) {
    shader.set_uniform("color", glm::vec4(1.0f, 1.0f, 1.0f, get_post_process_settings().m_brightness));
}

void switch_off(int index) {
    // A negative index cast to size_t would become huge and land far outside the list.
    if (index >= 0) {
        Graphics::get_instance().get_post_effects()[static_cast<size_t>(index)].m_enabled = false;
    }
}

} // namespace

GlowLights& get_glow_lights() {
    static GlowLights lights;
    return lights;
}

// Explicit indices ignore m_enabled, keep the caller's order, and run twice when listed twice.
PostPassPlan plan_post_passes(const std::vector<PostEffect>& effects, const std::vector<int>& indices,
                              int blurLevel) {
    PostPassPlan plan;
    const auto count = static_cast<int>(effects.size());
    if (indices.empty()) {
        for (int i = 0; i < count; ++i) {
            if (effects[static_cast<size_t>(i)].m_enabled) {
                plan.m_passes.push_back({i, false});
            }
        }
    } else {
        for (const int index : indices) {
            if (index >= 0 && index < count) {
                plan.m_passes.push_back({index, false});
            }
        }
    }
    // Blur passes come in horizontal and vertical pairs: level 2 gives H, V, H, V, and a level of
    // 0 or less gives none. Their even number never changes the parity tested below.
    for (int i = 0; i < 2 * blurLevel; ++i) {
        plan.m_passes.push_back({-1, i % 2 == 0});
    }
    // Each pass swaps the two targets, so an odd total ends in the other one: three effects and
    // blur level 1 make 5 passes and need the copy, two effects make 4 and don't.
    plan.m_copyBack = plan.m_passes.size() % 2 == 1;
    return plan;
}

// In each sector one channel is full, one is zero and the third ramps: 1.5 gives (0.5, 1, 0) and
// 2.5 gives (0, 1, 0.5). A hue of exactly 6 falls to the last line and is red again, matching 0.
glm::vec3 hue_color(float hue) {
    if (hue < 1.0f) {
        return {1.0f, hue, 0.0f};
    }
    if (hue < 2.0f) {
        return {2.0f - hue, 1.0f, 0.0f};
    }
    if (hue < 3.0f) {
        return {0.0f, 1.0f, hue - 2.0f};
    }
    if (hue < 4.0f) {
        return {0.0f, 4.0f - hue, 1.0f};
    }
    if (hue < 5.0f) {
        return {hue - 4.0f, 0.0f, 1.0f};
    }
    return {1.0f, 0.0f, 6.0f - hue};
}

float advance_hue(float hue, float scaledDt, float speed) {
    hue += scaledDt * speed;
    if (hue > 6.0f) {
        // Whole turns are removed at once, however long the step: 13.5 loses 6 x 2 and becomes
        // 1.5.
        hue -= 6.0f * std::floor(hue / 6.0f);
    }
    return hue;
}

glm::vec4 recolor_color(const PostProcessSettings& settings, PostEffectClocks& clocks, float scaledDt) {
    glm::vec4 color = settings.m_shaderColor;
    if (settings.m_colorsEnabled) {
        clocks.m_hue = advance_hue(clocks.m_hue, scaledDt, settings.m_colorsSpeed);
        // Only rgb is replaced; the tint's alpha survives unless the fade below overrides it.
        color = glm::vec4(hue_color(clocks.m_hue), color.a);
    }
    if (settings.m_motionBlurEnabled) {
        // An amount of 85 gives an alpha of 0.15.
        color.a = 1.0f - settings.m_motionBlurAmount / 100.0f;
    }
    return color;
}

float advance_wave(const PostProcessSettings& settings, PostEffectClocks& clocks, float scaledDt) {
    clocks.m_waveTime += scaledDt * settings.m_waveSpeed;
    return clocks.m_waveTime;
}

// The order of these calls is the order of the default chain, so brightness is registered last to
// act on the finished picture. It shares the recolour fragment shader and differs only in its
// uniform function.
void register_post_process_effects() {
    Graphics& graphics = Graphics::get_instance();
    PostProcessSettings& settings = get_post_process_settings();
    graphics.set_trail_effect(graphics.add_post_effect("post-process-recolor.frag", nullptr, recolor_uniforms));
    get_glow_lights().init();
    settings.m_glowEffect = graphics.add_post_effect("glow.frag", nullptr, glow_uniforms);
    settings.m_godrayEffect = graphics.add_post_effect("godray.frag", nullptr, godray_uniforms);
    switch_off(settings.m_godrayEffect);
    settings.m_sineEffect = graphics.add_post_effect("sine.frag", nullptr, sine_uniforms);
    switch_off(settings.m_sineEffect);
    settings.m_lightingEffect = Lighting::get_instance().init();
    switch_off(settings.m_lightingEffect);
    graphics.add_post_effect("post-process-recolor.frag", nullptr, brightness_uniforms);
}

void release_post_process_effects() {
    // Destroying the effects deletes their programs, which needs the GL context.
    Graphics::get_instance().clear_post_effects();
    Lighting::get_instance().shutdown();
    get_glow_lights().release();
    PostProcessSettings& settings = get_post_process_settings();
    settings.m_glowEffect = settings.m_godrayEffect = settings.m_sineEffect = settings.m_lightingEffect = -1;
}
