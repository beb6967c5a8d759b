/*
 * Draws meshes, sprites, triangles and text, runs the full-screen effect passes and keeps the
 * debug queue. Sprites, triangles and glyphs wait in three queues, of which at most one holds
 * anything, since adding to one flushes the others; direct draws and camera changes call
 * flush_batch first, which keeps the picture in call order. Effect passes go back and forth
 * between the main and post framebuffers. init must come before drawing; from then until shutdown,
 * camera and framebuffer changes come in through a listener and a hook.
 */
#include "Graphics/Graphics.h"

#include "Core/Transform.h"
#include "Core/Utils.h"
#include "Graphics/PostEffectChain.h"
#include "Graphics/Font.h"
#include "Graphics/GlyphAtlas.h"
#include "Graphics/GlowLights.h"
#include "Graphics/Lighting.h"
#include "Graphics/Texture.h"
#include "Graphics/Window.h"
#include "Physics/PhysicsDebugDraw.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace {

const glm::mat4 IDENTITY(1.0f);

Shader build(std::vector<Shader::Stage> stages) { return Shader(stages); }

// Vertices are scaled first, then turned by rotation in radians about z, then moved. With centre
// (100, 50), scale (40, 20) and no rotation, the corner (0.5, 0.5) lands on (120, 60).
glm::mat4 shape_matrix(const glm::vec3& centre, const glm::vec2& scale, float rotation) {
    glm::mat4 model = glm::translate(IDENTITY, centre);
    model = glm::rotate(model, rotation, glm::vec3(0.0f, 0.0f, 1.0f));
    return glm::scale(model, glm::vec3(scale, 1.0f));
}

// The physics debug view's outlines join the queue drawn after the interface.
const bool s_physicsDebugDrawer = (set_physics_debug_drawer({
    [](glm::vec3 centre, glm::vec2 size, glm::vec3 colour) {
        // The instance is looked up when the callback runs, so registering the callbacks during
        // static initialisation does not construct Graphics.
        Graphics::get_instance().queue_debug_draw(&Graphics::debug_rect, centre, size, colour);
    },
    [](glm::vec3 centre, float radius, glm::vec3 colour) {
        Graphics::get_instance().queue_debug_draw(&Graphics::debug_circle, centre, radius, colour);
    },
    [](glm::vec3 from, glm::vec3 to, glm::vec3 colour) {
        Graphics::get_instance().queue_debug_draw(&Graphics::debug_line, from, to, colour);
    }}), true);

} // namespace

// Constructed at the first call and destroyed at program exit, so shutdown has to free the GL
// objects while the context still exists.
Graphics& Graphics::get_instance() {
    static Graphics instance;
    return instance;
}

void Graphics::init() {
    load_shaders();
    m_rectOutline = std::make_unique<Mesh>(
        GL_LINE_LOOP, std::vector<glm::vec2>{{-0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, -0.5f}, {-0.5f, -0.5f}},
        std::vector<std::uint16_t>{});
    m_circleOutline = std::make_unique<Mesh>(GL_LINE_LOOP, Mesh::circle_points(), std::vector<std::uint16_t>{});
    // Must be set before create_framebuffers, which returns at once while the flag is false.
    m_initialized = true;
    create_framebuffers();
    m_cameraListener = Camera::get_changed_event().add(this, &Graphics::_on_camera_changed);
    Framebuffer::set_change_hook([] { get_instance()._on_target_change(); });
}

void Graphics::shutdown() {
    // The id is -1 when no listener is registered, so a second shutdown does not remove it twice.
    if (m_cameraListener >= 0) {
        Camera::get_changed_event().remove(m_cameraListener);
        m_cameraListener = -1;
    }
    m_debugDrawCalls.clear();
    // Waiting quads and glyphs are dropped, not drawn.
    m_batch.clear();
    m_glyphs.clear();
    m_batching = m_batchHasTexture = false;
    // Taken out before the framebuffers are released, so that nothing below can call back into the
    // batches through it.
    Framebuffer::set_change_hook(nullptr);
    m_objectShader = Shader();
    m_glyphBatch.release();
    m_triangleBatch.release();
    m_blurShader = Shader();
    m_finalShader = Shader();
    m_lightShader = Shader();
    m_quadBatch.release();
    clear_post_effects();
    m_tilemapShader = Shader();
    m_currentObjectShader = &m_objectShader;
    m_mainFramebuffer.release();
    m_postFramebuffer.release();
    m_rectOutline.reset();
    m_circleOutline.reset();
    m_initialized = false;
}

