// Text under a real context: a font's glyphs and metrics, the text component's font cache, and what draw_text
// puts on the screen (read back), with fonts copied into a working directory of the test's own.
#include "GLTestContext.h"

#include "Core/LevelMgr.h"
#include "Core/Log.h"
#include "Core/Object.h"
#include "Core/Transform.h"
#include "Graphics/Font.h"
#include "Graphics/SpriteText.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

namespace fs = std::filesystem;

const char* const DEJAVU = "Assets/UI/Fonts/DejaVuSans.ttf";

bool is_red(const unsigned char* rgba) { return rgba[0] > 150 && rgba[1] < 80 && rgba[2] < 80; }

// How many times a line holding `text` arrived, repeats included.
int arrivals(const LogCapture& log, const std::string& text) {
    int count = 0;
    for (const ConsoleMessage& message : log.console()->get_messages()) {
        if (message.m_text.find(text) != std::string::npos) {
            count += 1 + message.m_repeatCount;
        }
    }
    return count;
}

// A text object in no space, drawn by hand.
struct TextOwner {
    explicit TextOwner(const std::string& font, const std::string& text = "Hi") {
        object->add_component<Transform>(glm::vec3(0.0f), glm::vec2(8.0f));
        spriteText = object->add_component<SpriteText>().get();
        spriteText->set_font_name(font);
        spriteText->set_text(text);
        spriteText->set_color({1.0f, 0.0f, 0.0f});
    }
    std::shared_ptr<Object> object = std::make_shared<Object>("Text");
    SpriteText* spriteText = nullptr;
};

// The tests run in a folder of their own holding DejaVu Sans under its own name and as "Shared", which no
// other test loads.
class TextGLTest : public gl_test::TargetGLTest {
protected:
    void SetUp() override {
        TargetGLTest::SetUp();
        const fs::path fonts = m_work.path() / "Assets/UI/Fonts";
        fs::create_directories(fonts);
        fs::copy_file(DEJAVU, fonts / "DejaVuSans.ttf");
        fs::copy_file(DEJAVU, fonts / "Shared.ttf");
        m_repository = fs::current_path();
        fs::current_path(m_work.path());
    }
    void TearDown() override {
        fs::current_path(m_repository);
        TargetGLTest::TearDown();
    }

    // Red pixels of a framebuffer (by default the test's target) inside and outside a pixel box (top-left
    // origin, edges included).
    std::pair<int, int> red_inside_outside(glm::ivec2 topLeft, glm::ivec2 bottomRight, GLuint framebuffer = 0) {
        const int width = Window::get_instance().get_width();
        const int height = Window::get_instance().get_height();
        std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 4);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer ? framebuffer : m_target.get_id());
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        int inside = 0;
        int outside = 0;
        for (int row = 0; row < height; ++row) {
            const int y = height - 1 - row;
            for (int x = 0; x < width; ++x) {
                if (!is_red(&pixels[(static_cast<size_t>(row) * width + x) * 4])) {
                    continue;
                }
                const bool in = x >= topLeft.x && x <= bottomRight.x && y >= topLeft.y && y <= bottomRight.y;
                (in ? inside : outside) += 1;
            }
        }
        return {inside, outside};
    }

    TempFolder m_work;
    fs::path m_repository;
};

