// Whole pictures of the drawing paths that carry most of a frame, compared pixel by pixel with pictures kept
// in tests/Graphics/fixtures/pictures/: glow lights over a scene (overlapping, coloured, one darkening, one
// half outside, a particle emitter's), sprites, texts and particles that share or alternate textures and
// overlap, and skeletons among sprites, so the order of drawing shows. Each picture is the 640 x 360 pixels around the window's centre of
// the main target after a whole Engine::draw. Every channel must be within one level of the kept picture: the
// glow adds its lights in another order, and glyphs are sampled from an atlas at coordinates that differ in
// the last bits. QM_WRITE_PICTURES=1 writes the pictures instead, for a change meant to alter them.
#include "GLTestContext.h"

#include "Core/Object.h"
#include "Core/Transform.h"
#include "Core/Utils.h"
#include "Graphics/Glow.h"
#include "Graphics/ParticleEmitter.h"
#include "Graphics/Skeleton.h"
#include "Graphics/Sprite.h"
#include "Graphics/SpriteText.h"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int WIDTH = 640;
constexpr int HEIGHT = 360;

struct Picture {
    std::vector<unsigned char> rgba;   // rows from the top
};

// The crop of the main target, rows from the top.
Picture read_picture() {
    const Window& window = Window::get_instance();
    const int x0 = (window.get_width() - WIDTH) / 2;
    const int y0 = (window.get_height() - HEIGHT) / 2;
    Picture picture;
    picture.rgba.resize(static_cast<size_t>(WIDTH * HEIGHT * 4));
    std::vector<unsigned char> bottomUp(picture.rgba.size());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, Graphics::get_instance().get_main_framebuffer().get_id());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x0, y0, WIDTH, HEIGHT, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    const size_t row = WIDTH * 4;
    for (int y = 0; y < HEIGHT; ++y) {
        std::copy_n(bottomUp.begin() + static_cast<std::ptrdiff_t>(row * static_cast<size_t>(HEIGHT - 1 - y)), row,
                    picture.rgba.begin() + static_cast<std::ptrdiff_t>(row * static_cast<size_t>(y)));
    }
    return picture;
}

std::string picture_path(const std::string& name) { return "tests/Graphics/fixtures/pictures/" + name + ".png"; }

// Compares with the kept picture (or writes it); every channel of every pixel within `tolerance` levels.
void expect_picture(const std::string& name, int tolerance) {
    const Picture actual = read_picture();
    const std::string path = picture_path(name);
    if (std::getenv("QM_WRITE_PICTURES")) {
        ASSERT_NE(stbi_write_png(path.c_str(), WIDTH, HEIGHT, 4, actual.rgba.data(), WIDTH * 4), 0) << path;
        return;
    }
    int width = 0;
    int height = 0;
    int channels = 0;
    stbi_set_flip_vertically_on_load(0);
    unsigned char* kept = stbi_load(path.c_str(), &width, &height, &channels, 4);
    ASSERT_NE(kept, nullptr) << path;
    ASSERT_EQ(width, WIDTH);
    ASSERT_EQ(height, HEIGHT);
    int worst = 0;
    int beyond = 0;
    int firstX = -1;
    int firstY = -1;
    for (int i = 0; i < WIDTH * HEIGHT; ++i) {
        for (int c = 0; c < 3; ++c) {
            const auto at = static_cast<size_t>(i * 4 + c);
            const int difference = std::abs(static_cast<int>(actual.rgba[at]) - static_cast<int>(kept[at]));
            worst = std::max(worst, difference);
            if (difference > tolerance) {
                if (beyond++ == 0) {
                    firstX = i % WIDTH;
                    firstY = i / WIDTH;
                }
            }
        }
    }
    stbi_image_free(kept);
    EXPECT_EQ(beyond, 0) << name << ": " << beyond << " channels differ by more than " << tolerance
                         << " (worst " << worst << "), the first at (" << firstX << ", " << firstY
                         << ") of the crop";
}

