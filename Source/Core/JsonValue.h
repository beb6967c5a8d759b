// Typed reads and writes of one JSON value for the components' files: a read takes the value only when it
// has the right type and shape (numbers must fit a float), leaving the destination alone otherwise.
#pragma once

#include "Core/JsonReader.h"

#include <glm/glm.hpp>
#include <rapidjson/document.h>

#include <cmath>
#include <string>

inline bool read_json(const rapidjson::Value& json, bool& out) {
    if (!json.IsBool()) {
        return false;
    }
    out = json.GetBool();
    return true;
}

// Checked before the narrowing: a double beyond the float range has no float value to test.
inline bool read_json(const rapidjson::Value& json, float& out) { return json_to_float(json, out); }

inline bool read_json(const rapidjson::Value& json, std::string& out) {
    if (!json.IsString()) {
        return false;
    }
    out.assign(json.GetString(), json.GetStringLength());
    return true;
}

// Exactly N numbers.
template <glm::length_t N>
bool read_json(const rapidjson::Value& json, glm::vec<N, float>& out) {
    if (!json.IsArray() || json.Size() != N) {
        return false;
    }
    glm::vec<N, float> value;
    for (glm::length_t i = 0; i < N; ++i) {
        if (!read_json(json[static_cast<rapidjson::SizeType>(i)], value[i])) {
            return false;
        }
    }
    out = value;
    return true;
}

inline rapidjson::Value write_json(bool value, rapidjson::Document::AllocatorType&) { return rapidjson::Value(value); }

inline rapidjson::Value write_json(float value, rapidjson::Document::AllocatorType&) {
    return rapidjson::Value(static_cast<double>(value));
}

inline rapidjson::Value write_json(const std::string& value, rapidjson::Document::AllocatorType& allocator) {
    return rapidjson::Value(value.c_str(), static_cast<rapidjson::SizeType>(value.size()), allocator);
}

template <glm::length_t N>
rapidjson::Value write_json(const glm::vec<N, float>& value, rapidjson::Document::AllocatorType& allocator) {
    rapidjson::Value array(rapidjson::kArrayType);
    for (glm::length_t i = 0; i < N; ++i) {
        array.PushBack(static_cast<double>(value[i]), allocator);
    }
    return array;
}

// Whether every component is finite.
inline bool is_finite_value(float value) { return std::isfinite(value); }

template <glm::length_t N>
bool is_finite_value(const glm::vec<N, float>& value) {
    for (glm::length_t i = 0; i < N; ++i) {
        if (!std::isfinite(value[i])) {
            return false;
        }
    }
    return true;
}
