// Framebuffer: an OpenGL framebuffer object with the one texture attached to it, which it owns. Render targets
// of the renderer and of the passes that draw off-screen. The static binding stack lets a drawing step
// redirect output and put back whatever was bound before. Move-only; needs the window's context.
#pragma once

#include "Graphics/Texture.h"

#include <memory>
#include <string>
#include <vector>

class Framebuffer {
public:
    Framebuffer() = default;
    Framebuffer(int width, int height, const TextureParams& params);
    Framebuffer(Framebuffer&& other) noexcept;
    Framebuffer& operator=(Framebuffer&& other) noexcept;
    Framebuffer(const Framebuffer&) = delete;
    Framebuffer& operator=(const Framebuffer&) = delete;
    ~Framebuffer();

    // (Re)builds object and texture in place; the framebuffer bound before stays bound afterwards.
    void create(GLenum attachment, int width, int height, const TextureParams& params);
    // Debug labels for graphics debuggers; nothing without a framebuffer object.
    void set_label(const std::string& name);

    GLuint get_id() const { return m_fbo; }
    Texture* get_texture() const { return m_texture.get(); }

    // Binds this framebuffer for drawing; records the target when GL reports no error.
    void bind(GLenum target = GL_FRAMEBUFFER);
    int get_bound_target() const { return m_boundTarget; }

    // Run before any change of the bound target (the renderer draws what waits for the old one first).
    static void set_change_hook(void (*hook)()) { s_changeHook = hook; }

    static void push_binding();
    static void pop_binding();   // an empty stack: nothing
    static size_t get_binding_depth() { return s_bindings.size(); }

    // Releases both GL objects now (the owner does this before the context goes away).
    void release();

private:
    static GLuint _current_binding();
    static void _check_complete();
    static void _before_change() {
        if (s_changeHook) {
            s_changeHook();
        }
    }

    GLuint m_fbo = 0;
    int m_boundTarget = 0;
    std::unique_ptr<Texture> m_texture;

    static std::vector<GLuint> s_bindings;
    static inline void (*s_changeHook)() = nullptr;
};