class PicturesGLTest : public gl_test::GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        g_randomEngine.seed(5);
        Engine::get_instance().m_gameSpace.m_dt = 1.0f / 60.0f;
    }
    void TearDown() override {
        Engine::get_instance().m_gameSpace.get_object_mgr()->clear();
        GLTest::TearDown();
    }

    // An object that joins the game space, in the order made, with place_all.
    Object& add(const std::string& name, glm::vec3 position, glm::vec2 scale, float rotation = 0.0f) {
        auto object = std::make_shared<Object>(name);
        object->add_component<Transform>(position, scale, rotation);
        m_pending.push_back(object);
        return *object;
    }
    void place_all() {
        for (const std::shared_ptr<Object>& object : m_pending) {
            Engine::get_instance().m_gameSpace.get_object_mgr()->add_object(true, object);
        }
        m_pending.clear();
    }

    static Sprite& add_sprite(Object& object, const std::string& texture, glm::vec4 color, bool useColor) {
        Sprite& sprite = *object.add_component<Sprite>(color);
        if (!texture.empty()) {
            sprite.set_texture(texture);
        }
        sprite.set_use_color(useColor);
        return sprite;
    }

    static ParticleEmitter& add_emitter(Object& object, const std::string& texture, bool useTexture, bool useColor) {
        ParticleEmitter& emitter = *object.add_component<ParticleEmitter>();
        if (!texture.empty()) {
            emitter.set_texture(texture);
        }
        emitter.set_use_texture(useTexture);
        emitter.set_use_color(useColor);
        emitter.set_rate(0.0f);
        emitter.m_emitDirectionVariance = 180.0f;
        emitter.m_particleSpeed = 8.0f;
        emitter.m_particleSpeedVariance = 4.0f;
        emitter.m_particleScale = glm::vec2(1.5f);
        emitter.m_particleScaleVariance = glm::vec2(0.5f);
        emitter.m_rotationSpeed = 90.0f;
        emitter.m_rotationSpeedVariance = 90.0f;
        emitter.m_lifetime = 100.0f;
        emitter.m_fadeOutDuration = 99.5f;
        return emitter;
    }

    // Every emitter of the game space moves for `frames` updates.
    static void run_particles(int frames) {
        for (int frame = 0; frame < frames; ++frame) {
            for (const auto& object : Engine::get_instance().m_gameSpace.get_object_mgr()->get_objects()) {
                if (ParticleEmitter* emitter = object->get_component<ParticleEmitter>()) {
                    emitter->update();
                }
            }
        }
    }

    std::vector<std::shared_ptr<Object>> m_pending;
};

TEST_F(PicturesGLTest, GlowLightsOverAScene) {
    Object& floor = add("Floor", {0.0f, -8.0f, 0.0f}, {50.0f, 6.0f});
    add_sprite(floor, "", {0.2f, 0.5f, 0.3f, 1.0f}, true).set_use_texture(false);
    Object& crate = add("Crate", {-10.0f, 2.0f, 0.0f}, {8.0f, 8.0f}, 0.3f);
    add_sprite(crate, "Assets/Textures/Crate.png", glm::vec4(1.0f), false);
    std::mt19937 random(3);
    std::uniform_real_distribution<float> x(-30.0f, 30.0f);
    std::uniform_real_distribution<float> y(-17.0f, 17.0f);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (int i = 0; i < 60; ++i) {
        Object& lamp = add("Lamp", {x(random), y(random), 0.0f}, glm::vec2(1.0f + 5.0f * unit(random)));
        Glow& glow = *lamp.add_component<Glow>();
        glow.set_color({unit(random), unit(random), unit(random), 0.2f + 0.6f * unit(random)});
        glow.set_radius(0.5f + 1.5f * unit(random));
        glow.set_offset({unit(random) - 0.5f, unit(random) - 0.5f});
    }
    // One light that darkens, one large over most of the crop, one whose centre lies outside the window.
    add("Shade", {8.0f, 4.0f, 0.0f}, glm::vec2(10.0f)).add_component<Glow>()->set_color({1.0f, 1.0f, 1.0f, -0.4f});
    add("Sun", {0.0f, 0.0f, 0.0f}, glm::vec2(40.0f)).add_component<Glow>()->set_color({0.3f, 0.2f, 0.1f, 0.5f});
    add("Edge", {-84.0f, 0.0f, 0.0f}, glm::vec2(30.0f)).add_component<Glow>()->set_color({0.0f, 0.4f, 1.0f, 1.0f});
    Object& embers = add("Embers", {12.0f, -4.0f, 0.0f}, glm::vec2(1.0f));
    ParticleEmitter& emitter = add_emitter(embers, "Assets/Textures/Spark.png", true, true);
    emitter.set_color({1.0f, 0.6f, 0.2f, 1.0f});
    Glow& emberGlow = *embers.add_component<Glow>();
    emberGlow.set_glow_enabled(false);
    emberGlow.set_particle_glow_enabled(true);
    emberGlow.set_particle_radius(3.0f);
    emberGlow.set_particle_color({1.0f, 0.5f, 0.1f, 0.6f});
    place_all();
    emitter.emit(40, 0.0);
    run_particles(20);
    Engine::get_instance().draw();
    expect_picture("glow", 1);
}

