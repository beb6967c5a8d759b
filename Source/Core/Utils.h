// Small helpers shared by several subsystems: command-line splitting, lower-casing, the one random engine and
// turning a 2D vector.
#pragma once

#include <glm/vec2.hpp>

#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

// Words separated by single blanks (consecutive blanks give empty words; trailing blanks are dropped).
// A double-quoted group is one word without its quotes and may hold blanks; an unclosed group runs to the end.
std::vector<std::string> split_arguments(const std::string& line);

// Every byte through tolower as unsigned char: only A to Z change; the argument is not modified.
std::string to_lower(const std::string& text);

// The program's one random generator, seeded with the calendar time at start-up.
extern std::mt19937 g_randomEngine;

// A uniform float in [0, 1) from g_randomEngine.
float random_float();

// A path that stays below the folder it is taken from: relative (no leading "/" or "\", no drive name such as
// "C:"), with no ".." among its parts (split at "/" and "\") and no NUL byte.
bool is_contained_path(std::string_view path);

// The path with every symbolic link along it followed, as the file system would open it; the parts that do not
// exist yet are taken as written. Nothing when the links loop (or take more than 40 steps).
std::optional<std::filesystem::path> resolve_links(const std::filesystem::path& path);
// Whether `path`, once its links are followed, lies in the folder `root` (itself taken with its links followed)
// or is that folder.
bool resolves_under(const std::filesystem::path& path, const std::filesystem::path& root);
// Whether `path`, links followed, lies in the game's folder: the working folder, or where its own "Data",
// "Assets" and "Shaders" really are (an installation may keep those elsewhere through links; a link below
// them that leads out is still out).
bool resolves_into_game_folder(const std::filesystem::path& path);

// `v` turned counter-clockwise by `angle` radians.
glm::vec2 rotated(const glm::vec2& v, float angle);
