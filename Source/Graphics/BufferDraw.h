// BufferDraw: redirects its object's own drawing into a window-sized framebuffer: the pre-draw pass binds and
// clears it, the object's components draw into it, and the post-draw pass restores the previous target and,
// unless told not to, copies the picture onto it. MotionBlur takes the copy over. Owned by its Object; the
// framebuffer is made in init and follows the window's size while the component is enabled.
#pragma once

#include "Core/ComponentTemplates.h"
#include "Graphics/Framebuffer.h"

#include <glm/glm.hpp>

class BufferDraw : public BaseComponent<BufferDraw> {
public:
    BufferDraw() = default;
    // Copies the draw-direct switch only: no framebuffer, no listener.
    BufferDraw(const BufferDraw& other);
    BufferDraw& operator=(const BufferDraw&) = delete;
    ~BufferDraw() override;

    // No keys: an empty object.
    void load(const rapidjson::Value& value) override;
    void save(rapidjson::Value& value, rapidjson::Document::AllocatorType& allocator) override;
    void init() override;
    // Follows window resizes from here on; a framebuffer left at another size while disabled is rebuilt.
    void on_enable() override;
    void on_disable() override;
    int get_pre_draw_order() const override { return 0; }
    void pre_draw() override;
    int get_post_draw_order() const override { return 0; }
    void post_draw() override;

    // (Re)builds the framebuffer at that size, cleared to (0, 0, 0, 0), and says so in an INFO line.
    void create_draw_fb(int width, int height);
    bool get_draw_direct() const { return m_drawDirect; }
    void set_draw_direct(bool drawDirect) { m_drawDirect = drawDirect; }
    Framebuffer& get_framebuffer() { return m_framebuffer; }
    Texture* get_texture() const { return m_framebuffer.get_texture(); }

    // The parameters of every trail and capture target: RGBA bytes, clamped, linearly filtered.
    static TextureParams target_params();
    // Whether `framebuffer` exists at the window's current size.
    static bool fits_window(const Framebuffer& framebuffer);

private:
    void _on_resize(glm::ivec2 size) { create_draw_fb(size.x, size.y); }
    void _stop_listening();

    bool m_drawDirect = true;
    Framebuffer m_framebuffer;   // "BufferDraw Framebuffer"
    int m_resizeListener = -1;   // -1: not listening
};
