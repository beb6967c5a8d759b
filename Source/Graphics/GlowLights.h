// GlowLights: the glow pass's lights, each drawn as one quad around its circle (all in one instanced call)
// and added into a window-sized float target, cleared only in the tiles the lights reach, so a light costs the
// pixels it covers. The glow program then adds that target to the scene in those tiles. Owned by the post-effect chain; init once the
// window exists, release before the context goes. Main thread only.
#pragma once

#include "Graphics/Framebuffer.h"
#include "Graphics/GlowSources.h"
#include "Graphics/LightTiles.h"
#include "Graphics/Shader.h"

#include <GL/glew.h>
#include <glm/glm.hpp>

class Space;

class GlowLights {
public:
    GlowLights() = default;
    GlowLights(const GlowLights&) = delete;
    GlowLights& operator=(const GlowLights&) = delete;
    ~GlowLights();

    // Builds the light program and the instance buffer; false when the program failed to build.
    bool init();
    void release();
    // Builds the light program again from its files (the editor's recompile); nothing before init.
    void reload_program();

    // Gathers the lights of both spaces and adds them into the light target at the window's size, leaving
    // the framebuffer binding, viewport, blending and scissor as they were.
    void draw(const Space& game, const Space& firefly);
    // The light target on texture unit 1 and the lit tiles on unit 2, for the glow program.
    void bind_for_glow() const;

    const Shader& get_shader() const { return m_shader; }
    const GlowSources& get_sources() const { return m_sources; }
    const LightTiles& get_tiles() const { return m_tiles; }
    const Framebuffer& get_target() const { return m_target; }

private:
    void _build_program();
    void _fit_target(glm::ivec2 size);
    void _upload_mask();
    void _upload() const;
    void _add_lights(glm::ivec2 size) const;

    GlowSources m_sources;
    Shader m_shader;
    Framebuffer m_target;     // RGBA32F: sums of any sign, with no rounding to bytes between lights
    glm::ivec2 m_size{0};     // of m_target
    GLuint m_vertexArray = 0;
    GLuint m_buffer = 0;      // positions, radii and colours of MAX_COUNT lights, block after block
    LightTiles m_tiles;
    GLuint m_mask = 0;         // one R8 texel a tile: 1 where the light target holds this frame's lights
    glm::ivec2 m_maskGrid{0};  // of m_mask
};
