// Texture names and paths, and the loading screen's effect on the spaces; nothing here needs a GL context.
#include "Graphics/TextureMgr.h"

#include "Core/LevelMgr.h"
#include "Core/Space.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Exercises the texture manager's name handling and its load screen switch. get_key reduces a name
// or path to the key, resolve_path turns a name into a file path plus a looping flag, and
// show_load_screen changes the state of the two spaces it is given, which the last two tests read
// back.
TEST(TextureMgrTest, KeyIsTheFileStem) {
    // Both kinds of slash separate folders, even mixed in one path, and the key ends at the first
    // dot: "name.png.bak" gives "name", where std::filesystem's stem would give "name.png".
    const std::pair<const char*, const char*> cases[] = {
        {"UI_OptionsMenu_Resolution_1920x1080", "UI_OptionsMenu_Resolution_1920x1080"},
        {"Assets/Textures/UI_OptionsMenu_Resolution_1920x1080.png", "UI_OptionsMenu_Resolution_1920x1080"},
        {"Assets/Textures\\Looping\\water.png", "water"},
        {"Assets\\Textures/Looping/water.png", "water"},
        {"Textures/abc", "abc"},
        {"name.png.bak", "name"},
        {"", ""},
    };
    for (const auto& [name, key] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(TextureMgr::get_key(name), key);
    }
}

// A bare name is tried in the root and then in its "Looping" folder. A name with folders in it is
// returned unchanged, whether or not the file exists, and its looping flag follows from "Looping"
// in the path.
TEST(TextureMgrTest, PathResolution) {
    TempFolder folder;
    std::filesystem::create_directories(folder.path() / "Looping");
    write_file(folder.path() / "plain.png", "x");
    write_file(folder.path() / "Looping" / "water.png", "x");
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

// The level is only requested here and still pending afterwards; the HUD space must stay unpaused.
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

// With one space in both roles, nothing is paused or hidden and no level is requested.
TEST(TextureMgrTest, LoadScreenOnTheHudSpaceOnlyReportsProgress) {
    Space hud("HUD");
    TextureMgr::get_instance().show_load_screen(hud, hud);
    EXPECT_TRUE(hud.has_load_progress());
    EXPECT_FALSE(hud.is_paused());
    EXPECT_TRUE(hud.is_rendering_enabled());
    EXPECT_FALSE(hud.get_level_mgr()->is_pending());
}

} // namespace
