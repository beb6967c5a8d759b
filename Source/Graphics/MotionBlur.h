// MotionBlur: leaves a fading trail behind its object. Its BufferDraw captures the object's picture each
// frame; instead of letting it be copied to the screen, MotionBlur keeps last frame's result, fades it, draws
// the new picture over it and shows that. The fade time is how many seconds a trail takes to vanish; scripts
// can shrink it over time, and at 0 the drawing goes back to the BufferDraw. The fade state (time, speed, the
// sibling's direct copy, the resize countdown) needs no GL; init, the rebuilds and the composite do.
#pragma once

#include "Core/ComponentTemplates.h"
#include "Core/Transform.h"
#include "Graphics/BufferDraw.h"
#include "Graphics/Framebuffer.h"

#include <glm/glm.hpp>

#include <memory>

namespace glue {
class State;
}

class MotionBlur : public DependentComponent<MotionBlur, BufferDraw> {
public:
    MotionBlur() = default;
    // Copies the fade time and speed only.
    MotionBlur(const MotionBlur& other);
    MotionBlur& operator=(const MotionBlur&) = delete;
    ~MotionBlur() override;

    // "Fade Time", through set_fade_time; absent: the default, silently.
    void load(const rapidjson::Value& value) override;
    void save(rapidjson::Value& value, rapidjson::Document::AllocatorType& allocator) override;
    void link() override;
    void init() override;
    // Takes the copy over from the BufferDraw; rebuilds framebuffers the window outgrew while disabled.
    void on_enable() override;
    void on_disable() override;
    void update() override;
    int get_post_draw_order() const override { return 100; }
    // The composite; nothing while the fade time is 0 or below.
    void post_draw() override;

    // Stops any decrease. 0 or below ends the trail (cleared) and hands the drawing back to the BufferDraw;
    // the value is kept as given, so a file saves back unchanged. A value that is not finite is refused.
    void set_fade_time(float seconds);
    float get_fade_time() const { return m_fadeTime; }
    // The trail fades out completely in `seconds` of game time; 0 or below ends it at once.
    void decrease_fade_time_over_time(float seconds);
    void decrease_fade_time_over_time_with_speed(float speed) { m_fadeSpeed = speed; }
    float get_fade_speed() const { return m_fadeSpeed; }
    int get_resize_bufs() const { return m_resizeBufs; }
    Framebuffer& get_previous() { return *m_previous; }
    Framebuffer& get_current() { return *m_current; }
    // The alpha one composite takes off the trail: scaled frame time / fade time.
    float get_fade_step() const;

    // Binds the Lua usertype "MotionBlur" (its binder is in the Lua binder list).
    static void register_types(glue::State& lua);

private:
    BufferDraw* _buffer_draw() const { return m_bufferDraw.lock().get(); }
    void _set_draw_direct(bool drawDirect) const;
    void _on_resize(glm::ivec2 size);
    void _stop_listening();
    void _rebuild_current();
    void _clear_previous();
    void _aim_screen_transform();

    std::weak_ptr<BufferDraw> m_bufferDraw;
    std::unique_ptr<Framebuffer> m_previous = std::make_unique<Framebuffer>();   // last frame's result
    std::unique_ptr<Framebuffer> m_current = std::make_unique<Framebuffer>();    // this frame's result
    float m_fadeTime = 1.0f;    // seconds; 0 or below: off
    Transform m_screenTransform;   // a quad over the whole view at the object's depth
    float m_fadeSpeed = 0.0f;   // fade time lost per second of game time
    int m_resizeBufs = 0;       // framebuffers still to rebuild after a resize
    int m_resizeWidth = 0;
    int m_resizeHeight = 0;
    int m_resizeListener = -1;   // -1: not listening
};
