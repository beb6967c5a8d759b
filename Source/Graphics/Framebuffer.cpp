/*
 * Builds, binds and frees a framebuffer with its texture, and keeps a stack of earlier bindings
 * shared by all instances. create, bind, push_binding and pop_binding run the change hook before
 * they touch GL, so drawing still waiting can reach the old target. A push needs a matching pop,
 * in reverse order when nested.
 */
#include "Graphics/Framebuffer.h"

#include "Core/Log.h"

#include <utility>

std::vector<GLuint> Framebuffer::s_bindings;

Framebuffer::Framebuffer(int width, int height, const TextureParams& params) {
    create(GL_COLOR_ATTACHMENT0, width, height, params);
}

Framebuffer::Framebuffer(Framebuffer&& other) noexcept
    : m_fbo(std::exchange(other.m_fbo, 0)), m_boundTarget(std::exchange(other.m_boundTarget, 0)),
      m_texture(std::move(other.m_texture)) {}

Framebuffer& Framebuffer::operator=(Framebuffer&& other) noexcept {
    if (this != &other) {
        release();
        m_fbo = std::exchange(other.m_fbo, 0);
        m_boundTarget = std::exchange(other.m_boundTarget, 0);
        m_texture = std::move(other.m_texture);
    }
    return *this;
}

Framebuffer::~Framebuffer() { release(); }

void Framebuffer::release() {
    if (m_fbo != 0) {
        glDeleteFramebuffers(1, &m_fbo);
        m_fbo = 0;
    }
    m_texture.reset();
    m_boundTarget = 0;
}

void Framebuffer::create(GLenum attachment, int width, int height, const TextureParams& params) {
    _before_change();
    // A rebuild can happen in the middle of drawing: whatever was bound must stay bound.
    const GLuint previous = _current_binding();
    // Deleting a bound framebuffer makes GL fall back to 0, so both names are noted before the
    // deletion. If 5 was bound and is also the old object, the new one ends up bound; if 3 was
    // bound, 3 returns.
    const GLuint old = m_fbo;
    if (m_fbo != 0) {
        glDeleteFramebuffers(1, &m_fbo);
        m_fbo = 0;
    }
    glGenFramebuffers(1, &m_fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
    m_texture = std::make_unique<Texture>(width, height, params);
    glFramebufferTexture2D(GL_FRAMEBUFFER, attachment, GL_TEXTURE_2D, m_texture->get_id(), 0);
    // Tests whatever is bound, so it has to come before the old binding is restored. An incomplete
    // framebuffer is only logged and is kept.
    _check_complete();
    glBindTexture(GL_TEXTURE_2D, 0);
    // When the old object itself was bound, its replacement takes its place.
    glBindFramebuffer(GL_FRAMEBUFFER, old != 0 && previous == old ? m_fbo : previous);
}

// Labels belong to the GL objects, which create replaces, so they must be set again after each
// create.
void Framebuffer::set_label(const std::string& name) {
    if (m_fbo == 0) {
        return;
    }
    glObjectLabel(GL_FRAMEBUFFER, m_fbo, -1, name.c_str());
    if (m_texture) {
        const std::string textureName = name + " (Texture)";
        glObjectLabel(GL_TEXTURE, m_texture->get_id(), -1, textureName.c_str());
    }
}

void Framebuffer::bind(GLenum target) {
    _before_change();
    glBindFramebuffer(target, m_fbo);
    if (glGetError() == GL_NO_ERROR) {
        // Stays set when another framebuffer is bound later: it tells the target last used, not
        // whether this one is still bound.
        m_boundTarget = static_cast<int>(target);
    }
}

void Framebuffer::push_binding() {
    _before_change();
    s_bindings.push_back(_current_binding());
}

void Framebuffer::pop_binding() {
    _before_change();
    if (s_bindings.empty()) {
        return;
    }
    // Sets the draw and the read binding alike, although only the draw binding was saved.
    glBindFramebuffer(GL_FRAMEBUFFER, s_bindings.back());
    s_bindings.pop_back();
}

GLuint Framebuffer::_current_binding() {
    GLint bound = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
    return static_cast<GLuint>(bound);
}

void Framebuffer::_check_complete() {
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        LOG_WARNING("Framebuffer not complete! {FF00FF}(caused by: ",
                    "glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE", ")");
    }
}
