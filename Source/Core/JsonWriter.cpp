#include "Core/JsonWriter.h"

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace {

// rapidjson's own double conversion may pick digits that are not the closest (1.293f becomes
// 1.2929999828338624); this writer swaps in exact shortest digits and keeps everything else.
class ShortestPrettyWriter : public rapidjson::PrettyWriter<rapidjson::StringBuffer> {
public:
    explicit ShortestPrettyWriter(rapidjson::StringBuffer& buffer) : PrettyWriter(buffer) {
        SetIndent(' ', 4);
    }

    bool Double(double value) {
        const std::string digits = format_json_double(value);
        return !digits.empty() && RawValue(digits.c_str(), digits.size(), rapidjson::kNumberType);
    }
};

} // namespace

bool write_pretty_json(const rapidjson::Value& value, std::string& text) {
    rapidjson::StringBuffer buffer;
    ShortestPrettyWriter writer(buffer);
    if (!value.Accept(writer)) {
        return false;
    }
    text.assign(buffer.GetString(), buffer.GetSize());
    return true;
}

std::string format_json_double(double value) {
    if (!std::isfinite(value)) {
        return {};
    }
    std::string out = std::signbit(value) ? "-" : "";
    if (value == 0.0) {
        return out + "0.0";
    }
    // Shortest round-trip digits in scientific form, "d.ddde-XX", split into digits and a power of ten.
    char scientific[40];
    const auto result = std::to_chars(scientific, scientific + sizeof scientific, std::fabs(value),
                                      std::chars_format::scientific);
    const std::string text(scientific, result.ptr);
    const size_t e = text.find('e');
    std::string digits = text.substr(0, 1);
    if (e > 1) {
        digits += text.substr(2, e - 2);
    }
    const int length = static_cast<int>(digits.size());
    const int kk = std::atoi(text.c_str() + e + 1) + 1; // value = 0.digits × 10^kk
    const int k = kk - length;                          // value = digits × 10^k
    if (k >= 0 && kk <= 21) {
        out += digits + std::string(static_cast<size_t>(k), '0') + ".0";
    } else if (kk > 0 && kk <= 21) {
        out += digits.substr(0, static_cast<size_t>(kk)) + "." + digits.substr(static_cast<size_t>(kk));
    } else if (kk > -6 && kk <= 0) {
        out += "0." + std::string(static_cast<size_t>(-kk), '0') + digits;
    } else if (length == 1) {
        out += digits + "e" + std::to_string(kk - 1);
    } else {
        out += digits.substr(0, 1) + "." + digits.substr(1) + "e" + std::to_string(kk - 1);
    }
    return out;
}
