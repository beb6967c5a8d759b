#include "Core/Utils.h"

#include <cctype>
#include <ctime>

std::mt19937 g_randomEngine(static_cast<std::uint32_t>(std::time(nullptr)));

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

float random_float() { return std::generate_canonical<float, 24>(g_randomEngine); }
