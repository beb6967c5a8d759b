/*
 * Feeds tables of JSON texts to parse_json_document and json_to_float and compares the result, the
 * document and the logged errors. A refused text must leave a null document and, in the depth
 * test, exactly one ERROR naming the source and the reason. An accepted number must keep its exact
 * value, its sign and its integer or floating kind. The last test takes the parsed value on to
 * json_to_float, which narrows it and refuses what a float cannot hold. Cases use their own
 * document, and their own LogCapture where the log is read, so their order does not matter.
 */
#include "Core/JsonReader.h"

#include "Core/Log.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>

namespace {

// `depth` arrays, one inside the other; `object` puts an object with one member in the middle of them.
std::string nested(int depth, bool object = false) {
    std::string text;
    for (int i = 0; i < depth; ++i) {
        // With depth 4 and an object the text is [[{"k":[]}]]. The object needs an array inside it
        // as its member's value, so asking for one takes a depth of at least 3; at 2 the key would
        // have no value.
        text += (object && i == depth / 2) ? "{\"k\":" : "[";
    }
    // Runs from depth - 1 down to 0, so the same index test picks the closing brace for the level
    // that opened with one.
    for (int i = depth; i-- > 0;) {
        text += (object && i == depth / 2) ? "}" : "]";
    }
    return text;
}

} // namespace

TEST(JsonReaderTest, DepthUpToTheLimitParsesOneMoreIsRefused) {
    struct DepthCase {
        const char* name;
        // A std::string built with an explicit length, because a plain C string would end at the
        // NUL byte: one case would turn into the empty text and the other into a valid {}.
        std::string text;
        bool parses;
        const char* message;   // in the one ERROR of a refused text
    };
    // The texts are built from JSON_DEPTH_LIMIT but the messages spell out 4096, so a change of
    // the limit has to be made here too.
    const DepthCase cases[] = {
        {"flat", R"([1, {"a": "b"}, 2.5])", true, ""},
        {"at the limit", nested(JSON_DEPTH_LIMIT), true, ""},
        {"at the limit, an object inside", nested(JSON_DEPTH_LIMIT, true), true, ""},
        {"one past the limit", nested(JSON_DEPTH_LIMIT + 1), false, "nest deeper than 4096 levels"},
        {"far past, with an object", nested(200000, true), false, "nest deeper than 4096 levels"},
        {"too deep and unclosed", std::string(100000, '['), false, "nest deeper than 4096 levels"},
        {"unclosed within the limit", "[[[", false, "Cannot parse \"in/x.json\""},
        {"two roots", "[] []", false, "must not be followed by other values"},
        {"empty", "", false, "The document is empty"},
        {"garbage after a NUL byte", std::string("\0\x89PNG{", 6), false, "not JSON text (a NUL byte at offset 0)"},
        {"a NUL byte after the value", std::string("{}\0xyz", 6), false, "a NUL byte at offset 2"},
        {"garbage", "\x89PNG", false, "it is not JSON: Invalid value. (at offset 0)"},
    };
    for (const DepthCase& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        rapidjson::Document document;
        // A new document is null already; making it an object first lets the null check below show
        // that the parser cleared it.
        document.SetObject();
        EXPECT_EQ(parse_json_document(c.text, "in/x.json", document), c.parses);
        if (c.parses) {
            EXPECT_EQ(log.count(LOG_LEVEL_ERROR), 0u);
            EXPECT_FALSE(document.IsNull());
            continue;
        }
        EXPECT_TRUE(document.IsNull()) << "nothing of a refused text is kept";
        // The text of 100 000 open brackets is both too deep and unclosed, yet just one error, the
        // depth, may be reported.
        ASSERT_EQ(log.count(LOG_LEVEL_ERROR), 1u);
        const std::string line = log.lines(LOG_LEVEL_ERROR)[0];
        EXPECT_NE(line.find("in/x.json"), std::string::npos) << line;
        EXPECT_NE(line.find(c.message), std::string::npos) << line;
    }
}

