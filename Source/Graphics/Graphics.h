// Graphics: the renderer singleton. Owns the fixed shader programs, the window-sized main and post-process
// render targets, the shared outline meshes and the queue of deferred debug drawings; offers the draw calls of
// every visual component and keeps its programs in step with the current camera. init after the window
// exists; shutdown releases every GL object before the context goes away. Main thread only.
#pragma once

#include "Graphics/Camera.h"
#include "Graphics/Framebuffer.h"
#include "Graphics/GlyphBatch.h"
#include "Graphics/Mesh.h"
#include "Graphics/PostEffect.h"
#include "Graphics/QuadBatch.h"
#include "Graphics/Shader.h"
#include "Graphics/TriangleBatch.h"

#include <glm/glm.hpp>

#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

// Blur passes of the post effects; the editor's Debug menu sets it.
inline int g_blurLevel = 0;

class Font;
class Texture;
class Transform;

class Graphics {
public:
    // A deferred debug drawing; holds plain values only.
    class _DebugDrawCallBase {
    public:
        virtual ~_DebugDrawCallBase() = default;
        virtual void invoke(Graphics& graphics) = 0;
    };

    template <class... Args>
    class DebugDrawCall : public _DebugDrawCallBase {
    public:
        using Function = void (Graphics::*)(Args...);
        DebugDrawCall(Camera* camera, Function function, Args... args)
            : m_camera(camera), m_function(function), m_args(args...) {}
        void invoke(Graphics& graphics) override {
            if (m_camera) {
                Camera::set_current(m_camera->get_index());
            }
            const Function function = m_function;
            std::apply([&graphics, function](const Args&... args) { (graphics.*function)(args...); }, m_args);
        }

    private:
        Camera* m_camera;   // null: whichever camera is current when the queue runs
        Function m_function;
        std::tuple<Args...> m_args;
    };

    using DebugDrawList = std::vector<std::unique_ptr<_DebugDrawCallBase>>;

    static Graphics& get_instance();

    void init();
    void shutdown();
    bool is_initialized() const { return m_initialized; }
    // Builds every program from its files again, the post effects' and their passes' own included (the
    // editor's recompile).
    void load_shaders();
    // Main and post-process targets at the window's size; nothing before init.
    void create_framebuffers();

    // The core call: a null transform draws with the identity, a null texture untextured. Row 0 colour only,
    // 1 texture only, 2 texture + colour, 3 texture x colour. The program, vertex array and texture stay bound
    // for the next draw, which then changes only what differs; a change of target lets go of the texture.
    void draw_mesh(const Transform* transform, const Mesh* mesh, const Texture* texture, bool useColor,
                   const glm::vec4& color, int row, int flipX, int flipY);
    // The same with a world matrix of the caller's (particles keep no Transform).
    void draw_mesh(const glm::mat4& model, const Mesh* mesh, const Texture* texture, bool useColor,
                   const glm::vec4& color, int row, int flipX, int flipY);
    // Many one-unit quads of one texture in one call, each as draw_mesh would draw it with its matrix, colour
    // and row; nothing while mesh drawing is suppressed.
    void draw_quads(const Texture* texture, const std::vector<QuadInstance>& quads);
    // `count` vertices, whole triangles each with its own colour, placed by the transform; as draw_mesh draws
    // a mesh otherwise. They batch as sprites do, with the triangles of other meshes of the same texture and row.
    void draw_triangles(const Transform& transform, const Texture* texture, int row, const ColoredVertex* vertices,
                        int count);
    // A sprite's one-unit quad: row 0 colour only (no texture, no mirroring), 1 texture only, 3 texture x colour.
    void draw_sprite(const Transform& transform, const Texture* texture, const glm::vec4& color, int row,
                     glm::ivec2 flip);
    // Between begin_batching and end_batching (the spaces of Engine::draw), sprites and particles that share a
    // texture, texts that share a font, and triangles (skeletons) that share a texture and row, wait and go together, in their order, in one call: before anything
    // else draws, before the target, the viewport or the camera changes, and at end_batching. Outside, every
    // draw happens at once.
    void begin_batching() { m_batching = true; }
    void end_batching();
    void flush_batch();
    // Quads, glyphs or vertices waiting (only one kind waits at a time).
    size_t get_batch_size() const { return m_batch.size() + m_glyphs.size() + m_triangleBatch.get_vertex_count(); }
    void draw_mesh_colored(const Transform* transform, const Mesh* mesh, const glm::vec4& color);
    void draw_mesh_textured(const Transform* transform, const Mesh* mesh, const Texture* texture, int flipX,
                            int flipY);
    void draw_mesh_textured_colored(const Transform* transform, const Mesh* mesh, const Texture* texture,
                                    const glm::vec4& color, int row, int flipX, int flipY);
    void draw_texture(const Transform* transform, const Texture* texture);
    void draw_texture_colored(const Transform* transform, const Texture* texture, const glm::vec4& color,
                              int flipX, int flipY);
    void draw_rect_outline(const Transform* transform, const glm::vec4& color);
    // With the final program, which stays current.
    void draw_fullscreen_texture(const Texture* texture);
    // One line of text in the font's pixel units, placed by the transform (null: the identity), from its
    // origin along its x axis, through the font's atlas in the current camera's viewport; it batches as
    // sprites do. Nothing without a current camera or with a font that failed to load.
    void draw_text(const Font& font, const std::string& text, const Transform* transform, const glm::vec3& color);

