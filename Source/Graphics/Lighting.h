// Lighting: the directional-light pass over the game world. Registered as the post effect "texture-blend.frag",
// off unless the editor switches it on. Its uniform function renders each game object's depth as the light
// sees it, folds them into one map, turns that into a window-sized light picture and hands it to the blend
// pass on texture unit 1. One instance for the program; init needs the window, shutdown runs before the
// context goes.
#pragma once

#include "Graphics/Framebuffer.h"
#include "Graphics/Shader.h"

#include <glm/glm.hpp>

class Lighting {
public:
    static constexpr int SHADOW_SIZE = 2048;   // pixels a side of both shadow maps

    static Lighting& get_instance();

    // Targets at the window's size, the resize listener, the two programs, and the blend pass; returns the
    // pass's index, -1 when its program did not build.
    int init();
    // Releases targets and programs and stops listening; init may run again.
    void shutdown();
    // Builds both programs again from their files (the editor's recompile); nothing before init.
    void reload_programs();
    // The shadow maps stay SHADOW_SIZE square; the light picture follows the window.
    void resize(glm::ivec2 size);
    // The blend pass's uniform function (the blend program is current); restores every state it changes.
    void render_pass(Shader& blend);

    const glm::vec2& get_light_direction() const { return m_lightDirection; }
    glm::ivec2 get_shadow_size() const { return m_shadowSize; }
    Framebuffer& get_shadow_map() { return m_shadowMap; }
    Framebuffer& get_object_shadow_map() { return m_objectShadowMap; }
    Framebuffer& get_light_buffer() { return m_lightBuffer; }
    const Shader& get_shadow_map_shader() const { return m_shadowMapShader; }
    const Shader& get_final_light_shader() const { return m_finalLightShader; }
    // The light's view (L1 for the fold, L2 for the light program), around camera 0 at `centre`.
    static void light_transforms(const glm::vec3& centre, const glm::vec2& direction, glm::mat4& fold,
                                 glm::mat4& light);

private:
    Lighting() = default;
    void _build_programs();
    void _fold_objects();
    void _draw_rect(const Framebuffer& depth);

    glm::vec2 m_lightDirection{0.70710678f, -0.70710678f};
    glm::ivec2 m_shadowSize{SHADOW_SIZE, SHADOW_SIZE};
    Framebuffer m_shadowMap;         // one object's depth
    Framebuffer m_objectShadowMap;   // every object's depth, the nearest kept
    Framebuffer m_lightBuffer;       // the light picture, window-sized
    Shader m_shadowMapShader;
    Shader m_finalLightShader;
    int m_resizeListener = -1;
};