TEST_F(TextGLTest, GlyphsAndTheirMetrics) {
    Font font;
    font.load("DejaVuSans");
    EXPECT_EQ(font.get_name(), "DejaVuSans");
    EXPECT_EQ(font.get_characters().size(), 128u);
    const Character& space = font.get_character(' ');
    EXPECT_EQ(space.m_size, glm::ivec2(0, 0));
    EXPECT_GT(space.m_advance, 0u);
    const Character& a = font.get_character('A');
    EXPECT_TRUE(glIsTexture(a.m_texture));
    EXPECT_GT(a.m_size.x, 0);
    EXPECT_GT(a.m_size.y, 60);    // a capital is most of the 128-pixel height
    EXPECT_LT(a.m_size.y, 128);
    GLint width = 0;
    glGetTextureLevelParameteriv(a.m_texture, 0, GL_TEXTURE_WIDTH, &width);
    EXPECT_EQ(width, a.m_size.x);
    for (const int code : {128, 200, 255}) {
        SCOPED_TRACE(code);
        const Character& none = font.get_character(static_cast<char>(code));
        EXPECT_EQ(none.m_texture, 0u);
        EXPECT_EQ(none.m_advance, 0u);
    }
    GLint bytes = 0;
    glGetNamedBufferParameteriv(font.get_vertex_buffer(), GL_BUFFER_SIZE, &bytes);
    EXPECT_EQ(bytes, 96);
    EXPECT_TRUE(glIsVertexArray(font.get_vertex_array()));

    const GLuint texture = a.m_texture;
    const GLuint vertexArray = font.get_vertex_array();
    font.release();
    EXPECT_FALSE(glIsTexture(texture));
    EXPECT_FALSE(glIsVertexArray(vertexArray));
    EXPECT_EQ(log().count(LOG_LEVEL_INFO), 0u);
}

TEST_F(TextGLTest, MissingFontLoadsNothingAndDrawsNothing) {
    Font font;
    font.load("NoSuchFont");
    EXPECT_TRUE(log().contains("Failed to load font"));
    EXPECT_TRUE(font.get_characters().empty());
    EXPECT_EQ(font.get_vertex_array(), 0u);

    TextOwner owner("NoSuchFontEither");
    owner.spriteText->draw();
    Graphics::get_instance().draw_text(font, "Hello", nullptr, {1, 0, 0});
    EXPECT_EQ(red_inside_outside({0, 0}, {-1, -1}).second, 0);
    // GLTest fails the test on any GL error raised meanwhile.
}

TEST_F(TextGLTest, CacheSharesOneFontPerNameAndKeepsFailures) {
    TextOwner first("Shared");
    TextOwner second("Shared");
    const int opened = Font::get_open_count();
    for (int frame = 0; frame < 10; ++frame) {
        first.spriteText->draw();
        second.spriteText->draw();
    }
    EXPECT_EQ(Font::get_open_count(), opened + 1);
    ASSERT_NE(first.spriteText->get_font(), nullptr);
    EXPECT_EQ(first.spriteText->get_font(), second.spriteText->get_font());
    EXPECT_EQ(first.spriteText->get_font()->get_name(), "Shared");

    // The name changes at the next draw, and an empty one leaves no font at all.
    first.spriteText->set_font_name("DejaVuSans");
    EXPECT_EQ(first.spriteText->get_font(), second.spriteText->get_font());
    first.spriteText->draw();
    EXPECT_NE(first.spriteText->get_font(), second.spriteText->get_font());
    first.spriteText->set_font_name("");
    first.spriteText->draw();
    EXPECT_EQ(first.spriteText->get_font(), nullptr);

    TextOwner failing("CacheMissingFont");
    for (int frame = 0; frame < 30; ++frame) {
        failing.spriteText->draw();
    }
    EXPECT_EQ(arrivals(log(), "Failed to load font"), 1);
    EXPECT_NE(failing.spriteText->get_font(), nullptr);   // kept in the cache as it failed
}

// Camera 1 in 1920x1080: 12 pixels a unit, origin at the centre. A text at the origin scaled 8 starts at the
// box's lower-left corner (-4, -4), pixel (912, 588); a font pixel is 8/128 of a unit, 0.75 screen pixels.
TEST_F(TextGLTest, EmptyTextDrawsNothingAndASpaceOnlyAdvances) {
    TextOwner owner("DejaVuSans", "");
    owner.spriteText->draw();
    EXPECT_EQ(red_inside_outside({0, 0}, {-1, -1}).second, 0);
    owner.spriteText->set_text("   ");
    owner.spriteText->draw();
    EXPECT_EQ(red_inside_outside({0, 0}, {-1, -1}).second, 0);

    // "l" and " l": the stem moves right by the space's advance, in whole font pixels.
    const Font& font = *owner.spriteText->get_font();
    const auto stem_left = [&](const char* text) {
        glClear(GL_COLOR_BUFFER_BIT);
        owner.spriteText->set_text(text);
        owner.spriteText->draw();
        for (int x = 900; x < 1100; ++x) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, m_target.get_id());
            unsigned char rgba[4] = {};
            glReadPixels(x, 1080 - 1 - 560, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
            if (is_red(rgba)) {
                return x;
            }
        }
        return -1;
    };
    const int alone = stem_left("l");
    const int spaced = stem_left(" l");
    ASSERT_GT(alone, 0);
    const float advance = static_cast<float>(font.get_character(' ').m_advance / 64) * 0.75f;
    EXPECT_NEAR(static_cast<float>(spaced - alone), advance, 1.5f);
}