    // Builds "Shaders/" + vertex ("post-process.vert" when null) and "Shaders/" + fragment; a valid program
    // joins the list enabled and its index comes back, otherwise nothing joins and -1 comes back.
    int add_post_effect(const std::string& fragment, const char* vertex, PostEffect::UniformFunction setUniforms);
    std::vector<PostEffect>& get_post_effects() { return m_postEffects; }
    void clear_post_effects();
    // The passes of `indices` (every enabled one when empty) and the blur over the main target's picture,
    // which is back in the main target afterwards. Blending is off during the chain and restored after.
    void apply_post_effects(const std::vector<int>& indices);
    // The pass whose result the motion-blur fade keeps from frame to frame (the recolour pass).
    void set_trail_effect(int index) { m_trailEffect = index; }
    Framebuffer& get_trail_framebuffer() { return m_trailFramebuffer; }

    // Debug shapes, drawn at once; queue them with queue_debug_draw to draw them after the interface.
    void debug_rect(glm::vec3 centre, glm::vec2 size, glm::vec3 color);
    void debug_rect_rotated(glm::vec3 centre, glm::vec2 size, float rotation, glm::vec3 color);
    void debug_line(glm::vec3 from, glm::vec3 to, glm::vec3 color);
    void debug_ray(glm::vec3 origin, glm::vec2 direction, float length, glm::vec3 color);
    void debug_circle(glm::vec3 centre, float radius, glm::vec3 color);
    // Lines from `from` to `to` with a two-stroke head at `to`; nothing for a zero length.
    void draw_arrow(glm::vec3 from, glm::vec3 to, glm::vec3 color, float alpha);

    // Remembers the current camera, the call and its arguments until run_debug_draws.
    template <class... Args>
    void queue_debug_draw(void (Graphics::*function)(Args...), std::type_identity_t<Args>... args) {
        m_debugDrawCalls.push_back(std::make_unique<DebugDrawCall<Args...>>(Camera::get_current(), function, args...));
    }
    // Invokes every queued call in order and empties the queue.
    void run_debug_draws();
    const DebugDrawList& get_debug_draw_calls() const { return m_debugDrawCalls; }

    Framebuffer& get_main_framebuffer() { return m_mainFramebuffer; }
    Framebuffer& get_post_framebuffer() { return m_postFramebuffer; }
    const Shader& get_final_shader() const { return m_finalShader; }
    const Shader& get_object_shader() const { return m_objectShader; }
    const Shader& get_text_shader() const { return m_glyphBatch.get_shader(); }
    const Shader& get_blur_shader() const { return m_blurShader; }
    // The tile maps' program, built on the first use and kept until shutdown.
    const Shader& get_tilemap_shader();
    void set_background_color(const glm::vec3& color) { m_backgroundColor = color; }
    const glm::vec3& get_background_color() const { return m_backgroundColor; }
    // The lighting pass stands its own program in for the object program and draws transforms only.
    Shader* get_current_object_shader() const { return m_currentObjectShader; }
    void set_current_object_shader(Shader* shader) { m_currentObjectShader = shader; }
    void restore_object_shader() { m_currentObjectShader = &m_objectShader; }
    Shader& get_light_shader() { return m_lightShader; }
    void set_suppress_mesh_draw(bool suppress) { m_suppressMeshDraw = suppress; }
    bool get_suppress_mesh_draw() const { return m_suppressMeshDraw; }

