/*
 * Holds the text splitting, random numbers, path checks and 2D rotation that other code shares.
 * The path checks come in two strengths: is_contained_path judges the text alone, while
 * resolve_links asks the file system. resolves_under compares two resolved paths, and
 * resolves_into_game_folder applies it to the working folder and the game's own folders.
 */
#include "Core/Utils.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <ctime>

namespace {

const char* const GAME_FOLDERS[] = {"Data", "Assets", "Shaders"};

} // namespace

std::mt19937 g_randomEngine(static_cast<std::uint32_t>(std::time(nullptr)));

// The line `a  "b c" ` gives three words: a, an empty one and b c. Quotes only switch the meaning
// of blanks, so a"b c"d is the single word ab cd. An empty line gives one empty word, not an empty
// list.
std::vector<std::string> split_arguments(const std::string& line) {
    const size_t end = line.find_last_not_of(' ');
    const std::string text = end == std::string::npos ? std::string() : line.substr(0, end + 1);

    std::vector<std::string> words;
    std::string word;
    bool quoted = false;
    for (const char c : text) {
        if (c == '"') {
            quoted = !quoted;
        } else if (c == ' ' && !quoted) {
            words.push_back(std::move(word));
            // A moved-from string has an unspecified value, so it is emptied before it is used
            // again.
            word.clear();
        } else {
            word += c;
        }
    }
    words.push_back(std::move(word));
    return words;
}

std::string to_lower(const std::string& text) {
    std::string lower(text);
    for (char& c : lower) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return lower;
}

// A float has 24 bits of precision, so one draw from the 32-bit engine is enough.
float random_float() { return std::generate_canonical<float, 24>(g_randomEngine); }

bool is_contained_path(std::string_view path) {
    if (path.find('\0') != std::string_view::npos) {
        return false;
    }
    if (!path.empty() && (path.front() == '/' || path.front() == '\\')) {
        return false;
    }
    if (path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]))) {
        return false;
    }
    size_t start = 0;
    while (start <= path.size()) {
        // The last part has no separator after it, so its end is cut to the path's size; `start`
        // then passes the size and ends the loop. "a/.." is checked as "a" and "..", while a name
        // such as "a..b" passes because whole parts are compared.
        const size_t end = std::min(path.find_first_of("/\\", start), path.size());
        if (path.substr(start, end - start) == "..") {
            return false;
        }
        start = end + 1;
    }
    return true;
}

std::optional<std::filesystem::path> resolve_links(const std::filesystem::path& path) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path absolute = fs::absolute(path, error);
    if (error) {
        return std::nullopt;
    }
    // The parts still to walk, first at the back; a link puts its target's parts in front of the rest.
    const fs::path relative = absolute.relative_path();
    std::vector<fs::path> pending(relative.begin(), relative.end());
    std::reverse(pending.begin(), pending.end());
    fs::path resolved = absolute.root_path();
    int links = 0;
    bool existing = true; // below a missing part nothing can be a link
    while (!pending.empty()) {
        const fs::path part = std::move(pending.back());
        pending.pop_back();
        if (part.empty() || part == ".") {
            continue;
        }
        if (part == "..") {
            // Links before this part are already followed, so ".." leaves the link's target: with
            // /a/l pointing to /x/y, /a/l/../z becomes /x/z and not /a/z.
            resolved = resolved.parent_path();
            continue;
        }
        const fs::path next = resolved / part;
        if (existing && fs::is_symlink(fs::symlink_status(next, error))) {
            if (++links > 40) {
                return std::nullopt;
            }
            const fs::path target = fs::read_symlink(next, error);
            if (error) {
                return std::nullopt;
            }
            // Pushed last part first, so that the target's first part is the next one taken. A
            // relative target carries on from the folder that holds the link.
            for (auto it = target.end(); it != target.begin();) {
                pending.push_back(*--it);
            }
            if (target.is_absolute()) {
                resolved = target.root_path();
                pending.pop_back(); // the root itself
            }
            continue;
        }
        existing = existing && fs::exists(fs::symlink_status(next, error));
        resolved = next;
    }
    return resolved;
}

// Comparing whole parts keeps /game2 from counting as inside /game, which a text prefix would
// allow. A path that cannot be resolved on either side gives false.
bool resolves_under(const std::filesystem::path& path, const std::filesystem::path& root) {
    const std::optional<std::filesystem::path> real = resolve_links(path);
    const std::optional<std::filesystem::path> realRoot = resolve_links(root);
    if (!real || !realRoot) {
        return false;
    }
    // Both come back without empty or "." parts, so comparing part by part is enough.
    auto part = real->begin();
    for (const std::filesystem::path& rootPart : *realRoot) {
        if (part == real->end() || *part != rootPart) {
            return false;
        }
        ++part;
    }
    return true;
}

bool resolves_into_game_folder(const std::filesystem::path& path) {
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::current_path(error);
    if (error) {
        return false;
    }
    if (resolves_under(path, folder)) {
        return true;
    }
    return std::any_of(std::begin(GAME_FOLDERS), std::end(GAME_FOLDERS),
                       [&](const char* own) { return resolves_under(path, folder / own); });
}

// (1, 0) turned by half of pi gives (0, 1), up to rounding.
glm::vec2 rotated(const glm::vec2& v, float angle) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return {c * v.x - s * v.y, s * v.x + c * v.y};
}
