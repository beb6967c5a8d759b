/*
 * Both readers clear errno first, since the C conversions set it on a range error but never reset
 * it, and see from an unmoved end pointer that no number was found.
 */
#include "Editor/Console/ConsoleArguments.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

std::optional<float> read_float_argument(const std::string& word) {
    const char* start = word.c_str();
    char* end = nullptr;
    errno = 0;
    const float value = std::strtof(start, &end);
    if (end == start || errno == ERANGE || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::optional<int> read_int_argument(const std::string& word) {
    const char* start = word.c_str();
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(start, &end, 10);
    if (end == start) {
        return 0;
    }
    // Where long is wider than int, 3000000000 converts without ERANGE, so the int limits are
    // tested too.
    if (errno == ERANGE || value < INT_MIN || value > INT_MAX) {
        return std::nullopt;
    }
    return static_cast<int>(value);
}
