// Texture names and paths, and the loading screen's effect on the spaces; nothing here needs a GL context.
#include "Graphics/TextureMgr.h"

#include "Graphics/Texture.h"

#include "Core/LevelMgr.h"
#include "Core/Log.h"
#include "Core/Space.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>

#include <stb/stb_image.h>

namespace {

// The oversized rows carry a header without the pixels, so getting the size message rather than
// "the file ends" shows that the size is checked first. Each breaks the limit differently: 16000 x
// 16000 is 256,000,000 pixels with both sides under 16384, 8192 x 8193 is one row over the
// 67,108,864 allowed, and 16385 x 1 has few pixels but too long a side.
TEST(TextureMgrTest, ImagesAreJudgedFromTheirHeaderBeforeDecoding) {
    const std::string real = read_file("Assets/Textures/Crate.png");
    // Half of more than 100 bytes is at least 50, past the 33 that a PNG's signature and header
    // chunk take, so the "cut short" row still has a readable size and fails in its pixels.
    ASSERT_GT(real.size(), 100u);
    const struct {
        const char* name;
        std::string bytes;
        const char* reason; // empty: it decodes
    } cases[] = {
        {"16000 a side", png_header(16000, 16000),
         "the image is 16000 x 16000 pixels, past the limit of 8192 x 8192 (64 megapixels, no side above 16384)"},
        {"one row too many", png_header(8192, 8193), "8192 x 8193 pixels, past the limit"},
        {"a side too long", png_header(16385, 1), "16385 x 1 pixels"},
        {"at the limit, but its pixels missing", png_header(8192, 8192), "the file ends before the image does"},
        {"cut short", real.substr(0, real.size() / 2), "the file ends before the image does (cut short?)"},
        {"no image at all", "not an image", "the file is no image that can be read"},
        {"empty", "", "the file is no image that can be read"},
        {"a real one", real, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting at -1 tells a width that decode_image set to 0 on failure from one it never
        // touched.
        int width = -1;
        int height = -1;
        std::string reason;
        unsigned char* pixels = Texture::decode_image(reinterpret_cast<const unsigned char*>(c.bytes.data()),
                                                      c.bytes.size(), width, height, reason);
        EXPECT_EQ(pixels != nullptr, !*c.reason);
        // An empty string is found in any text, so the row that decodes passes here whatever
        // `reason` holds.
        EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
        if (pixels) {
            EXPECT_GT(width, 0);
            // The pixels come from stb_image and belong to the caller, so they go back through its
            // own free function.
            stbi_image_free(pixels);
        } else {
            EXPECT_EQ(width, 0);
        }
    }
}

// A texture name that stays in the texture folder by its text but leaves it through a link is refused.
TEST(TextureMgrTest, ALinkOutOfTheTextureFolderIsRefused) {
    TempFolder game;
    TempFolder outside;
    // The target exists and has an image header, so a refusal comes from the link and not from a
    // missing file.
    write_file(outside.path() / "secret.png", png_header(2, 2));
    std::filesystem::create_directories(game.path() / "Assets/Textures/Looping");
    write_file(game.path() / "Assets/Textures/Looping/water.png", png_header(2, 2));
    std::filesystem::create_directory_symlink(outside.path(), game.path() / "Assets/Textures/out");
    std::filesystem::create_directory_symlink(outside.path(), game.path() / "elsewhere");
    const std::filesystem::path previous = std::filesystem::current_path();
    // The names resolve against the working directory. The checks up to its restoring are EXPECTs,
    // since a failed ASSERT would return early and leave later tests in this folder.
    std::filesystem::current_path(game.path());
    {
        LogCapture log;
        const struct {
            const char* name;
            const char* error; // empty: accepted
        } cases[] = {
            {"out/secret", "Texture 'out/secret' refused on object 'Poster': 'Assets/Textures/out/secret.png' leads "
                           "out of 'Assets/Textures/' through a link"},
            {"elsewhere/secret.png", "'elsewhere/secret.png' leads out of the game's folder through a link"},
            {"water", ""},
            {"Assets/Textures/Looping/water.png", ""},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(TextureMgr::accept_texture_name(c.name, "Poster"), !*c.error);
            if (*c.error) {
                EXPECT_TRUE(log.contains(c.error));
            }
        }
        // One error for each of the two refused names, so the accepted ones logged none.
        EXPECT_EQ(log.count(LOG_LEVEL_ERROR), 2u);
    }
    std::filesystem::current_path(previous);
}

// Keys are the files themselves: the same file however its path is written, two folders' pictures apart.
TEST(TextureMgrTest, KeyIsTheFileAsOnePathWriting) {
    // The fourth row takes three steps: the leading "./" goes, "//" becomes one slash, and "A/.."
    // cancels out, leaving B/Knob.png, which stays distinct from A/Knob.png.
    const std::pair<const char*, const char*> cases[] = {
        {"Assets/Textures/UI_OptionsMenu_Resolution_1920x1080.png",
         "Assets/Textures/UI_OptionsMenu_Resolution_1920x1080.png"},
        {"Assets/Textures\\Looping\\water.png", "Assets/Textures/Looping/water.png"},   // the scan's join
        {"Assets\\Textures/Looping/water.png", "Assets/Textures/Looping/water.png"},
        {"./Assets/Textures//A/../B/Knob.png", "Assets/Textures/B/Knob.png"},
        {"Assets/Textures/A/Knob.png", "Assets/Textures/A/Knob.png"},
        {"name.png.bak", "name.png.bak"},
        {"", ""},
    };
    for (const auto& [path, key] : cases) {
        SCOPED_TRACE(path);
        EXPECT_EQ(TextureMgr::get_key(path), key);
    }
}

// A bare name gets ".png" and is looked for in the root, then in Looping. One written with folders
// and extension comes back unchanged, without the root, and counts as looping by the folder in its
// path even if no such file exists.
TEST(TextureMgrTest, PathResolution) {
    TempFolder folder;
    std::filesystem::create_directories(folder.path() / "Looping");
    write_file(folder.path() / "plain.png", "x");
    write_file(folder.path() / "Looping" / "water.png", "x");
    // The expected paths are joined without a separator, so this string has to end in one.
    const std::string root = folder.str();
    struct Case {
        std::string name;
        std::string path;
        bool looping;
    };
    const Case cases[] = {
        {"plain", root + "plain.png", false},
        {"water", root + "Looping/water.png", true},
        {"missing", root + "Looping/missing.png", true},   // neither exists: the last place tried
        {"Some/Where/file.png", "Some/Where/file.png", false},
        {"Assets/Textures/Looping/x.png", "Assets/Textures/Looping/x.png", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TextureMgr::TexturePath path = TextureMgr::resolve_path(c.name, root);
        EXPECT_EQ(path.m_path, c.path);
        EXPECT_EQ(path.m_looping, c.looping);
    }
}

// The level is only requested here: it stays pending, as nothing updates the space. The HUD must
// keep running to show it while the game space is stopped.
TEST(TextureMgrTest, LoadScreenHidesAndPausesTheSpaceAndShowsTheLoadScreenLevel) {
    Space game("Game");
    Space hud("HUD");
    TextureMgr::get_instance().show_load_screen(game, hud);
    EXPECT_TRUE(game.is_paused());
    EXPECT_FALSE(game.is_rendering_enabled());
    EXPECT_TRUE(game.has_load_progress());
    EXPECT_TRUE(hud.get_level_mgr()->is_pending());
    EXPECT_EQ(hud.get_level_mgr()->get_requested_level(), "load_screen");
    EXPECT_FALSE(hud.is_paused());
}

// With one space in both roles, pausing or hiding it would also stop the space that shows the
// progress, so neither happens and no level is requested.
TEST(TextureMgrTest, LoadScreenOnTheHudSpaceOnlyReportsProgress) {
    Space hud("HUD");
    TextureMgr::get_instance().show_load_screen(hud, hud);
    EXPECT_TRUE(hud.has_load_progress());
    EXPECT_FALSE(hud.is_paused());
    EXPECT_TRUE(hud.is_rendering_enabled());
    EXPECT_FALSE(hud.get_level_mgr()->is_pending());
}

} // namespace
