// JsonReader: how the program reads every JSON file that comes from outside (levels, archetypes, key bindings):
// the whole text, parsed without recursion and at full precision, refused when it nests deeper than
// JSON_DEPTH_LIMIT. Code that walks a document afterwards (object and children loading, copies of values)
// recurses once per level of nesting, so the limit is what keeps a hostile file from overflowing the stack.
// Free functions; no state.
#pragma once

#include <rapidjson/document.h>

#include <string>

// Arrays and objects nest at most this deep. A level spends three levels per generation of children (the
// object, its "Transform", its "Children"), so children nest at most about 1360 deep: far beyond any real
// level, far below the stack the loaders need for it, even in the sanitizer build.
constexpr int JSON_DEPTH_LIMIT = 4096;

// The whole file; false when it cannot be opened or read (a folder standing there, for one).
bool read_text_file(const std::string& path, std::string& text);

// A JSON number as a float; false (out untouched) when it is no number or lies beyond the float range, where
// the narrowing would give infinity: no file may put a value into the world that it cannot save back.
bool json_to_float(const rapidjson::Value& value, float& out);

// Parses `text`, read from `path`, into `document`. False, with one ERROR naming the path (with rapidjson's
// message and the offset, or with the depth limit), when it is no JSON or nests too deep; `document` is then
// left null, so nothing of it can be applied.
bool parse_json_document(const std::string& text, const std::string& path, rapidjson::Document& document);
