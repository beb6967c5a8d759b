/*
 * Makes a light picture from the game space's objects and hands it to a blend pass in the
 * post-effect chain of Graphics. init creates the targets and programs and registers render_pass
 * as that pass's uniform callback, so the lighting work happens inside the callback. There
 * _fold_objects takes each object through m_shadowMap into m_objectShadowMap, whose gathered depth
 * is then turned into m_lightBuffer. The steps share GL state such as target, viewport, program
 * and active unit, so their order matters.
 */
#include "Graphics/Lighting.h"

#include "Core/EngineState.h"
#include "Core/Object.h"
#include "Core/ObjectMgr.h"
#include "Graphics/Camera.h"
#include "Graphics/Graphics.h"
#include "Graphics/Mesh.h"
#include "Graphics/Window.h"

#include <glm/gtc/matrix_transform.hpp>

namespace {

TextureParams depth_params() {
    TextureParams params = render_target_params();
    params.m_internalFormat = params.m_format = GL_DEPTH_COMPONENT;
    params.m_type = GL_FLOAT;
    return params;
}

// Draws with whatever program and texture the caller has bound.
void draw_quad(const Mesh& mesh) {
    glBindVertexArray(mesh.get_vertex_array());
    mesh.draw();
    glBindVertexArray(0);
}

} // namespace

Lighting& Lighting::get_instance() {
    static Lighting instance;
    return instance;
}

// Returns the blend pass's index, or -1 when its program is not valid; targets and listener stay
// in place even then.
int Lighting::init() {
    Window& window = Window::get_instance();
    resize({window.get_width(), window.get_height()});
    if (m_resizeListener < 0) {
        m_resizeListener = window.get_resize_event().add(this, &Lighting::resize);
    }
    _build_programs();
    return Graphics::get_instance().add_post_effect("texture-blend.frag", nullptr,
                                                    [this](Shader& blend) { render_pass(blend); });
}

void Lighting::_build_programs() {
    m_shadowMapShader =
        Shader({{GL_VERTEX_SHADER, "Shaders/shadowMap.vert"}, {GL_FRAGMENT_SHADER, "Shaders/shadowMap.frag"}});
    m_finalLightShader =
        Shader({{GL_VERTEX_SHADER, "Shaders/finalLight.vert"}, {GL_FRAGMENT_SHADER, "Shaders/finalLight.frag"}});
}

void Lighting::reload_programs() {
    // The listener stands for init having run.
    if (m_resizeListener >= 0) {
        _build_programs();
    }
}

// The instance is a function static that lives until program exit, so its GL objects are let go
// here instead. The listener goes first, since a later resize would create the targets again.
void Lighting::shutdown() {
    if (m_resizeListener >= 0) {
        Window::get_instance().get_resize_event().remove(m_resizeListener);
        m_resizeListener = -1;
    }
    m_shadowMap.release();
    m_objectShadowMap.release();
    m_lightBuffer.release();
    m_shadowMapShader = Shader();
    m_finalLightShader = Shader();
}

// Only the light picture follows the window; both depth maps stay SHADOW_SIZE square.
void Lighting::resize(glm::ivec2 size) {
    m_shadowSize = {SHADOW_SIZE, SHADOW_SIZE};
    m_shadowMap.create(GL_DEPTH_ATTACHMENT, SHADOW_SIZE, SHADOW_SIZE, depth_params());
    m_shadowMap.set_label("Shadow Map Framebuffer");
    m_objectShadowMap.create(GL_DEPTH_ATTACHMENT, SHADOW_SIZE, SHADOW_SIZE, depth_params());
    m_objectShadowMap.set_label("Object Shadow Map Framebuffer");
    m_lightBuffer.create(GL_COLOR_ATTACHMENT0, size.x, size.y, render_target_params());
    m_lightBuffer.set_label("Light Framebuffer");
}

