// The texture picker's list: PNG names holding the typed text in any letter case, and nothing at all (no
// exception) when the folder is missing.
#include "Editor/Panels/TexturePicker.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

TEST(TexturePickerTest, ListsPngNamesHoldingTheFilterAndNothingWithoutAFolder) {
    TempFolder folder;
    for (const char* file : {"UI_Button.png", "ui_button_hovered.png", "Crate.png", "notes.txt"}) {
        write_file(folder.path() / file, "");
    }
    std::filesystem::create_directories(folder.path() / "Looping");   // not looked into
    write_file(folder.path() / "Looping" / "Ground.png", "");
    struct PickCase {
        const char* filter;
        std::vector<std::string> names;
    };
    const PickCase cases[] = {
        {"button", {"UI_Button", "ui_button_hovered"}},
        {"CRATE", {"Crate"}},
        {"", {"Crate", "UI_Button", "ui_button_hovered"}},
        {"txt", {}},
    };
    for (const PickCase& c : cases) {
        SCOPED_TRACE(c.filter);
        std::vector<std::string> names = texture_choices(folder.str(), c.filter);
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, c.names);
    }
    EXPECT_TRUE(texture_choices(folder.str() + "missing/", "").empty());
}

} // namespace
