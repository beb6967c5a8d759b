// The texture list of the widget and particle panels: the pictures directly inside "Assets/Textures/" whose
// file name, in lower case, contains the lower-cased current name. Dear ImGui; the editor's frame only.
#pragma once

#include <string>
#include <vector>

// A bordered child region `childName` (full width, 120 pixels high) listing the matching entries by their file
// name less ".png"; the one clicked, or empty when none was. A missing folder lists nothing.
std::string texture_file_list(const char* childName, const std::string& name);

// The widgets' picker: a text field "<label> Texture" editing the name in place, and under a "Textures" tree
// node the list above ("<label> Texture Files"); choosing an entry takes its name. Not undoable. True when
// the name changed this frame.
bool texture_picker(const std::string& label, std::string& name);

// The names the list offers for `filter` (case-insensitive), file names less ".png", in folder order; none
// for a missing folder.
std::vector<std::string> texture_choices(const std::string& folder, const std::string& filter);

// The same for any extension: the entries directly inside `folder` whose file name contains `extension` and,
// in lower case, the lower-cased filter; each less its last 4 characters.
std::vector<std::string> file_choices(const std::string& folder, const std::string& extension,
                                      const std::string& filter);