// Looks along the direction from 100 units behind the centre, which for a unit direction lies
// halfway into the 0 to 200 depth range: centre (10, 0, 0) and direction (1, 0) put the eye at
// (-90, 0, 0). The two results differ only in the up vector, so one is the other turned by half a
// turn about the view axis. The direction must not be zero, or eye and centre coincide and lookAt
// has no axis.
void Lighting::light_transforms(const glm::vec3& centre, const glm::vec2& direction, glm::mat4& fold,
                                glm::mat4& light) {
    const glm::mat4 projection = glm::ortho(-100.0f, 100.0f, -100.0f, 100.0f, 0.0f, 200.0f);
    const glm::vec3 eye(centre.x - 100.0f * direction.x, centre.y - 100.0f * direction.y, centre.z);
    fold = projection * glm::lookAt(eye, centre, glm::vec3(0.0f, 0.0f, -1.0f));
    light = projection * glm::lookAt(eye, centre, glm::vec3(0.0f, 0.0f, 1.0f));
}

void Lighting::render_pass(Shader& blend) {
    Graphics& graphics = Graphics::get_instance();
    // 1. Camera 0 and the light's matrices around it.
    Camera::set_current(0);
    const Camera::CameraList& cameras = Camera::get_cameras();
    if (cameras.empty()) {
        return;
    }
    const Camera& camera = *cameras.front();
    glm::mat4 fold(1.0f);
    glm::mat4 light(1.0f);
    light_transforms(camera.get_pos(), m_lightDirection, fold, light);
    // 2. Depth on; the gathered map starts empty.
    const GLboolean depthWasOn = glIsEnabled(GL_DEPTH_TEST);
    glEnable(GL_DEPTH_TEST);
    // Keeps the target that was bound on entry; the pop after the light picture brings it back.
    Framebuffer::push_binding();
    m_objectShadowMap.bind();
    glViewport(0, 0, SHADOW_SIZE, SHADOW_SIZE);
    glClear(GL_DEPTH_BUFFER_BIT);
    // 3. Programs: sprites and particles load only their transforms into the light program.
    m_shadowMapShader.use();
    m_shadowMapShader.set_uniform("lightTransform", fold);
    Shader& lightShader = graphics.get_light_shader();
    lightShader.use();
    lightShader.set_uniform("lightTransform", light);
    glUseProgram(0);
    // While this is set, _can_batch is false, so no object's quads are held back past a change of
    // target. Both settings must be undone after the fold, or later sprites would go undrawn.
    graphics.set_suppress_mesh_draw(true);
    graphics.set_current_object_shader(&lightShader);
    // 4. Every object's depth, folded into the gathered map.
    _fold_objects();
    graphics.set_suppress_mesh_draw(false);
    graphics.restore_object_shader();
    // The viewport is still the shadow maps' square, while the light picture has the window's
    // size.
    graphics._set_viewport(camera);
    // 5. The light picture from the gathered depth.
    m_lightBuffer.bind();
    m_finalLightShader.use();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, m_objectShadowMap.get_texture()->get_id());
    draw_quad(Mesh::fullscreen_quad());
    glBindTexture(GL_TEXTURE_2D, 0);
    Framebuffer::pop_binding();
    if (!depthWasOn) {
        glDisable(GL_DEPTH_TEST);
    }
    // 6. The blend pass reads the light picture on unit 1; the chain binds the scene on unit 0.
    blend.use();
    blend.set_uniform("tex2", 1);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, m_lightBuffer.get_texture()->get_id());
    // Left at unit 1, the next texture bind would replace the light picture.
    glActiveTexture(GL_TEXTURE0);
}

// Expects render_pass to have enabled the depth test, cleared m_objectShadowMap and loaded the
// fold matrix. That map is not cleared between objects, so depth gathers in it, while m_shadowMap
// is cleared for each one.
void Lighting::_fold_objects() {
    const Mesh& rect = Mesh::rect(2.0f, 2.0f);
    for (const auto& object : EngineState::get_instance().m_gameSpace.get_object_mgr()->get_objects()) {
        m_shadowMap.bind();
        glClear(GL_DEPTH_BUFFER_BIT);
        object->draw();
        m_objectShadowMap.bind();
        // Tile maps and text set the window's viewport in their own draw.
        glViewport(0, 0, SHADOW_SIZE, SHADOW_SIZE);
        // Set again for each object, since its draw may have left another program current.
        m_shadowMapShader.use();
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, m_shadowMap.get_texture()->get_id());
        draw_quad(rect);
        // The next turn renders into m_shadowMap again, and a texture must not be sampled while it
        // is the target.
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    glUseProgram(0);
}
