// The text component without a window: where its text goes, that drawing never writes into its object, its
// JSON form and its copy. Glyphs and pixels are in TextGLTest.
#include "Graphics/SpriteText.h"

#include "Core/ComponentRegistry.h"
#include "Core/Log.h"
#include "Core/Object.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <glm/gtc/constants.hpp>
#include <rapidjson/document.h>

#include <cmath>
#include <memory>

namespace {

// The document is moved out, as rapidjson documents cannot be copied, and it takes the memory of
// its values along. A syntax error is not reported here.
rapidjson::Document parse(const char* json) {
    rapidjson::Document document;
    document.Parse(json);
    return document;
}

// The size of one font pixel at scale 1. As a power of two it is exact in a float.
constexpr float PX = 1.0f / 128.0f;

TEST(SpriteTextTest, TextStartsAtTheBoxCornerWithOneFontPixelA128thOfTheScale) {
    // The parent's values go in; origin, scale and rotation are what the text's transform must
    // hold afterwards, in world units.
    struct PlaceCase {
        const char* name;
        glm::vec3 parentPosition;
        glm::vec2 parentScale;
        float parentRotation;
        glm::vec3 origin;
        glm::vec2 scale;
        float rotation;
    };
    // The corner is the child's world centre less half its world size. Without a parent's
    // influence that is (10 - 2, 5 - 1) = (8, 4). With the parent at (1, 1) scaled (2, 3), the
    // centre is (21, 16) and the size (8, 6), which gives (17, 13).
    const float quarter = glm::half_pi<float>();
    // The child stands at (10, 5, 0) scaled (4, 2) in its parent.
    const PlaceCase cases[] = {
        {"no parent turn or scale", {0, 0, 0}, {1, 1}, 0.0f, {8, 4, 0}, {4 * PX, 2 * PX}, 0.0f},
        // Turned a quarter: the child's world centre is (-5, 10); the corner is taken along the world axes.
        {"parent turned a quarter", {0, 0, 0}, {1, 1}, quarter, {-7, 9, 0}, {4 * PX, 2 * PX}, quarter},
        // Squashed to 0 in x: the child sits on the parent's line, its text has no width and no NaN.
        {"parent squashed to 0", {3, 0, 0}, {0, 1}, 0.0f, {3, 4, 0}, {0, 2 * PX}, 0.0f},
        {"parent scaled and moved", {1, 1, 2}, {2, 3}, 0.0f, {17, 13, 2}, {8 * PX, 6 * PX}, 0.0f},
    };
    for (const PlaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto parent = std::make_shared<Transform>(c.parentPosition, c.parentScale, c.parentRotation);
        Transform owner({10, 5, 0}, {4, 2});
        // With false the child's numbers stay as they are and count as local to the parent, which
        // the expected values rely on.
        owner.set_parent(parent, false);
        Transform text;
        SpriteText::place_text(owner, text);
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(text.get_position()[axis], c.origin[axis], 1e-5f) << "axis " << axis;
        }
        // A closer tolerance than for positions, because these values are small: 2 / 128 is about
        // 0.016.
        EXPECT_NEAR(text.get_scale().x, c.scale.x, 1e-7f);
        EXPECT_NEAR(text.get_scale().y, c.scale.y, 1e-7f);
        EXPECT_NEAR(text.get_rotation(), c.rotation, 1e-7f);
        // The result is already in world space; a parent would be applied a second time.
        EXPECT_EQ(text.get_parent(), nullptr);
        const glm::mat4& matrix = text.get_matrix();
        // Walks the matrix by column (i / 4) and row (i % 4). The parent squashed to 0 is the row
        // where a division by the scale would show up as infinity or NaN.
        for (int i = 0; i < 16; ++i) {
            EXPECT_TRUE(std::isfinite(matrix[i / 4][i % 4]));
        }
        owner.set_parent({}, false);
    }
}

TEST(SpriteTextTest, JsonReadsWhatIsThereAndWarnsOfWhatIsWrong) {
    struct JsonCase {
        const char* name;
        const char* json;
        glm::vec3 color;
        const char* fontName;
        const char* text;
        const char* warnedKey;   // null: silent
    };
    // Every row starts from colour (0.1, 0.2, 0.3), font "Old" and text "Was".
    const JsonCase cases[] = {
        {"all keys", R"({"Font Color": [0.5, 0.25, 1], "Font Name": "DejaVuSans", "Text": "Hi"})",
         {0.5f, 0.25f, 1.0f}, "DejaVuSans", "Hi", nullptr},
        {"unquantised colour", R"({"Font Color": [0.3333333, 0.001, 0.999]})", {0.3333333f, 0.001f, 0.999f}, "Old",
         "Was", nullptr},
        {"a fourth number is ignored", R"({"Font Color": [1, 0, 0, 0.5]})", {1, 0, 0}, "Old", "Was", nullptr},
        {"missing keys", R"({})", {0.1f, 0.2f, 0.3f}, "Old", "Was", nullptr},
        {"empty strings", R"({"Font Name": "", "Text": ""})", {0.1f, 0.2f, 0.3f}, "", "", nullptr},
        {"two numbers", R"({"Font Color": [1, 0], "Text": "Kept"})", {0.1f, 0.2f, 0.3f}, "Old", "Kept", "Font Color"},
        {"a word in the colour", R"({"Font Color": [1, "0", 0]})", {0.1f, 0.2f, 0.3f}, "Old", "Was", "Font Color"},
        {"colour as a string", R"({"Font Color": "red"})", {0.1f, 0.2f, 0.3f}, "Old", "Was", "Font Color"},
        {"number as font name", R"({"Font Name": 3})", {0.1f, 0.2f, 0.3f}, "Old", "Was", "Font Name"},
        {"null text", R"({"Text": null})", {0.1f, 0.2f, 0.3f}, "Old", "Was", "Text"},
    };
    for (const JsonCase& c : cases) {
        SCOPED_TRACE(c.name);
        // One log for each row, so the warnings counted are those of a single load.
        LogCapture log;
        auto object = std::make_shared<Object>("Caption");
        object->add_component<Transform>();
        SpriteText& text = *object->add_component<SpriteText>();
        // None of the three is what a new component holds, so a value left alone can be told from
        // one reset to its default.
        text.set_color({0.1f, 0.2f, 0.3f});
        text.set_font_name("Old");
        text.set_text("Was");
        text.load(parse(c.json));
        // Compared exactly. A faulty colour is refused as a whole: [1, "0", 0] must not leave its
        // valid 1 behind in the red channel.
        EXPECT_EQ(text.get_color(), c.color);
        EXPECT_EQ(text.get_font_name(), c.fontName);
        // The row with two numbers also has a good "Text", which must still be read after the
        // colour before it was refused.
        EXPECT_EQ(text.get_text(), c.text);
        if (c.warnedKey) {
            EXPECT_EQ(log.count(LOG_LEVEL_WARNING), 1u);
            EXPECT_TRUE(log.contains(std::string("Invalid/No value for '") + c.warnedKey +
                                     "' on object: 'Caption'"));
        } else {
            EXPECT_EQ(log.count(LOG_LEVEL_WARNING), 0u);
        }
    }
}

