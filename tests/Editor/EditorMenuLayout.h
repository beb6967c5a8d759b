// Where the editor's Debug menu puts things with Dear ImGui's default style and font on a 1920 x 1080
// display, for tests that click through it: its title on the menu bar, and two of its rows once it is open; and File's first row.
#pragma once

namespace editor_menu {

constexpr float BAR_Y = 9.0f;
constexpr float FILE_X = 20.0f;
constexpr float NEW_Y = 33.5f;   // File's first row, under FILE_X
constexpr float DEBUG_X = 312.0f;
constexpr float ITEM_X = 330.0f;
constexpr float BLUR_FIELD_Y = 208.5f;
constexpr float TILEMAP_FIX_Y = 231.5f;

} // namespace editor_menu