TEST_F(TextGLTest, DrawingLeavesTheOwnersTransformUntouched) {
    TextOwner owner("DejaVuSans", "Steady");
    auto parent = std::make_shared<Object>("Parent");
    const std::shared_ptr<Transform> parentTransform =
        parent->add_component<Transform>(glm::vec3(3.0f, -2.0f, 0.0f), glm::vec2(1.5f, 0.5f), 0.7f);
    Transform& transform = *owner.object->get_component<Transform>();
    transform.set_parent(parentTransform, false);
    transform.set_position({10.0f, 5.0f, 0.0f});
    transform.set_scale({4.0f, 2.0f});
    const glm::vec3 position = transform.get_position();
    const glm::vec2 scale = transform.get_scale();
    const glm::mat4 world = transform.get_matrix();
    for (int frame = 0; frame < 1000; ++frame) {
        owner.spriteText->draw();
    }
    EXPECT_EQ(std::memcmp(&position, &transform.get_position(), sizeof position), 0);
    EXPECT_EQ(std::memcmp(&scale, &transform.get_scale(), sizeof scale), 0);
    EXPECT_EQ(std::memcmp(&world, &transform.get_matrix(), sizeof world), 0);
    transform.set_parent({}, false);
}

// The fixture level writes "Hello" in red at the origin, scaled 8: camera 0 shows 12 pixels a unit at depth 0,
// so the same placement as above.
TEST_F(TextGLTest, LevelTextIsRedInsideItsBoxAndNowhereElse) {
    fs::current_path(m_repository);
    Engine& engine = Engine::get_instance();
    LevelMgr::set_data_folder("tests/Graphics/fixtures");
    engine.m_gameSpace.get_level_mgr()->load(true, "TextFixture");
    gl_test::run_until_loaded(engine);
    LevelMgr::set_data_folder("Data");
    ASSERT_EQ(engine.m_gameSpace.get_level_mgr()->get_current_level(), "TextFixture");

    // The text's extent from the glyphs' own metrics, in font pixels from the corner.
    const SpriteText* text =
        engine.m_gameSpace.get_object_mgr()->get_objects().front()->get_component<SpriteText>();
    ASSERT_NE(text->get_font(), nullptr);
    const Font& font = *text->get_font();
    float pen = 0.0f;
    glm::vec2 low(1e9f);
    glm::vec2 high(-1e9f);
    for (const char c : std::string("Hello")) {
        const Character& glyph = font.get_character(c);
        const float x0 = pen + static_cast<float>(glyph.m_bearing.x);
        low = glm::min(low, glm::vec2(x0, static_cast<float>(glyph.m_bearing.y - glyph.m_size.y)));
        high = glm::max(high, glm::vec2(x0 + static_cast<float>(glyph.m_size.x), static_cast<float>(glyph.m_bearing.y)));
        pen += static_cast<float>(glyph.m_advance / 64);
    }
    const glm::ivec2 topLeft(912 + static_cast<int>(low.x * 0.75f) - 2, 588 - static_cast<int>(high.y * 0.75f) - 2);
    const glm::ivec2 bottomRight(912 + static_cast<int>(high.x * 0.75f) + 2, 588 - static_cast<int>(low.y * 0.75f) + 2);

    const auto [inside, outside] =
        red_inside_outside(topLeft, bottomRight, Graphics::get_instance().get_main_framebuffer().get_id());
    EXPECT_GT(inside, 2000);
    EXPECT_EQ(outside, 0);
    engine.m_gameSpace.get_object_mgr()->clear();
}

} // namespace
