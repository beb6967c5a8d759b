// Font files that cannot be read: one ERROR naming the file and FreeType's reason. Nothing here reaches GL (a
// font that fails stops before its glyphs are uploaded).
#include "Graphics/Font.h"

#include "Core/Log.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

TEST(FontTest, AFontThatCannotBeReadIsOneErrorWithFreeTypesReason) {
    TempFolder game;
    std::filesystem::create_directories(game.path() / "Assets/UI/Fonts");
    write_file(game.path() / "Assets/UI/Fonts/Broken.ttf", "not a font at all");
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(game.path());
    const struct {
        const char* name;
        const char* error;
    } cases[] = {
        {"Broken", "Failed to load font 'Assets/UI/Fonts/Broken.ttf': unknown file format"},
        {"Missing", "Failed to load font 'Assets/UI/Fonts/Missing.ttf': cannot open resource"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        Font font;
        font.load(c.name);
        ASSERT_EQ(log.count(LOG_LEVEL_ERROR), 1u);
        EXPECT_TRUE(log.contains(c.error)) << log.lines(LOG_LEVEL_ERROR)[0];
        EXPECT_EQ(log.count(LOG_LEVEL_INFO), 0u);
    }
    std::filesystem::current_path(previous);
}
