/*
 * Checks how doubles are turned into JSON text and how a whole document is laid out. Numbers must
 * come out in the fewest digits that read back as the same double, and a value JSON cannot hold
 * makes the write fail.
 */
#include "Core/JsonWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

TEST(JsonWriter, DoublesInShortestExactDigits) {
    struct DoubleCase {
        const char* name;
        double value;
        const char* text;
    };
    // Floats are widened first, so 0.1f shows the digits of its double. The rows also fix where
    // exponents begin: 1.5e-6 and 1e20 are written out, 1e-7 and 1e21 are not. An empty text
    // stands for failure.
    const DoubleCase cases[] = {
        {"whole number keeps a decimal", 600.0, "600.0"},
        {"float 0.1", 0.1f, "0.10000000149011612"},
        {"float 1.293: the closest digits", 1.293f, "1.2929999828338623"},
        {"float 0.047", 0.047f, "0.04699999839067459"},
        {"plain fraction", 1.75, "1.75"},
        {"negative", -2.5, "-2.5"},
        {"zero", 0.0, "0.0"},
        {"negative zero", -0.0, "-0.0"},
        {"small, still written out", 1.5e-6, "0.0000015"},
        {"smaller: exponent", 1e-7, "1e-7"},
        {"exponent with digits", 1.25e-9, "1.25e-9"},
        {"largest written out", 1e20, "100000000000000000000.0"},
        {"large: exponent", 1e21, "1e21"},
        {"NaN cannot be written", NAN, ""},
        {"infinity cannot be written", INFINITY, ""},
    };
    for (const DoubleCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(format_json_double(c.value), c.text);
    }
}

TEST(JsonWriter, PrettyTextWithFourBlanks) {
    rapidjson::Document document(rapidjson::kObjectType);
    auto& allocator = document.GetAllocator();
    rapidjson::Value list(rapidjson::kArrayType);
    // One double and one integer: 1.0 keeps its decimal and 3 gets none, so both kinds survive in
    // the text.
    list.PushBack(1.0, allocator).PushBack(3, allocator);
    document.AddMember("Name", "x", allocator).AddMember("List", list, allocator);
    std::string text;
    ASSERT_TRUE(write_pretty_json(document, text));
    EXPECT_EQ(text, "{\n    \"Name\": \"x\",\n    \"List\": [\n        1.0,\n        3\n    ]\n}");

    document["List"][0].SetDouble(NAN);
    // Filled beforehand to show that a failed write leaves the caller's string alone.
    std::string untouched = "old";
    EXPECT_FALSE(write_pretty_json(document, untouched));
    EXPECT_EQ(untouched, "old");
}