// Builds the programs at init and can run again to recompile them. Registered effects keep their
// position, file names and uniform function, so indices handed out earlier stay valid.
void Graphics::load_shaders() {
    m_objectShader = build({{GL_VERTEX_SHADER, "Shaders/object.vert"}, {GL_FRAGMENT_SHADER, "Shaders/object.frag"}});
    m_lightShader = build({{GL_VERTEX_SHADER, "Shaders/light.vert"},
                           {GL_GEOMETRY_SHADER, "Shaders/light.geom"},
                           {GL_FRAGMENT_SHADER, "Shaders/light.frag"}});
    m_blurShader =
        build({{GL_VERTEX_SHADER, "Shaders/post-process.vert"}, {GL_FRAGMENT_SHADER, "Shaders/blur.frag"}});
    // The sampler's unit is set once here, since a uniform keeps its value in the program; the
    // blur passes then set only the direction.
    if (m_blurShader.is_linked()) {
        m_blurShader.use();
        m_blurShader.set_uniform("image", 0);
        glUseProgram(0);
    }
    m_finalShader = build({{GL_VERTEX_SHADER, "Shaders/final.vert"}, {GL_FRAGMENT_SHADER, "Shaders/final.frag"}});
    m_currentObjectShader = &m_objectShader;
    m_quadBatch.init();
    m_triangleBatch.init();
    m_glyphBatch.init();
    for (PostEffect& effect : m_postEffects) {
        effect.m_shader = build({{GL_VERTEX_SHADER, "Shaders/" + effect.m_vertexFile},
                                 {GL_FRAGMENT_SHADER, "Shaders/" + effect.m_fragmentFile}});
    }
    // The programs of the passes' own drawing, and the tile maps' at their next draw.
    get_glow_lights().reload_program();
    Lighting::get_instance().reload_programs();
    // An empty shader has program 0, which makes get_tilemap_shader build it at the next request.
    m_tilemapShader = Shader();
}

// Returns the effect's index for apply_post_effects, so the third effect added gets 2. A null
// vertex name selects the shared full-screen vertex shader.
int Graphics::add_post_effect(const std::string& fragment, const char* vertex,
                              PostEffect::UniformFunction setUniforms) {
    PostEffect effect;
    effect.m_vertexFile = vertex ? vertex : "post-process.vert";
    effect.m_fragmentFile = fragment;
    effect.m_shader = build({{GL_VERTEX_SHADER, "Shaders/" + effect.m_vertexFile},
                             {GL_FRAGMENT_SHADER, "Shaders/" + effect.m_fragmentFile}});
    // A failed build adds nothing and leaves the other indices as they are.
    if (!effect.m_shader.is_valid()) {
        return -1;
    }
    effect.m_setUniforms = std::move(setUniforms);
    m_postEffects.push_back(std::move(effect));
    return static_cast<int>(m_postEffects.size()) - 1;
}

// Earlier indices mean nothing after this, so the trail's index goes too. At -1 it matches no
// effect pass, as those have indices from 0 up.
void Graphics::clear_post_effects() {
    m_postEffects.clear();
    m_trailEffect = -1;
    m_trailFramebuffer.release();
    m_trailPrimed = false;
}

