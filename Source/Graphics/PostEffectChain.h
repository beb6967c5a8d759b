// The post-effect chain's rules, apart from the GL work that carries them out (Graphics::apply_post_effects):
// which passes run in which order and where the picture ends, the colour of the recolour pass with its hue
// cycling and motion-blur fade, the wave's clock, and the registration of the six passes with the renderer.
// The rules are pure, so they are tested without a window.
#pragma once

#include "Graphics/PostEffect.h"
#include "Graphics/PostProcessSettings.h"

#include <glm/glm.hpp>

#include <vector>

class GlowLights;

struct PostPass {
    int m_effect = -1;           // index in the effect list; -1 for a blur pass
    bool m_horizontal = false;   // the direction of a blur pass
};

struct PostPassPlan {
    std::vector<PostPass> m_passes;
    bool m_copyBack = false;   // the picture ends in the post-process target and is copied to the main one
};

// The effects named by `indices` (every enabled one, in list order, when empty; indices outside the list are
// skipped), then 2 x blurLevel blur passes starting horizontal.
PostPassPlan plan_post_passes(const std::vector<PostEffect>& effects, const std::vector<int>& indices,
                              int blurLevel);

// The hue wheel: sector by sector from red (0) over yellow, green, cyan, blue and magenta back to red (6).
glm::vec3 hue_color(float hue);
// `hue` advanced by `scaledDt` x speed, reduced modulo 6 once it exceeds 6.
float advance_hue(float hue, float scaledDt, float speed);
// The recolour pass's "color": the tint, its rgb taken from the hue wheel while cycling (advancing the hue
// clock), its alpha 1 - amount / 100 while the motion-blur fade is on.
glm::vec4 recolor_color(const PostProcessSettings& settings, PostEffectClocks& clocks, float scaledDt);
// The wave's "iTime" after advancing its clock.
float advance_wave(const PostProcessSettings& settings, PostEffectClocks& clocks, float scaledDt);

// The glow pass's lights, as the last frame drew them.
GlowLights& get_glow_lights();

// Builds the recolour, glow, god-ray, wave, lighting and brightness passes and stores the switchable ones'
// indices in the settings; god rays, wave and lighting start switched off. Needs the window and the cameras.
void register_post_process_effects();
// Empties the effect list and lets the lighting and glow passes release their GL objects (before the context
// goes); every index is -1 again.
void release_post_process_effects();
