// texture_picker: the widget panels' texture chooser. A text field edits the name in place; the "Textures" tree
// lists the PNG files of "Assets/Textures/" (that folder only) whose names hold the typed text, and choosing one
// takes its name. A missing folder lists nothing. Not undoable.
#pragma once

#include <string>
#include <vector>

// True when the name changed this frame.
bool texture_picker(const std::string& label, std::string& name);

// The names the list offers for `filter` (case-insensitive), file names less ".png", in folder order.
std::vector<std::string> texture_choices(const std::string& folder, const std::string& filter);
