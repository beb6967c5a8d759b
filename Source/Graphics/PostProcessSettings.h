// PostProcessSettings: the tunable values of the post effects and the indices of the switchable passes in the
// renderer's effect list. One record for the program, changed at run time by scripts, console commands and
// the editor. An index stays -1 while its pass is not registered (no window, or its program did not build):
// every switch checks it before touching the list.
#pragma once

#include <glm/glm.hpp>

struct PostProcessSettings {
    glm::vec4 m_shaderColor{1.0f};   // tint of the recolour pass
    int m_glowEffect = -1;
    glm::vec4 m_glowColor{1.0f};     // edited by the editor's Debug menu; no pass reads it
    int m_godrayEffect = -1;
    bool m_colorsEnabled = false;    // hue cycling
    float m_colorsSpeed = 1.0f;      // hue sectors per second
    bool m_motionBlurEnabled = false;
    float m_motionBlurAmount = 85.0f;   // 0 ... just below 100
    int m_sineEffect = -1;
    float m_waveXAmount = 20.0f;     // pixels
    float m_waveYScale = 0.01f;
    float m_waveSpeed = 1.0f;
    int m_lightingEffect = -1;
    float m_brightness = 1.0f;       // the last pass's factor (the Engine's m_brightness)
};

PostProcessSettings& get_post_process_settings();

// The running values of the hue cycling and the wave, advanced only while their pass runs.
struct PostEffectClocks {
    float m_hue = 0.0f;        // hue sectors, 0 ... 6
    float m_waveTime = 0.0f;   // seconds of scaled game time, times the wave speed
};

PostEffectClocks& get_post_effect_clocks();