TEST_F(PicturesGLTest, SpritesTextsAndParticlesInTheirOrder) {
    const char* const textures[] = {"", "Assets/Textures/Crate.png", "Assets/Textures/Gem.png"};
    // A chain of overlapping sprites whose textures alternate in runs, some tinted, mirrored or turned.
    for (int i = 0; i < 40; ++i) {
        const float t = static_cast<float>(i);
        Object& object = add("Tile", {-24.0f + 1.2f * t, -10.0f + 0.5f * t, 0.0f}, {3.0f, 3.0f}, 0.1f * t);
        const glm::vec4 color(0.3f + 0.017f * t, 1.0f - 0.02f * t, 0.5f, i % 7 == 0 ? 0.5f : 1.0f);
        Sprite& sprite = add_sprite(object, textures[(i / 3) % 3], color, i % 2 == 0);
        sprite.set_flip_x(i % 5 == 0);
        sprite.set_flip_y(i % 11 == 0);
        if (i % 9 == 4) {
            sprite.set_use_texture(false);
        }
    }
    Object& wall = add("Wall", {10.0f, 8.0f, 0.0f}, {12.0f, 6.0f});
    add_sprite(wall, "Assets/Textures/Looping/Rock.png", glm::vec4(1.0f), false)
        .set_texture_repeat({3, 2});
    for (int i = 0; i < 3; ++i) {
        const float t = static_cast<float>(i);
        Object& label = add("Label", {-12.0f + 4.0f * t, 3.0f + 2.5f * t, 0.0f}, {2.0f, 1.6f}, -0.15f * t);
        SpriteText& text = *label.add_component<SpriteText>();
        text.set_font_name("DejaVuSans");
        text.set_text(i == 1 ? "Glyphs share one call, {yes}!" : "Quillmoor 0123 ~ AVA Wy.");
        text.set_color({0.2f * t, 0.1f, 1.0f - 0.3f * t});
    }
    Object& smoke = add("Smoke", {-14.0f, 6.0f, 0.0f}, glm::vec2(1.0f));
    add_emitter(smoke, "", false, true).set_color({0.1f, 0.1f, 0.4f, 1.0f});
    Object& sparks = add("Sparks", {16.0f, -2.0f, 0.0f}, glm::vec2(1.0f));
    add_emitter(sparks, "Assets/Textures/Spark.png", true, true).set_color({1.0f, 0.8f, 0.3f, 1.0f});
    Object& dust = add("Dust", {0.0f, -6.0f, 0.0f}, glm::vec2(1.0f));
    add_emitter(dust, "Assets/Textures/Dust.png", true, false);
    place_all();
    for (const auto& object : Engine::get_instance().m_gameSpace.get_object_mgr()->get_objects()) {
        if (ParticleEmitter* emitter = object->get_component<ParticleEmitter>()) {
            emitter->emit(60, 0.0);
        }
    }
    run_particles(15);
    Engine::get_instance().draw();
    expect_picture("batched", 1);
}

TEST_F(PicturesGLTest, SkeletonsAndSpritesOverlapInTheirOrder) {
    // Sprouts at different times of "idle", some mirrored, turned or scaled, with crates between them that
    // break their runs on the page.
    for (int i = 0; i < 12; ++i) {
        const float t = static_cast<float>(i);
        Object& plant = add("Sprout", {-20.0f + 3.5f * t, -6.0f + 0.8f * t, 0.0f}, glm::vec2(9.0f + 0.5f * t),
                            0.05f * t);
        Skeleton& skeleton = *plant.add_component<Skeleton>();
        skeleton.set_skeleton_data_name("Sprout");
        skeleton.set_start_animation("idle");
        skeleton.flip_x(i % 3 == 1);
        skeleton.flip_y(i % 5 == 4);
        if (i % 4 == 3) {
            Object& crate = add("Crate", {-18.0f + 3.5f * t, -4.0f + 0.8f * t, 0.0f}, {3.0f, 3.0f}, 0.2f * t);
            add_sprite(crate, "Assets/Textures/Crate.png", glm::vec4(1.0f), false);
        }
    }
    place_all();
    float time = 0.0f;
    for (const auto& object : Engine::get_instance().m_gameSpace.get_object_mgr()->get_objects()) {
        if (Skeleton* skeleton = object->get_component<Skeleton>()) {
            Rig::spAnimationState_update(skeleton->get_state(), time += 0.13f);
            skeleton->update();
        }
    }
    Engine::get_instance().draw();
    expect_picture("skeletons", 1);
}

} // namespace