void Graphics::apply_post_effects(const std::vector<int>& indices) {
    // Draws still waiting belong to the picture the passes will read, and need the blend state
    // that is switched off below.
    flush_batch();
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    const PostPassPlan plan = plan_post_passes(m_postEffects, indices, g_blurLevel);
    // Each pass replaces its target's picture; only the trail pass blends, and it sets its own function.
    const GLboolean blending = glIsEnabled(GL_BLEND);
    // The four factors are read separately because colour and alpha may use different ones; the
    // trail pass overwrites them all.
    std::array<GLint, 4> blendFunction{};
    glGetIntegerv(GL_BLEND_SRC_RGB, &blendFunction[0]);
    glGetIntegerv(GL_BLEND_DST_RGB, &blendFunction[1]);
    glGetIntegerv(GL_BLEND_SRC_ALPHA, &blendFunction[2]);
    glGetIntegerv(GL_BLEND_DST_ALPHA, &blendFunction[3]);
    glDisable(GL_BLEND);
    const bool trail = get_post_process_settings().m_motionBlurEnabled;
    bool trailRan = false;
    // The first pass reads the main framebuffer and writes the post framebuffer, and the swap
    // after each pass turns its result into the next source. After three passes the result is in
    // the post framebuffer, after two in the main one.
    Framebuffer* source = &m_mainFramebuffer;
    Framebuffer* target = &m_postFramebuffer;
    for (const PostPass& pass : plan.m_passes) {
        target->bind();
        glClear(GL_COLOR_BUFFER_BIT);
        // A negative effect index marks a blur pass along one axis.
        if (pass.m_effect < 0) {
            m_blurShader.use();
            m_blurShader.set_uniform("horizontal", pass.m_horizontal);
            _run_pass(*source);
        } else {
            PostEffect& effect = m_postEffects[static_cast<size_t>(pass.m_effect)];
            effect.m_shader.use();
            if (effect.m_setUniforms) {
                effect.m_setUniforms(effect.m_shader);
            }
            if (trail && pass.m_effect == m_trailEffect) {
                _run_trail_pass(*source, *target);
                trailRan = true;
            } else {
                _run_pass(*source);
            }
        }
        std::swap(source, target);
    }
    // A frame without the trail pass clears the flag, so a trail that comes back later starts from
    // the current picture and not from an old one.
    m_trailPrimed = trailRan;
    // After the last swap, source is the latest result; the copy brings it to the main
    // framebuffer.
    if (plan.m_copyBack) {
        m_mainFramebuffer.bind();
        glClear(GL_COLOR_BUFFER_BIT);
        m_finalShader.use();
        _run_pass(*source);
    }
    // Restored even when blending was off, since a later glEnable would otherwise use the trail's
    // factors.
    glBlendFuncSeparate(static_cast<GLenum>(blendFunction[0]), static_cast<GLenum>(blendFunction[1]),
                        static_cast<GLenum>(blendFunction[2]), static_cast<GLenum>(blendFunction[3]));
    if (blending) {
        glEnable(GL_BLEND);
    }
    glUseProgram(0);
}

void Graphics::_run_pass(const Framebuffer& source) { _draw_fullscreen(source.get_texture()); }

// Draws with the program in use, which the caller must have chosen. A null texture binds 0.
void Graphics::_draw_fullscreen(const Texture* texture) {
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture ? texture->get_id() : 0);
    const Mesh& quad = Mesh::fullscreen_quad();
    glBindVertexArray(quad.get_vertex_array());
    quad.draw();
    glBindVertexArray(0);
    // Unbound because the source of one pass is the target of the next, and a texture must not be
    // sampled while it is drawn into.
    glBindTexture(GL_TEXTURE_2D, 0);
}