TEST(JsonReaderTest, NumbersAreReadExactlyIntoTheirKinds) {
    enum Kind { INT, INT64, UINT64, DOUBLE, REFUSED };
    struct NumberCase {
        const char* json;
        Kind kind;   // the narrowest integer kind it is, or a double
        double value;
    };
    const NumberCase cases[] = {
        {"474.59380568556355", DOUBLE, 474.59380568556355},   // a fast conversion reads it one step off
        {"0e39", DOUBLE, 0.0},                                // rapidjson's exact conversion made it -1.5e228
        {"0.0e39", DOUBLE, 0.0},
        {"-0e39", DOUBLE, -0.0},
        {"1e-400", DOUBLE, 0.0},
        {"7", INT, 7.0},
        {"7.0", DOUBLE, 7.0},
        {"-2147483648", INT, -2147483648.0},
        {"-2147483649", INT64, -2147483649.0},
        {"4294967296", UINT64, 4294967296.0},
        {"-9223372036854775808", INT64, -9223372036854775808.0},
        {"18446744073709551616", DOUBLE, 18446744073709551616.0},
        {"1.7976931348623157e308", DOUBLE, 1.7976931348623157e308},
        {"9e308", REFUSED, 0.0},
        {"1e400", REFUSED, 0.0},
    };
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(c.json);
        LogCapture log;
        rapidjson::Document document;
        const bool parsed = parse_json_document(std::string("[") + c.json + "]", "n.json", document);
        // Ends the test on a mismatch, since document[0] below needs a parsed array.
        ASSERT_EQ(parsed, c.kind != REFUSED);
        if (!parsed) {
            EXPECT_TRUE(log.contains("Number too big to be stored in double"));
            continue;
        }
        const rapidjson::Value& number = document[0];
        EXPECT_EQ(number.IsInt(), c.kind == INT);
        // rapidjson answers yes for every integer kind a number fits, so the narrower ones are
        // excluded by hand. 4294967296 fits both 64-bit kinds and counts as UINT64 here;
        // -2147483649 fits just the signed one.
        EXPECT_EQ(number.IsInt64() && !number.IsInt() && !number.IsUint64(), c.kind == INT64);
        EXPECT_EQ(number.IsUint64() && !number.IsUint(), c.kind == UINT64);
        // A decimal point makes 7.0 a double although 7 is an int, and 18446744073709551616 is one
        // past the largest unsigned 64-bit number, so it becomes a double as well.
        EXPECT_EQ(number.IsDouble(), c.kind == DOUBLE);
        EXPECT_EQ(number.GetDouble(), c.value);
        // -0.0 equals 0.0 in the comparison above, so the sign needs a check of its own.
        EXPECT_EQ(std::signbit(number.GetDouble()), std::signbit(c.value));
    }
}

TEST(JsonReaderTest, ABomIsSkipped) {
    rapidjson::Document document;
    // The first three bytes are the UTF-8 byte order mark. The hex escape ends at the bracket
    // because that is no hex digit.
    ASSERT_TRUE(parse_json_document("\xEF\xBB\xBF[1]", "x", document));
    EXPECT_EQ(document[0].GetInt(), 1);
}

TEST(JsonReaderTest, FloatsOnlyWithinTheFloatRange) {
    struct FloatCase {
        const char* json;
        bool read;
        float value;
    };
    // The limit is tried from both sides: FLT_MAX itself is read and 3.41e38 is refused. Too small
    // is no reason to refuse, so 1e-60 becomes 0. The largest unsigned 64-bit integer is read with
    // the rounding of a float.
    const FloatCase cases[] = {
        {"1.5", true, 1.5f},
        {"-2", true, -2.0f},
        {"3.4028234663852886e38", true, FLT_MAX},
        {"-3.4028234663852886e38", true, -FLT_MAX},
        {"1e-60", true, 0.0f},
        {"3.41e38", false, 0.0f},
        {"3.5e38", false, 0.0f},
        {"1e39", false, 0.0f},
        {"-1e39", false, 0.0f},
        {"1e308", false, 0.0f},
        {"18446744073709551615", true, 18446744073709551615.0f},
        {"\"1\"", false, 0.0f},
        {"true", false, 0.0f},
        {"null", false, 0.0f},
    };
    for (const FloatCase& c : cases) {
        SCOPED_TRACE(c.json);
        rapidjson::Document document;
        ASSERT_TRUE(parse_json_document(c.json, "x", document));
        float out = 0.0f;
        EXPECT_EQ(json_to_float(document, out), c.read);
        // Refused rows expect 0, the value out starts with, so an infinity written before the
        // refusal would be noticed.
        EXPECT_EQ(out, c.value);
    }
}