TEST(SpriteTextTest, SaveWritesColourFontAndTextInOrderAndReadsBackTheSame) {
    SpriteText text;
    // A third has no exact binary form, so rounding to steps on the way through JSON would show in
    // it, while 0.5 and 0.25 could slip through.
    text.set_color({0.5f, 0.25f, 1.0f / 3.0f});
    text.set_font_name("DejaVuSans");
    text.set_text("Score: 10");
    rapidjson::Document document;
    text.save(document, document.GetAllocator());
    ASSERT_TRUE(document.IsObject());
    const char* const order[] = {"Font Color", "Font Name", "Text"};
    // Checked before the loop, because order has three entries and a fourth key would read past
    // its end.
    ASSERT_EQ(document.MemberCount(), 3u);
    int i = 0;
    for (auto it = document.MemberBegin(); it != document.MemberEnd(); ++it, ++i) {
        EXPECT_STREQ(it->name.GetString(), order[i]);
    }
    EXPECT_EQ(document["Font Color"].Size(), 3u);
    EXPECT_EQ(document["Font Color"][0].GetDouble(), 0.5);

    // Starts from a new component, so the values compared can only have come from the document.
    SpriteText read;
    read.load(document);
    EXPECT_EQ(read.get_color(), text.get_color());   // bit for bit, no quantising
    EXPECT_EQ(read.get_font_name(), "DejaVuSans");
    EXPECT_EQ(read.get_text(), "Score: 10");
}

TEST(SpriteTextTest, PrototypeShowsNothingAndACloneCopiesEveryField) {
    // Comes from the registry by its saved name and belongs to no object. The cast below checks
    // that the name leads to the right type.
    const std::shared_ptr<Component> prototype = create_component("SpriteText");
    auto* text = dynamic_cast<SpriteText*>(prototype.get());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->get_font_name(), "");
    EXPECT_EQ(text->get_text(), "");
    EXPECT_EQ(text->get_color(), glm::vec3(0.0f));
    // No font has been asked for, so there is none, rather than some default.
    EXPECT_EQ(text->get_font(), nullptr);

    text->set_color({0.5f, 0.25f, 1.0f});
    text->set_text("Copy me");
    text->set_font_name("DejaVuSans");
    const std::shared_ptr<Component> copy = text->clone_shared();
    // A cast to a reference throws when the type is wrong, so a clone of another type fails the
    // test here.
    const auto& clone = dynamic_cast<const SpriteText&>(*copy);
    EXPECT_EQ(clone.get_color(), glm::vec3(0.5f, 0.25f, 1.0f));
    EXPECT_EQ(clone.get_text(), "Copy me");
    EXPECT_EQ(clone.get_font_name(), "DejaVuSans");
    std::vector<std::string> needs;
    clone.get_dependency_names(needs);
    // The text is placed by its owner's Transform, so the clone must name that as its one
    // dependency.
    EXPECT_EQ(needs, std::vector<std::string>{"Transform"});
}

TEST(SpriteTextTest, OwnerWithoutTransformDrawsNothing) {
    // Only a hand-made file gets here: the text has no box to be written in.
    LogCapture log;
    auto object = std::make_shared<Object>("Loose");
    // Loading does not add the Transform that SpriteText names as a dependency; the check below
    // makes sure the object really is without one.
    object->load(parse(R"({"Name": "Loose", "SpriteText": {"Font Name": "NoFontNeededHere", "Text": "x"}})"));
    ASSERT_FALSE(object->has_component<Transform>());
    SpriteText* text = object->get_component<SpriteText>();
    ASSERT_NE(text, nullptr);
    // Has to return without touching the Transform that is not there.
    text->draw();
    // Errors are not ruled out altogether: the font named above does not exist, and a message
    // about it may appear. An empty list passes as well.
    for (const std::string& line : log.lines(LOG_LEVEL_ERROR)) {
        EXPECT_NE(line.find("Failed to load font"), std::string::npos) << "only the missing font is an error: " << line;
    }
}

} // namespace