// The recoloured frame, whose alpha is the fade's, laid over this pass's result of the previous frame: a
// moving picture leaves a trail keeping amount / 100 of its strength per frame.
void Graphics::_run_trail_pass(const Framebuffer& source, Framebuffer& target) {
    const Texture* picture = source.get_texture();
    const Texture* kept = m_trailFramebuffer.get_texture();
    if (!picture) {
        return;
    }
    const int w = picture->get_width();
    const int h = picture->get_height();
    // A new or resized trail buffer holds no usable earlier frame, so the trail starts over.
    if (!kept || kept->get_width() != w || kept->get_height() != h) {
        m_trailFramebuffer.create(GL_COLOR_ATTACHMENT0, w, h, render_target_params());
        m_trailFramebuffer.set_label("Trail Framebuffer");
        m_trailPrimed = false;
    }
    // The first frame of a trail starts from the picture itself, not from black.
    if (!m_trailPrimed) {
        glBlitNamedFramebuffer(source.get_id(), m_trailFramebuffer.get_id(), 0, 0, w, h, 0, 0, w, h,
                               GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    m_trailFramebuffer.bind();
    glEnable(GL_BLEND);
    // The result is picture + (1 - alpha) * kept. At alpha 0.25 an old picture keeps 0.75 of its
    // strength after one frame and 0.5625 after two.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    _run_pass(source);
    glDisable(GL_BLEND);
    // The trail buffer keeps the sum for the next frame, while the target gets a copy for the
    // passes that follow.
    glBlitNamedFramebuffer(m_trailFramebuffer.get_id(), target.get_id(), 0, 0, w, h, 0, 0, w, h,
                           GL_COLOR_BUFFER_BIT, GL_NEAREST);
    // Leaves the pass's own target bound, as an ordinary pass does.
    target.bind();
}

const Shader& Graphics::get_tilemap_shader() {
    // Built at the first request and after each load_shaders; the reference stays valid, but the
    // program behind it may change.
    if (m_tilemapShader.get_program() == 0) {
        m_tilemapShader =
            build({{GL_VERTEX_SHADER, "Shaders/tilemap.vert"}, {GL_FRAGMENT_SHADER, "Shaders/tilemap.frag"}});
    }
    return m_tilemapShader;
}

void Graphics::create_framebuffers() {
    if (!m_initialized) {
        return;
    }
    const Window& window = Window::get_instance();
    const TextureParams params = render_target_params();
    // Both targets have the same size and parameters, because passes swap them freely and the
    // trail pass blits a rectangle of the source's size into its target.
    m_mainFramebuffer.create(GL_COLOR_ATTACHMENT0, window.get_width(), window.get_height(), params);
    m_mainFramebuffer.set_label("Main Framebuffer");
    m_postFramebuffer.create(GL_COLOR_ATTACHMENT0, window.get_width(), window.get_height(), params);
    m_postFramebuffer.set_label("Post-Process Framebuffer");
}

// Gives the colour factor, the texture factor and the blend mode: row 0 is colour only, row 1
// texture only, and row 2 uses both in mode 0. Any other row, negative ones included, uses both in
// mode 1.
glm::ivec3 Graphics::get_blend_row(int row) {
    switch (row) {
    case 0:
        return {1, 0, 0};
    case 1:
        return {0, 1, 0};
    case 2:
        return {1, 1, 0};
    default:
        return {1, 1, 1};
    }
}

void Graphics::draw_mesh(const Transform* transform, const Mesh* mesh, const Texture* texture, bool useColor,
                         const glm::vec4& color, int row, int flipX, int flipY) {
    _draw(transform ? transform->get_matrix() : IDENTITY, mesh, texture, useColor, color, row, flipX, flipY);
}

void Graphics::draw_mesh(const glm::mat4& model, const Mesh* mesh, const Texture* texture, bool useColor,
                         const glm::vec4& color, int row, int flipX, int flipY) {
    _draw(model, mesh, texture, useColor, color, row, flipX, flipY);
}

// The path of draws that are not batched. A null mesh, such as an outline before init or after
// shutdown, still flushes the batch and sets the matrix but draws nothing.
void Graphics::_draw(const glm::mat4& model, const Mesh* mesh, const Texture* texture, bool useColor,
                     const glm::vec4& color, int row, int flipX, int flipY) {
    const Shader* shader = _begin_object_draw(model, glm::ivec2(flipX, flipY));
    if (shader && mesh) {
        if (useColor) {
            // Without useColor the attribute keeps its earlier value, which row 1 cancels with its
            // colour factor of 0.
            shader->set_attribute("inColor", color);
        }
        const glm::ivec3 factors = get_blend_row(row);
        shader->set_uniform("colorOneFactor", factors.x);
        shader->set_uniform("textureOneFactor", factors.y);
        shader->set_uniform("blendMode", factors.z);
        // Without a texture, unit 0 keeps what an earlier draw bound; row 0 multiplies it by 0.
        if (texture) {
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, texture->get_id());
        }
        glBindVertexArray(mesh->get_vertex_array());
        mesh->draw();
    }
}

void Graphics::draw_triangles(const Transform& transform, const Texture* texture, int row,
                              const ColoredVertex* vertices, int count) {
    if (m_suppressMeshDraw) {
        // The lighting pass takes the matrix only.
        _begin_object_draw(transform.get_matrix(), glm::ivec2(1));
        return;
    }
    // Quads and glyphs queued earlier must reach the target before these triangles, or the drawing
    // order would change.
    _flush_quads();
    _flush_glyphs();
    // Only a new texture or row splits the batch. The matrix is handed over with each group of
    // vertices, so objects with different transforms can share a draw.
    if (texture != m_triangleTexture || row != m_triangleRow) {
        _flush_triangles();
        m_triangleTexture = texture;
        m_triangleRow = row;
    }
    m_triangleBatch.add(transform.get_matrix(), vertices, count);
    // Outside batching nothing may wait, so the triangles are drawn at once.
    if (!_can_batch()) {
        _flush_triangles();
    }
}

// Flushes what is queued, then sets the matrix and flip on the current object program. While mesh
// drawing is suppressed it returns null, so the caller skips its draw although the uniforms are
// set.
const Shader* Graphics::_begin_object_draw(const glm::mat4& model, glm::ivec2 flip) {
    flush_batch();
    const Shader& shader = *m_currentObjectShader;
    shader.use();
    shader.set_uniform("model", model);
    shader.set_uniform("flip", flip);
    return m_suppressMeshDraw ? nullptr : &shader;
}

void Graphics::draw_quads(const Texture* texture, const std::vector<QuadInstance>& quads) {
    if (m_suppressMeshDraw || quads.empty()) {
        return;
    }
    if (!_can_batch()) {
        flush_batch();
        m_quadBatch.draw(texture, quads);
        return;
    }
    for (const QuadInstance& quad : quads) {
        // A texture factor of 0 means the quad ignores its texture, so it can join a batch with
        // any texture.
        _batch(quad, texture, quad.m_factors.y == 0);
    }
}

void Graphics::draw_sprite(const Transform& transform, const Texture* texture, const glm::vec4& color, int row,
                           glm::ivec2 flip) {
    const bool colorOnly = row == 0;
    // This path must look the same as the batched one: row 0 uses neither texture nor flip, and
    // row 1 leaves the colour out.
    if (!_can_batch()) {
        _draw(transform.get_matrix(), colorOnly ? &Mesh::unit_quad() : &Mesh::textured_quad(),
              colorOnly ? nullptr : texture, row != 1, row == 1 ? glm::vec4(1.0f) : color, row,
              colorOnly ? 1 : flip.x, colorOnly ? 1 : flip.y);
        return;
    }
    QuadInstance quad;
    // Mirroring a column of the matrix is exact, as mirroring the quad's corners is.
    quad.m_model = colorOnly ? transform.get_matrix()
                             : glm::scale(transform.get_matrix(),
                                          glm::vec3(static_cast<float>(flip.x), static_cast<float>(flip.y), 1.0f));
    // Row 1 multiplies the colour by 0.
    quad.m_color = row == 1 ? glm::vec4(0.0f) : color;
    quad.m_factors = glm::ivec4(get_blend_row(row), 0);
    _batch(quad, colorOnly ? nullptr : texture, colorOnly);
}

// Queues one quad, drawing the batch first if the quad needs another texture. For a plain quad,
// one with texture A, another plain one and one with texture B, the first three share a draw and B
// starts the next.
void Graphics::_batch(const QuadInstance& quad, const Texture* texture, bool anyTexture) {
    _flush_glyphs();
    _flush_triangles();
    if (!anyTexture && m_batchHasTexture && texture != m_batchTexture) {
        flush_batch();
    }
    // The first textured quad fixes the batch's texture. The flag is separate from the pointer
    // because a textured row may come with a null texture, which counts as a choice too.
    if (!anyTexture && !m_batchHasTexture) {
        m_batchTexture = texture;
        m_batchHasTexture = true;
    }
    m_batch.push_back(quad);
}

// The order of the three calls does not matter, as at most one queue holds anything.
void Graphics::flush_batch() {
    _flush_quads();
    _flush_glyphs();
    _flush_triangles();
}

void Graphics::_flush_quads() {
    if (m_batch.empty()) {
        return;
    }
    m_quadBatch.draw(m_batchHasTexture ? m_batchTexture : nullptr, m_batch);
    m_batch.clear();
    // The texture choice is forgotten with the quads, so that the next batch can take any texture.
    m_batchTexture = nullptr;
    m_batchHasTexture = false;
}

void Graphics::end_batching() {
    // Drawn before the flag changes, so nothing queued is left behind once batching is off.
    flush_batch();
    m_batching = false;
}

// Row 0 has a texture factor of 0, so the null texture does not matter.
void Graphics::draw_mesh_colored(const Transform* transform, const Mesh* mesh, const glm::vec4& color) {
    draw_mesh(transform, mesh, nullptr, true, color, 0, 1, 1);
}

void Graphics::draw_mesh_textured(const Transform* transform, const Mesh* mesh, const Texture* texture, int flipX,
                                  int flipY) {
    draw_mesh(transform, mesh, texture, false, glm::vec4(1.0f), 1, flipX, flipY);
}

void Graphics::draw_mesh_textured_colored(const Transform* transform, const Mesh* mesh, const Texture* texture,
                                          const glm::vec4& color, int row, int flipX, int flipY) {
    draw_mesh(transform, mesh, texture, true, color, row, flipX, flipY);
}

void Graphics::draw_texture(const Transform* transform, const Texture* texture) {
    draw_mesh(transform, &Mesh::textured_quad(), texture, false, glm::vec4(1.0f), 1, 1, 1);
}

void Graphics::draw_texture_colored(const Transform* transform, const Texture* texture, const glm::vec4& color,
                                    int flipX, int flipY) {
    draw_mesh(transform, &Mesh::textured_quad(), texture, true, color, 2, flipX, flipY);
}

void Graphics::draw_rect_outline(const Transform* transform, const glm::vec4& color) {
    draw_mesh_colored(transform, m_rectOutline.get(), color);
}

// Leaves the final program in use; callers that need another must select it themselves.
void Graphics::draw_fullscreen_texture(const Texture* texture) {
    flush_batch();
    m_finalShader.use();
    _draw_fullscreen(texture);
}

void Graphics::draw_text(const Font& font, const std::string& text, const Transform* transform,
                         const glm::vec3& color) {
    Camera* camera = Camera::get_current();
    // A font that failed to load has no vertex array to draw with.
    if (!camera || !font.get_vertex_array()) {
        // Nothing is drawn for this text, but earlier queued draws still go out.
        flush_batch();
        return;
    }
    _flush_quads();
    _flush_triangles();
    const GLuint atlas = font.get_atlas().get_texture();
    // A batch has one atlas and one camera, so lines in the same font under the same camera share
    // a draw even when their transforms and colours differ.
    if (atlas != m_glyphAtlas || camera != m_glyphCamera) {
        _flush_glyphs();
        m_glyphAtlas = atlas;
        m_glyphCamera = camera;
    }
    GlyphBatch::append_line(font, text, transform ? transform->get_matrix() : IDENTITY, color, m_glyphs);
    if (!_can_batch()) {
        _flush_glyphs();
    }
}

void Graphics::_flush_glyphs() {
    if (m_glyphs.empty()) {
        return;
    }
    // Uses _apply_viewport, not _set_viewport: the latter flushes the batch, which would come back
    // here with m_glyphs still full and never end.
    _apply_viewport(*m_glyphCamera);
    m_glyphBatch.draw(m_glyphAtlas, *m_glyphCamera, m_glyphs);
    m_glyphs.clear();
}

void Graphics::debug_rect(glm::vec3 centre, glm::vec2 size, glm::vec3 color) {
    debug_rect_rotated(centre, size, 0.0f, color);
}

void Graphics::debug_rect_rotated(glm::vec3 centre, glm::vec2 size, float rotation, glm::vec3 color) {
    _draw(shape_matrix(centre, size, rotation), m_rectOutline.get(), nullptr, true, glm::vec4(color, 1.0f), 0, 1,
          1);
}

void Graphics::debug_line(glm::vec3 from, glm::vec3 to, glm::vec3 color) { draw_arrow(from, to, color, 1.0f); }

void Graphics::debug_ray(glm::vec3 origin, glm::vec2 direction, float length, glm::vec3 color) {
    const float directionLength = glm::length(direction);
    // The negated test also catches a NaN length, and the second one an infinite length; neither
    // gives a direction.
    if (!(directionLength > 0.0f) || !std::isfinite(directionLength)) {
        return;
    }
    // The direction is normalised first, so its own length does not count: direction (3, 4) with
    // length 10 ends at origin + (6, 8).
    const glm::vec2 end = glm::vec2(origin) + direction / directionLength * length;
    draw_arrow(origin, glm::vec3(end, origin.z), color, 1.0f);
}

// The outline is scaled by the diameter, so radius 8 gives a scale of 16 on both axes.
void Graphics::debug_circle(glm::vec3 centre, float radius, glm::vec3 color) {
    _draw(shape_matrix(centre, glm::vec2(2.0f * radius), 0.0f), m_circleOutline.get(), nullptr, true,
          glm::vec4(color, 1.0f), 0, 1, 1);
}

std::vector<glm::vec2> Graphics::arrow_points(const glm::vec3& from, const glm::vec3& to) {
    const glm::vec2 back = glm::vec2(from) - glm::vec2(to);
    const float length = glm::length(back);
    // A zero length has no direction to point in.
    if (!(length > 0.0f) || !std::isfinite(length)) {
        return {};
    }
    const glm::vec2 unit = back / length;
    // The head grows with the arrow up to 10 units: a length of 40 gives 6, a length of 100 would
    // give 15 and is cut to 10.
    const float head = std::min(0.15f * length, 10.0f);
    const float spread = glm::radians(25.0f);
    const glm::vec2 tip(to);
    // Tail, tip and the two head ends, each turned 25 degrees away from the direction back to the
    // tail. draw_arrow's indices depend on this order.
    return {glm::vec2(from), tip, tip + rotated(unit, spread) * head, tip + rotated(unit, -spread) * head};
}

void Graphics::draw_arrow(glm::vec3 from, glm::vec3 to, glm::vec3 color, float alpha) {
    const std::vector<glm::vec2> points = arrow_points(from, to);
    if (points.empty()) {
        return;
    }
    // Pairs of indices form the shaft and two head strokes. The mesh lives only in this call,
    // which works because _draw issues its draw at once and does not queue it.
    const Mesh arrow(GL_LINES, points, std::vector<std::uint16_t>{0, 1, 1, 2, 1, 3});
    // The points are flat, so the whole arrow takes its depth from from.z and to.z is ignored.
    _draw(glm::translate(IDENTITY, glm::vec3(0.0f, 0.0f, from.z)), &arrow, nullptr, true, glm::vec4(color, alpha),
          0, 1, 1);
}

void Graphics::run_debug_draws() {
    // Calls queued while the queue runs wait for the next frame.
    flush_batch();
    DebugDrawList calls;
    // Swapping empties the member before any call runs, so a call that queues another does not
    // change the list being walked. The local list frees the calls when it goes out of scope.
    calls.swap(m_debugDrawCalls);
    for (const std::unique_ptr<_DebugDrawCallBase>& call : calls) {
        call->invoke(*this);
    }
}

void Graphics::_set_viewport(const Camera& camera) {
    // Queued draws were meant for the viewport in force until now.
    flush_batch();
    _apply_viewport(camera);
}

void Graphics::_apply_viewport(const Camera& camera) {
    const Window& window = Window::get_instance();
    const glm::vec4& v = camera.get_viewport();
    const auto w = static_cast<float>(window.get_width());
    const auto h = static_cast<float>(window.get_height());
    // The camera's viewport is in fractions of the window: (0.5, 0, 0.5, 1) in a 1280 by 720
    // window gives x 640, y 0, width 640 and height 720.
    const GLint wanted[4] = {static_cast<GLint>(v.x * w), static_cast<GLint>(v.y * h), static_cast<GLint>(v.z * w),
                             static_cast<GLint>(v.w * h)};
    // Setting even the same viewport again makes a software driver finish the draws it holds.
    GLint current[4] = {};
    glGetIntegerv(GL_VIEWPORT, current);
    if (!std::equal(wanted, wanted + 4, current)) {
        glViewport(wanted[0], wanted[1], wanted[2], wanted[3]);
    }
}

void Graphics::_on_target_change() {
    flush_batch();
    // A draw leaves its texture on unit 0 for the next; it may be the new target's own picture, which the
    // colour-only draws there would sample (times 0) while writing it.
    glBindTextureUnit(0, 0);
}

void Graphics::_on_camera_changed(Camera* camera) {
    if (!camera || !m_initialized) {
        return;
    }
    // The waiting quads were placed with the camera they were queued under.
    flush_batch();
    _set_viewport(*camera);
    const glm::mat4& view = camera->get_view_matrix();
    const glm::mat4& projection = camera->get_projection_matrix();
    // These programs keep view and projection between draws, so they are updated here on a camera
    // change. The glyph program is not among them because GlyphBatch sets both at each draw, from
    // the camera its text was queued under.
    const Shader* const programs[] = {&m_objectShader, &m_quadBatch.get_shader(), &m_triangleBatch.get_shader()};
    for (const Shader* shader : programs) {
        if (shader->is_linked()) {
            shader->use();
            shader->set_uniform("view", view);
            shader->set_uniform("projection", projection);
        }
    }
    glUseProgram(0);
}
