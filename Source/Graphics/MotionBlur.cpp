/*
 * Shows an object with a fading trail by compositing between two framebuffers that swap roles each
 * frame. While the fade time is above 0, the sibling BufferDraw gives up its direct copy;
 * post_draw fades the last result into the current buffer, draws the sibling's new picture over
 * it, shows that and swaps. A window resize is only recorded, and the next two composites rebuild
 * one buffer each. GL objects exist only after init, so a framebuffer id of 0 serves as the test
 * for not ready.
 */
#include "Graphics/MotionBlur.h"

#include "Core/ComponentRegistry.h"
#include "Core/JsonValue.h"
#include "Core/Log.h"
#include "Core/Object.h"
#include "Core/Space.h"
#include "Graphics/Camera.h"
#include "Graphics/Graphics.h"
#include "Graphics/Window.h"

#include <cmath>

namespace {
const bool s_registered = register_component<MotionBlur>("MotionBlur");
}

// The members not listed take their in-class initial values, so a copy starts with its own empty
// framebuffers and no listener index; sharing the index would let one copy remove the other's
// registration.
MotionBlur::MotionBlur(const MotionBlur& other)
    : DependentComponent<MotionBlur, BufferDraw>(other), m_fadeTime(other.m_fadeTime),
      m_fadeSpeed(other.m_fadeSpeed) {}

MotionBlur::~MotionBlur() { _stop_listening(); }

void MotionBlur::load(const rapidjson::Value& value) {
    if (!value.IsObject()) {
        return;
    }
    if (const auto it = value.FindMember("Fade Time"); it != value.MemberEnd()) {
        float seconds = 0.0f;
        if (read_json(it->value, seconds)) {
            set_fade_time(seconds);
        } else {
            LOG_WARNING("Invalid/No value for 'Fade Time' on object: '",
                        get_owner() ? get_owner()->get_name() : std::string(), "'");
        }
    }
}

void MotionBlur::save(rapidjson::Value& value, rapidjson::Document::AllocatorType& allocator) {
    value.SetObject();
    // Only the current time is written: a decrease in progress is saved as the value it has
    // reached, without its speed.
    value.AddMember("Fade Time", write_json(m_fadeTime, allocator), allocator);
}

void MotionBlur::_set_draw_direct(bool drawDirect) const {
    if (BufferDraw* bufferDraw = _buffer_draw()) {
        bufferDraw->set_draw_direct(drawDirect);
    }
}

void MotionBlur::link() {
    m_bufferDraw.reset();
    if (const Object* owner = get_owner()) {
        const auto it = owner->get_components().find(BufferDraw::static_type_id());
        if (it != owner->get_components().end()) {
            m_bufferDraw = std::dynamic_pointer_cast<BufferDraw>(it->second);
        }
    }
    // A fade time set before this point found no sibling to switch, so the handover is applied
    // here.
    if (m_fadeTime > 0.0f) {
        _set_draw_direct(false);
    }
}

void MotionBlur::init() {
    if (!Graphics::get_instance().is_initialized()) {
        return;
    }
    const Window& window = Window::get_instance();
    for (Framebuffer* framebuffer : {m_previous.get(), m_current.get()}) {
        framebuffer->create(GL_COLOR_ATTACHMENT0, window.get_width(), window.get_height(), BufferDraw::target_params());
        framebuffer->set_label("MotionBlur Framebuffer");
    }
    _clear_previous();
}

void MotionBlur::on_enable() {
    if (m_fadeTime > 0.0f) {
        _set_draw_direct(false);
    }
    Window& window = Window::get_instance();
    // Resized while disabled: both buffers follow over the next two composites.
    if (m_previous->get_id() != 0 && (!BufferDraw::fits_window(*m_previous) || !BufferDraw::fits_window(*m_current))) {
        _on_resize({window.get_width(), window.get_height()});
    }
    if (m_resizeListener < 0) {
        m_resizeListener = window.get_resize_event().add(this, &MotionBlur::_on_resize);
    }
}

void MotionBlur::on_disable() {
    _set_draw_direct(true);
    _stop_listening();
}

void MotionBlur::_stop_listening() {
    if (m_resizeListener >= 0) {
        Window::get_instance().get_resize_event().remove(m_resizeListener);
        m_resizeListener = -1;
    }
}

void MotionBlur::_on_resize(glm::ivec2 size) {
    m_resizeWidth = size.x;
    m_resizeHeight = size.y;
    // Two, because each composite rebuilds only the current buffer and the swap then brings up the
    // other. Another resize during the countdown starts it again with the new size.
    m_resizeBufs = 2;
}