    // The blend factors of a row: colorOneFactor, textureOneFactor, blendMode.
    static glm::ivec3 get_blend_row(int row);
    // An arrow's points: from, to and the two head ends (strokes 0-1, 1-2, 1-3); empty for a zero length.
    static std::vector<glm::vec2> arrow_points(const glm::vec3& from, const glm::vec3& to);

    // The camera's viewport rectangle scaled by the window size.
    void _set_viewport(const Camera& camera);

private:
    Graphics() = default;
    void _draw(const glm::mat4& model, const Mesh* mesh, const Texture* texture, bool useColor,
               const glm::vec4& color, int row, int flipX, int flipY);
    // Sends what waits and makes the current object program current with the matrix and mirroring; null when
    // meshes are not drawn (the lighting pass takes the matrix only).
    const Shader* _begin_object_draw(const glm::mat4& model, glm::ivec2 flip);
    bool _can_batch() const { return m_batching && !m_suppressMeshDraw && m_currentObjectShader == &m_objectShader; }
    // A quad of row 0 samples nothing and joins any batch (`anyTexture`).
    void _batch(const QuadInstance& quad, const Texture* texture, bool anyTexture);
    void _flush_quads();
    void _flush_glyphs();
    void _flush_triangles() { m_triangleBatch.flush(m_triangleTexture, m_triangleRow); }
    // Sets the camera's viewport, sending nothing that waits.
    void _apply_viewport(const Camera& camera);
    void _on_camera_changed(Camera* camera);
    void _on_target_change();
    // Draws the full-screen quad with the source's picture on unit 0, with whatever program is current.
    void _run_pass(const Framebuffer& source);
    void _draw_fullscreen(const Texture* texture);
    void _run_trail_pass(const Framebuffer& source, Framebuffer& target);

    glm::vec3 m_backgroundColor{0.0f};
    bool m_suppressMeshDraw = false;
    Shader m_objectShader;
    Shader m_lightShader;
    Shader* m_currentObjectShader = &m_objectShader;
    Shader m_blurShader;
    Shader m_finalShader;
    std::vector<PostEffect> m_postEffects;   // in registration order
    int m_trailEffect = -1;
    Framebuffer m_trailFramebuffer;   // the trail pass's result of the previous frame, while motion blur is on
    bool m_trailPrimed = false;       // the trail holds last frame's picture at the window's size
    Shader m_tilemapShader;          // empty until a tile map first draws
    QuadBatch m_quadBatch;
    bool m_batching = false;
    std::vector<QuadInstance> m_batch;        // waiting quads, in drawing order
    const Texture* m_batchTexture = nullptr;  // theirs, once a quad that samples one joined
    bool m_batchHasTexture = false;
    Framebuffer m_mainFramebuffer;   // the frame is drawn here
    Framebuffer m_postFramebuffer;   // the other half of the post-effect ping-pong
    std::unique_ptr<Mesh> m_rectOutline;
    std::unique_ptr<Mesh> m_circleOutline;
    TriangleBatch m_triangleBatch;
    const Texture* m_triangleTexture = nullptr;   // of the waiting triangles
    int m_triangleRow = 3;                        // theirs
    GlyphBatch m_glyphBatch;
    std::vector<GlyphInstance> m_glyphs;      // waiting glyphs, in drawing order
    GLuint m_glyphAtlas = 0;                  // theirs
    Camera* m_glyphCamera = nullptr;          // the camera they were queued under
    DebugDrawList m_debugDrawCalls;
    int m_cameraListener = -1;
    bool m_initialized = false;
};
