// BufferDraw and MotionBlur drawn by the real engine and read back: the capture alone changes nothing, the
// trail of a moved object fades by the fade step each frame and is gone after its fade time, and a window
// resize rebuilds every buffer.
#include "GLTestContext.h"

#include "Core/Log.h"
#include "Core/Object.h"
#include "Core/Transform.h"
#include "Graphics/BufferDraw.h"
#include "Graphics/MotionBlur.h"
#include "Graphics/Sprite.h"

#include <algorithm>
#include <memory>
#include <string>

namespace {

using gl_test::read_pixel;

constexpr glm::ivec3 BACKGROUND(238, 177, 120);
constexpr glm::ivec3 SQUARE(51, 102, 204);

class MotionBlurGLTest : public gl_test::GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        // Only this test's squares: a level an earlier test loaded may still stand in the game space.
        Engine::get_instance().m_gameSpace.get_object_mgr()->clear();
        Engine::get_instance().m_gameSpace.m_dt = 1.0f / 60.0f;
    }
    void TearDown() override {
        Engine::get_instance().m_gameSpace.get_object_mgr()->clear();
        Engine::get_instance().m_gameSpace.m_dt = 0.0f;
        GLTest::TearDown();
    }

    // A 10-unit (120-pixel) colour-only square at x world units, with a BufferDraw and a MotionBlur when asked.
    static Object& add_square(float x, bool bufferDraw, bool motionBlur) {
        auto object = std::make_shared<Object>("Square");
        object->add_component<Transform>(glm::vec3(x, 0.0f, 0.0f), glm::vec2(10.0f));
        auto sprite = object->add_component<Sprite>(glm::vec4(glm::vec3(SQUARE) / 255.0f, 1.0f));
        sprite->set_use_color(true);
        sprite->set_use_texture(false);
        if (bufferDraw) {
            object->add_component<BufferDraw>();
        }
        if (motionBlur) {
            object->add_component<MotionBlur>();
        }
        Engine::get_instance().m_gameSpace.get_object_mgr()->add_object(true, object);
        return *object;
    }

    // One frame of the game space alone into the main target (the post effects play no part here).
    static glm::ivec3 pixel(int x, int y) {
        Graphics& graphics = Graphics::get_instance();
        graphics.get_main_framebuffer().bind();
        const glm::vec3& background = graphics.get_background_color();
        glClearColor(background.r, background.g, background.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        Camera::set_current(0);
        Engine::get_instance().m_gameSpace.draw();
        glBindFramebuffer(GL_READ_FRAMEBUFFER, Graphics::get_instance().get_main_framebuffer().get_id());
        return read_pixel(x, y);
    }
};

int difference(glm::ivec3 a, glm::ivec3 b) {
    const glm::ivec3 d = glm::abs(a - b);
    return std::max({d.r, d.g, d.b});
}

// Alpha (0..255) of a window pixel of a framebuffer's texture (origin bottom-left in the texture).
int alpha_at(const Framebuffer& framebuffer, int x, int y) {
    const Texture* texture = framebuffer.get_texture();
    unsigned char rgba[4] = {};
    glGetTextureSubImage(texture->get_id(), 0, x, texture->get_height() - 1 - y, 0, 1, 1, 1, GL_RGBA,
                         GL_UNSIGNED_BYTE, sizeof rgba, rgba);
    return rgba[3];
}

TEST_F(MotionBlurGLTest, CaptureAloneLooksTheSameAndWithoutItsCopyShowsNothing) {
    Object& captured = add_square(-30.0f, true, false);
    add_square(30.0f, false, false);
    EXPECT_LE(difference(pixel(960 - 360, 540), SQUARE), 1);
    EXPECT_LE(difference(pixel(960 + 360, 540), SQUARE), 1);
    EXPECT_LE(difference(pixel(960 - 360 - 61, 540), BACKGROUND), 1);
    captured.get_component<BufferDraw>()->set_draw_direct(false);
    EXPECT_LE(difference(pixel(960 - 360, 540), BACKGROUND), 1);
}

TEST_F(MotionBlurGLTest, TrailOfAMovedObjectFadesByTheStepAndIsGoneAfterTheFadeTime) {
    Object& square = add_square(-30.0f, true, true);
    MotionBlur& blur = *square.get_component<MotionBlur>();
    EXPECT_LE(difference(pixel(960 - 360, 540), SQUARE), 1);
    square.get_component<Transform>()->set_position({30.0f, 0.0f, 0.0f});
    // Fade 1 at 60 frames a second: 255 / 60 = 4.25 of the old pixels' alpha a frame (stored in whole 1/255s,
    // so 4 a frame and gone after 64 frames).
    int alpha = 255;
    for (int frame = 1; frame <= 30; ++frame) {
        pixel(0, 0);
        const int now = alpha_at(blur.get_previous(), 960 - 360, 540);
        EXPECT_NEAR(alpha - now, 4.25f, 2.0f) << "frame " << frame;
        alpha = now;
    }
    EXPECT_NE(difference(pixel(960 - 360, 540), BACKGROUND), 0);   // still a trail
    for (int frame = 32; frame <= 64; ++frame) {
        pixel(0, 0);
    }
    EXPECT_EQ(alpha_at(blur.get_previous(), 960 - 360, 540), 0);
    EXPECT_LE(difference(pixel(960 - 360, 540), BACKGROUND), 1);
    EXPECT_LE(difference(pixel(960 + 360, 540), SQUARE), 1);
}

TEST_F(MotionBlurGLTest, ResizeRebuildsEveryBufferAndTheObjectStaysVisible) {
    add_square(0.0f, true, true);
    add_square(-30.0f, true, false);
    Window& window = Window::get_instance();
    window._on_framebuffer_size(1280, 720);
    size_t bufferDraws = 0;
    for (const std::string& line : log().lines(LOG_LEVEL_INFO)) {
        bufferDraws += line.find("Resized BufferDraw buffer to (1280, 720)") != std::string::npos;
    }
    EXPECT_EQ(bufferDraws, 1u);   // repeated lines are counted, not stored twice
    EXPECT_LE(difference(pixel(640, 360), SQUARE), 1);
    EXPECT_TRUE(log().contains("Resize MotionBlur buffer to (1280, 720)"));
    EXPECT_TRUE(log().contains("m_resizeBufs = 1"));
    EXPECT_LE(difference(pixel(640, 360), SQUARE), 1);
    EXPECT_TRUE(log().contains("m_resizeBufs = 0"));
    window._on_framebuffer_size(1920, 1080);
    pixel(0, 0);
    pixel(0, 0);
}

TEST_F(MotionBlurGLTest, ResizedWhileDisabledLandsOnItsPixelsWhenEnabledAgain) {
    Object& square = add_square(0.0f, true, true);
    const auto enable = [&square](bool enabled) {
        for (const auto& [id, component] : square.get_components()) {
            component->set_enabled(enabled);
        }
    };
    enable(false);
    Window& window = Window::get_instance();
    window._on_framebuffer_size(1280, 720);
    enable(true);
    EXPECT_LE(difference(pixel(640, 360), SQUARE), 1);
    EXPECT_LE(difference(pixel(640 + 62, 360), BACKGROUND), 1);
    window._on_framebuffer_size(1920, 1080);
}

} // namespace