void MotionBlur::update() {
    const Space* space = get_owner() ? get_owner()->get_space() : nullptr;
    if (!space || !(m_fadeSpeed > 0.0f)) {
        return;
    }
    m_fadeTime -= space->m_dt * space->m_timeScale * m_fadeSpeed;
    if (m_fadeTime <= 0.0f) {
        set_fade_time(0.0f);
    }
}

void MotionBlur::set_fade_time(float seconds) {
    if (!std::isfinite(seconds)) {
        LOG_WARNING("MotionBlur fade time must be a finite number: ", m_fadeTime, " stays");
        return;
    }
    // Any running decrease is cancelled here, so a script that wants both must set the time first
    // and start the decrease afterwards.
    m_fadeSpeed = 0.0f;
    m_fadeTime = seconds;
    if (seconds <= 0.0f) {
        _clear_previous();
        _set_draw_direct(true);
    } else {
        _set_draw_direct(false);
    }
}

void MotionBlur::decrease_fade_time_over_time(float seconds) {
    if (seconds > 0.0f) {
        m_fadeSpeed = 1.0f / seconds;
    } else {
        set_fade_time(0.0f);
    }
}

float MotionBlur::get_fade_step() const {
    const Space* space = get_owner() ? get_owner()->get_space() : nullptr;
    const float scaled = space ? space->m_dt * space->m_timeScale : 0.0f;
    // With a fade time of 0.5 s and a scaled frame of 0.02 s the step is 0.04, so a picture is
    // gone after about 25 composites. A time scale of 0 gives a step of 0 and the trail holds.
    return m_fadeTime > 0.0f ? scaled / m_fadeTime : 1.0f;
}

void MotionBlur::_clear_previous() {
    if (m_previous->get_id() == 0) {
        return;
    }
    Framebuffer::push_binding();
    m_previous->bind();
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    Framebuffer::pop_binding();
}

void MotionBlur::_rebuild_current() {
    LOG_INFO("Resize MotionBlur buffer to (", m_resizeWidth, ", ", m_resizeHeight, ")");
    m_current->create(GL_COLOR_ATTACHMENT0, m_resizeWidth, m_resizeHeight, BufferDraw::target_params());
    m_current->set_label("MotionBlur Framebuffer");
    --m_resizeBufs;
    LOG_INFO("m_resizeBufs = ", m_resizeBufs);
}

void MotionBlur::post_draw() {
    // 1. A fade time of 0 or below (a negative one from a file or a script too) means no trail.
    BufferDraw* bufferDraw = _buffer_draw();
    if (!(m_fadeTime > 0.0f) || !bufferDraw || m_current->get_id() == 0) {
        return;
    }
    // 2. After a resize, one buffer a frame.
    if (m_resizeBufs > 0) {
        // Rebuilding discards the contents, which only the current buffer can afford: the previous
        // one still holds the trail.
        _rebuild_current();
    }
    Graphics& graphics = Graphics::get_instance();
    // 3. The trail, faded, into this frame's buffer; then this frame's picture over it.
    Framebuffer::push_binding();
    m_current->bind();
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    const GLboolean blending = glIsEnabled(GL_BLEND);
    // Blending is off so that the faded pixels, alpha included, replace the cleared ones instead
    // of being weighted by their own alpha; the caller's setting returns before the new picture
    // goes on top.
    glDisable(GL_BLEND);
    graphics.draw_texture_colored(&m_screenTransform, m_previous->get_texture(),
                                  glm::vec4(0.0f, 0.0f, 0.0f, -get_fade_step()), 1, 1);
    if (blending) {
        glEnable(GL_BLEND);
    }
    graphics.draw_fullscreen_texture(bufferDraw->get_texture());
    // 4. The result to whatever was bound before; the buffers change roles.
    Framebuffer::pop_binding();
    graphics.draw_fullscreen_texture(m_current->get_texture());
    std::swap(m_previous, m_current);
    // Aimed after the swap, the quad keeps the camera view this picture was taken with, so next
    // frame the trail is drawn where it was in the world even if the camera has moved.
    _aim_screen_transform();
}

void MotionBlur::_aim_screen_transform() {
    Camera* camera = Camera::get_current();
    const Transform* owner = get_owner() ? get_owner()->get_component<Transform>() : nullptr;
    if (!camera || !owner) {
        return;
    }
    const float z = owner->get_world_position().z;
    const Window& window = Window::get_instance();
    const glm::vec3 size = camera->screen_to_world_offset(static_cast<float>(window.get_width()),
                                                          static_cast<float>(window.get_height()), z);
    m_screenTransform.set_position({camera->get_pos().x, camera->get_pos().y, z});
    m_screenTransform.set_scale({size.x, size.y});
}
