/*
 * Wraps drawing in an off-screen target: pre_draw pushes the framebuffer binding and post_draw
 * pops it, so the two must run as a pair. Both init and window resizes build the target through
 * create_draw_fb. The listener id ties the rest together: on_enable adds the listener, on_disable
 * and the destructor remove it.
 */
#include "Graphics/BufferDraw.h"

#include "Core/ComponentRegistry.h"
#include "Core/Log.h"
#include "Graphics/Graphics.h"
#include "Graphics/Window.h"

namespace {
const bool s_registered = register_component<BufferDraw>("BufferDraw");
}

// The copy starts with listener id -1, so destroying it cannot remove the original's listener.
BufferDraw::BufferDraw(const BufferDraw& other) : BaseComponent<BufferDraw>(other), m_drawDirect(other.m_drawDirect) {}

// The listener holds this object's address and must not outlive it.
BufferDraw::~BufferDraw() { _stop_listening(); }

void BufferDraw::load(const rapidjson::Value&) {}

void BufferDraw::save(rapidjson::Value& value, rapidjson::Document::AllocatorType&) { value.SetObject(); }

TextureParams BufferDraw::target_params() {
    TextureParams params = render_target_params();
    params.m_internalFormat = GL_RGBA;   // the trail lives in the alpha
    return params;
}

bool BufferDraw::fits_window(const Framebuffer& framebuffer) {
    const Window& window = Window::get_instance();
    const Texture* texture = framebuffer.get_texture();
    return texture && texture->get_width() == window.get_width() && texture->get_height() == window.get_height();
}

void BufferDraw::init() {
    // Without a renderer (tests without a window) there is nothing to draw into.
    if (!Graphics::get_instance().is_initialized()) {
        return;
    }
    const Window& window = Window::get_instance();
    create_draw_fb(window.get_width(), window.get_height());
}

void BufferDraw::on_enable() {
    // An id of 0 means no framebuffer has been built, and enabling does not build the first one.
    if (m_framebuffer.get_id() != 0 && !fits_window(m_framebuffer)) {
        init();
    }
    // Enabling twice must not add a second listener, whose id would overwrite the first.
    if (m_resizeListener < 0) {
        m_resizeListener = Window::get_instance().get_resize_event().add(this, &BufferDraw::_on_resize);
    }
}

void BufferDraw::on_disable() { _stop_listening(); }

void BufferDraw::_stop_listening() {
    if (m_resizeListener >= 0) {
        Window::get_instance().get_resize_event().remove(m_resizeListener);
        m_resizeListener = -1;
    }
}

void BufferDraw::create_draw_fb(int width, int height) {
    LOG_INFO("Resized BufferDraw buffer to (", width, ", ", height, ")");
    m_framebuffer.create(GL_COLOR_ATTACHMENT0, width, height, target_params());
    m_framebuffer.set_label("BufferDraw Framebuffer");
    // A new texture's contents are undefined until cleared.
    Framebuffer::push_binding();
    m_framebuffer.bind();
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    Framebuffer::pop_binding();
}

void BufferDraw::pre_draw() {
    Framebuffer::push_binding();
    m_framebuffer.bind();
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

void BufferDraw::post_draw() {
    // The previous target has to be back before the copy, or the texture would be drawn into
    // itself.
    Framebuffer::pop_binding();
    if (m_drawDirect) {
        Graphics::get_instance().draw_fullscreen_texture(get_texture());
    }
}
