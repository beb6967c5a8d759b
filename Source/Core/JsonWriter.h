// JsonWriter: the text of every JSON file the program writes: pretty-printed with an indent of four blanks,
// every double in the shortest digits that read back to the same value, laid out the way rapidjson lays out
// numbers (600.0, 0.1, 1e-7). Free functions; no state.
#pragma once

#include <rapidjson/document.h>

#include <string>

// False (and `text` untouched) when the value holds a number JSON cannot store (NaN or infinite).
bool write_pretty_json(const rapidjson::Value& value, std::string& text);

// A double as written in our JSON files; empty for NaN and infinities.
std::string format_json_double(double value);
