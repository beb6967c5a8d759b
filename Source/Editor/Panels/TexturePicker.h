// The texture list of the widget and particle panels: the pictures directly inside "Assets/Textures/" whose
// file name, in lower case, contains the lower-cased current name. Dear ImGui; the editor's frame only.
#pragma once

#include <optional>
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

// The picture of `folder` that a typed name means, matched in any letter case: the file's own stem ("tiles"
// finds "Tiles.png" and gives "Tiles"); none when no picture has that name.
std::optional<std::string> find_texture_name(const std::string& folder, const std::string& typed);

// The typed texture names of the Sprite and Tilemap panels: the file's own name for a picture of the texture
// folder, an empty name as it is; any other is refused with a WARNING (the texture stays as it was).
std::optional<std::string> accept_texture_name(const std::string& typed);

// A name as the texture fields show it: a file's stem without its folder and ".png" ("Assets/Textures/Tiles.png"
// shows as "Tiles"); a stem as it is.
std::string shown_texture_name(const std::string& name);

// The same for any extension: the entries directly inside `folder` whose file name contains `extension` and,
// in lower case, the lower-cased filter; each less its last 4 characters.
std::vector<std::string> file_choices(const std::string& folder, const std::string& extension,
                                      const std::string& filter);
