// The texture list of the widget and particle panels: the pictures directly inside "Assets/Textures/" whose
// file name, in lower case, contains the lower-cased current name. Dear ImGui; the editor's frame only.
#pragma once

#include <string>

// A bordered child region `childName` (full width, 120 pixels high) listing the matching entries by their file
// name less ".png"; the one clicked, or empty when none was. A missing folder lists nothing.
std::string texture_file_list(const char* childName, const std::string& name);
