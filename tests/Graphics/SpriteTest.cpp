// Sprite values and their JSON form; texture loads and repeat meshes, which need GL, are in SpriteGLTest.
#include "Graphics/Sprite.h"

#include "Core/ComponentRegistry.h"
#include "Core/Log.h"
#include "Graphics/Texture.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <rapidjson/document.h>

namespace {

// Syntax errors are not checked here, so a mistake in a literal shows up only as a failed
// expectation in the test that uses it.
rapidjson::Document parse(const char* json) {
    rapidjson::Document document;
    document.Parse(json);
    return document;
}

TEST(SpriteTest, RegisteredPrototypeIsUntintedAndUnflipped) {
    const std::shared_ptr<Component> component = create_component("Sprite");
    // The cast gives null when the registry returns nothing or another type, so one assertion
    // covers both.
    auto* sprite = dynamic_cast<Sprite*>(component.get());
    ASSERT_NE(sprite, nullptr);
    EXPECT_FALSE(sprite->get_use_color());
    EXPECT_TRUE(sprite->get_use_texture());
    EXPECT_FALSE(sprite->get_flip_x());
    EXPECT_FALSE(sprite->get_flip_y());
    EXPECT_EQ(sprite->get_color(), glm::vec4(1.0f));
    EXPECT_EQ(sprite->get_texture_repeat(), glm::ivec2(1, 1));
    EXPECT_EQ(sprite->get_repeat_mesh(), nullptr);
}

// Channels are stored in steps of 1/255 with the fraction cut off: 0.5 × 255 = 127.5 becomes 127,
// and 0.999 × 255 = 254.7 becomes 254, not 255.
TEST(SpriteTest, ColourAndAlphaAreQuantisedTowardZero) {
    Sprite sprite;
    sprite.set_color({0.5f, 0.5f, 0.5f, 1.0f});
    EXPECT_EQ(sprite.get_color(), glm::vec4(127.0f / 255.0f, 127.0f / 255.0f, 127.0f / 255.0f, 1.0f));
    sprite.set_alpha(0.999f);
    EXPECT_EQ(sprite.get_alpha(), 254.0f / 255.0f);
    // -0.003 × 255 is about -0.77, which is cut to 0. Rounding down would give -1 and a negative
    // channel.
    sprite.set_color({-0.003f, 0.0f, 0.0f, 0.0f});
    EXPECT_EQ(sprite.get_color().r, 0.0f);
}

TEST(SpriteTest, ColourFromJsonIsKeptAsWritten) {
    Sprite sprite(glm::vec4(1.0f, 1.0f, 1.0f, 0.25f));
    // Loading skips the steps of 1/255. Through set_color, 0.1 would become 25/255, about 0.098,
    // and a loaded scene would not save the numbers it was given.
    sprite.load(parse(R"({"Color": [0.5, 0.1, 0.2]})"));
    EXPECT_EQ(sprite.get_color(), glm::vec4(0.5f, 0.1f, 0.2f, 0.25f));   // three numbers keep the alpha
    sprite.load(parse(R"({"Color": [0.3, 0.4, 0.5, 0.6]})"));
    EXPECT_EQ(sprite.get_color(), glm::vec4(0.3f, 0.4f, 0.5f, 0.6f));
}

TEST(SpriteTest, FlipsAndSwitchesFromJson) {
    Sprite sprite;
    // A flip is held as a sign for each axis: -1 is flipped, 1 is not.
    sprite.load(parse(R"({"Flip": [-1, 1], "Use Color": true, "Use Texture": false})"));
    EXPECT_TRUE(sprite.get_flip_x());
    EXPECT_FALSE(sprite.get_flip_y());
    EXPECT_TRUE(sprite.get_use_color());
    EXPECT_FALSE(sprite.get_use_texture());
    sprite.set_flip_x(false);
    // Clearing the flip writes 1 and does not negate, so repeating the call would change nothing.
    EXPECT_EQ(sprite.get_flip(), glm::ivec2(1, 1));
}

TEST(SpriteTest, WrongTypesAreSkippedWithAWarningAndMissingKeysSilently) {
    LogCapture log;
    Sprite sprite;
    sprite.load(parse(R"({})"));
    EXPECT_EQ(log.count(LOG_LEVEL_WARNING), 0u);
    // Six faults, one for each key: a number as name, a word among the channels, a number and a
    // word as switches, a fraction as repeat, and a flip with one entry.
    sprite.load(parse(
        R"({"Texture": 3, "Color": [1, "red", 0], "Use Texture": 1, "Use Color": "yes", "Texture Repeat": [2.5, 1],
            "Flip": [-1]})"));
    EXPECT_EQ(log.count(LOG_LEVEL_WARNING), 6u);
    EXPECT_TRUE(log.contains("Invalid/No value for 'Texture Repeat' on object: ''"));
    // The colour is refused as a whole; had its valid numbers been taken, blue would now be 0.
    EXPECT_EQ(sprite.get_color(), glm::vec4(1.0f));
    EXPECT_EQ(sprite.get_texture_repeat(), glm::ivec2(1, 1));
    EXPECT_EQ(sprite.get_flip(), glm::ivec2(1, 1));
    EXPECT_TRUE(sprite.get_use_texture());
    EXPECT_FALSE(sprite.get_use_color());
}

TEST(SpriteTest, SaveWritesEveryKeyInOrder) {
    Sprite sprite(glm::vec4(0.25f, 0.5f, 0.75f, 1.0f));
    sprite.load(parse(R"({"Use Color": true, "Flip": [1, -1]})"));
    rapidjson::Document document;
    rapidjson::Value value;
    sprite.save(value, document.GetAllocator());
    std::vector<std::string> keys;
    for (const auto& member : value.GetObject()) {
        keys.emplace_back(member.name.GetString());
    }
    // RapidJSON keeps members in the order they were added, so this pins the order in which save()
    // writes them.
    EXPECT_EQ(keys, (std::vector<std::string>{"Texture", "Color", "Use Texture", "Use Color", "Texture Repeat",
                                              "Flip"}));
    EXPECT_EQ(value["Color"].Size(), 4u);
    // 0.75 has an exact binary form, so it survives the way from float to double unchanged.
    EXPECT_DOUBLE_EQ(value["Color"][2].GetDouble(), 0.75);
    EXPECT_TRUE(value["Use Color"].GetBool());
    EXPECT_EQ(value["Flip"][1].GetInt(), -1);
    EXPECT_EQ(value["Texture Repeat"][0].GetInt(), 1);
}

// Without a GL context, as in a headless load: the repeat mesh waits for its first use, and a copy makes none.
TEST(SpriteTest, RepeatIsReadCopiedAndSavedWithoutAContext) {
    Sprite sprite;
    sprite.load(parse(R"({"Texture Repeat": [3, 2]})"));
    const std::shared_ptr<Component> copy = sprite.clone_shared();
    rapidjson::Document document;
    rapidjson::Value value;
    // It is the copy that is saved, so both numbers have passed through load, clone and save.
    static_cast<Sprite&>(*copy).save(value, document.GetAllocator());
    EXPECT_EQ(value["Texture Repeat"][0].GetInt(), 3);
    EXPECT_EQ(value["Texture Repeat"][1].GetInt(), 2);
}

TEST(SpriteTest, NameFromATexturesPathDropsFolderAndExtension) {
    LogCapture log;   // the loads below fail without a window; only their paths matter
    // The name is the path without its first 7 and last 4 characters, "Assets/" and ".png".
    // "Assets/x.png" has 12 characters and leaves 1, while "a.png" has only 5, fewer than the 11
    // to be cut.
    const std::pair<const char*, const char*> cases[] = {
        {"Assets/Textures/abc.png", "Textures/abc"},
        {"Assets/x.png", "x"},
        {"a.png", "a.png"},   // shorter than what would be cut: kept whole
        {"", ""},
    };
    for (const auto& [path, name] : cases) {
        SCOPED_TRACE(path);
        // The sprite is given a plain pointer to this local; it is declared after the texture and
        // so is destroyed before it.
        Texture texture;
        texture.load(path, {});
        Sprite sprite;
        sprite.set_texture(&texture);
        EXPECT_EQ(sprite.get_texture(), &texture);
        EXPECT_EQ(sprite.get_texture_name(), name);
    }
}

TEST(SpriteTest, EmptyTextureNameClearsTheTextureAndKeepsTheName) {
    LogCapture log;
    Texture texture;
    texture.load("Assets/Textures/abc.png", {});
    Sprite sprite;
    sprite.set_texture(&texture);
    sprite.set_texture(std::string());
    EXPECT_EQ(sprite.get_texture(), nullptr);
    // The name outlives the texture, so a cleared sprite still reports the one it had.
    EXPECT_EQ(sprite.get_texture_name(), "Textures/abc");
}

} // namespace
