#include "Core/JsonReader.h"

#include "Core/Log.h"

#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>
#include <rapidjson/stream.h>

#include <cfloat>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>
#include <system_error>

namespace {

// Passes every event on to the document and stops the reader at the first array or object past the limit.
class DepthLimitedHandler {
public:
    explicit DepthLimitedHandler(rapidjson::Document& document) : m_document(document) {}

    bool too_deep() const { return m_tooDeep; }

    bool number_too_big() const { return m_numberTooBig; }

    bool Null() { return m_document.Null(); }
    bool Bool(bool b) { return m_document.Bool(b); }
    bool Int(int i) { return m_document.Int(i); }
    bool Uint(unsigned i) { return m_document.Uint(i); }
    bool Int64(int64_t i) { return m_document.Int64(i); }
    bool Uint64(uint64_t i) { return m_document.Uint64(i); }
    bool Double(double d) { return m_document.Double(d); }
    // Numbers arrive as their text and are converted here, into the kinds rapidjson gives them: its own exact
    // conversion misreads a zero with an exponent ("0e39" came out as -1.5e228); the standard library's is exact.
    bool RawNumber(const char* text, rapidjson::SizeType length, bool) {
        const std::string_view number(text, length);
        if (number.find_first_of(".eE") == std::string_view::npos && _integer(number)) {
            return true;
        }
        double value = 0.0;
        if (std::from_chars(number.data(), number.data() + number.size(), value).ec != std::errc()) {
            value = std::strtod(std::string(number).c_str(), nullptr); // out of range: infinite, or a tiny value
        }
        m_numberTooBig = !std::isfinite(value);
        return !m_numberTooBig && m_document.Double(value);
    }
    bool String(const char* text, rapidjson::SizeType length, bool copy) {
        return m_document.String(text, length, copy);
    }
    bool Key(const char* text, rapidjson::SizeType length, bool copy) { return m_document.Key(text, length, copy); }
    bool StartObject() { return _enter() && m_document.StartObject(); }
    bool EndObject(rapidjson::SizeType count) { --m_depth; return m_document.EndObject(count); }
    bool StartArray() { return _enter() && m_document.StartArray(); }
    bool EndArray(rapidjson::SizeType count) { --m_depth; return m_document.EndArray(count); }

private:
    // Integers as rapidjson keeps them: int, unsigned, 64-bit; false for one too long for 64 bits (a double).
    bool _integer(std::string_view number) {
        const bool minus = number.front() == '-';
        uint64_t magnitude = 0;
        if (std::from_chars(number.data() + minus, number.data() + number.size(), magnitude).ec != std::errc()) {
            return false;
        }
        if (!minus) {
            return magnitude <= UINT32_MAX ? m_document.Uint(static_cast<unsigned>(magnitude))
                                           : m_document.Uint64(magnitude);
        }
        if (magnitude <= 2147483648u) {
            return m_document.Int(static_cast<int>(-static_cast<int64_t>(magnitude)));
        }
        return magnitude <= 9223372036854775808u && m_document.Int64(static_cast<int64_t>(~magnitude + 1));
    }

    bool _enter() {
        m_tooDeep = ++m_depth > JSON_DEPTH_LIMIT;
        return !m_tooDeep;
    }

    rapidjson::Document& m_document;
    int m_depth = 0;
    bool m_tooDeep = false;
    bool m_numberTooBig = false;
};

// The bytes of a UTF-8 byte order mark at the start of `text`, skipped one by one as rapidjson's encoded stream
// skips them, so a file with a broken mark reads as it always did.
size_t byte_order_mark(const std::string& text) {
    static constexpr unsigned char MARK[] = {0xEF, 0xBB, 0xBF};
    size_t skipped = 0;
    for (const unsigned char mark : MARK) {
        if (skipped < text.size() && static_cast<unsigned char>(text[skipped]) == mark) {
            ++skipped;
        }
    }
    return skipped;
}

} // namespace

bool read_text_file(const std::string& path, std::string& text) {
    // A folder opens as a stream too, and reads as an empty file.
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) {
        return false;
    }
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file) {
        return false;
    }
    // One read into a string of the file's size: a level is read whole, and copying it through a string
    // stream cost a second copy of the text. A file whose size cannot be told (a pipe) is streamed.
    const std::streamoff size = file.tellg();
    if (size < 0 || !file.seekg(0)) {
        file.clear();
        std::ostringstream contents;
        contents << file.rdbuf();
        text = contents.str();
        return !file.bad();
    }
    std::string contents(static_cast<size_t>(size), '\0');
    file.read(contents.data(), size);
    if (file.bad()) {
        return false;
    }
    contents.resize(static_cast<size_t>(file.gcount()));
    text = std::move(contents);
    return true;
}

bool json_to_float(const rapidjson::Value& value, float& out) {
    if (!value.IsNumber() || !(std::fabs(value.GetDouble()) <= FLT_MAX)) {
        return false;
    }
    out = static_cast<float>(value.GetDouble());
    return true;
}

bool parse_json_document(const std::string& text, const std::string& path, rapidjson::Document& document) {
    // Numbers as text, converted exactly by the handler: a saved double must read back as the same double, or
    // load and save drift.
    constexpr unsigned flags = rapidjson::kParseIterativeFlag | rapidjson::kParseNumbersAsStringsFlag;
    DepthLimitedHandler handler(document);
    rapidjson::ParseResult result;
    auto parse = [&](rapidjson::Document&) {
        // The text ends in its NUL (no other NUL is let through below), so the reader may run on the plain
        // string stream, its fastest; offsets stay counted from the start of the file.
        rapidjson::StringStream stream(text.c_str());
        stream.src_ += byte_order_mark(text);
        rapidjson::Reader reader;
        result = reader.Parse<flags>(stream, handler);
        return !result.IsError();
    };
    document.SetNull();
    // The reader takes a NUL byte for the end of the text, which would call a file of garbage "empty".
    if (const size_t nul = text.find('\0'); nul != std::string::npos) {
        LOG_ERROR("Cannot parse \"", path, "\": it is not JSON text (a NUL byte at offset ", nul, ")");
        return false;
    }
    document.Populate(parse);
    if (handler.too_deep()) {
        LOG_ERROR("Cannot read \"", path, "\": its arrays and objects nest deeper than ", JSON_DEPTH_LIMIT,
                  " levels (at offset ", result.Offset(), ")");
        return false;
    }
    if (handler.number_too_big()) {
        LOG_ERROR("Cannot parse \"", path, "\": ", rapidjson::GetParseError_En(rapidjson::kParseErrorNumberTooBig),
                  " (at offset ", result.Offset(), ")");
        return false;
    }
    if (result.IsError()) {
        LOG_ERROR("Cannot parse \"", path, "\": it is not JSON: ", rapidjson::GetParseError_En(result.Code()),
                  " (at offset ", result.Offset(), ")");
        return false;
    }
    return true;
}
