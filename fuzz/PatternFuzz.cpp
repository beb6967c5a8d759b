// A text and a pattern from a script, given to the pattern functions of the string library: nothing may crash,
// leak or trip a sanitizer, and every call ends (the watchdog stops what runs past its limit). The input is the
// pattern, a NUL byte, then the text; a replacement string is the pattern's first 8 bytes.
#include "LuaGlue/Glue.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

glue::State& state() {
    static glue::State* lua = [] {
        glue::Watchdog::set_limit(std::chrono::milliseconds(50));
        auto* made = new glue::State(glue::Lib::base | glue::Lib::string | glue::Lib::table);
        made->set_memory_limit(64u << 20);
        const glue::Result result = made->run(R"(
            function probe(text, pattern, replacement)
              pcall(string.find, text, pattern)
              pcall(string.find, text, pattern, -3)
              pcall(string.match, text, pattern, 2)
              pcall(function() for a, b in string.gmatch(text, pattern) do end end)
              pcall(string.gsub, text, pattern, replacement)
              pcall(string.gsub, text, pattern, {x = 'y'}, 3)
              pcall(string.gsub, text, pattern, function(a) return a end)
            end)");
        if (!result.ok()) {
            std::fprintf(stderr, "FUZZ FAILURE: the probe does not run: %s\n", result.text().c_str());
            std::abort();
        }
        return made;
    }();
    return *lua;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t split = input.find('\0');
    const std::string pattern = input.substr(0, split);
    const std::string text = split == std::string::npos ? std::string() : input.substr(split + 1);
    glue::State& lua = state();
    lua.set("fuzzText", text);
    lua.set("fuzzPattern", pattern);
    lua.set("fuzzReplacement", pattern.substr(0, 8));
    const glue::Result result = lua.run("probe(fuzzText, fuzzPattern, fuzzReplacement)");
    if (result.failed() && result.message.find("script stopped") == std::string::npos &&
        result.message.find("not enough memory") == std::string::npos) {
        std::fprintf(stderr, "FUZZ FAILURE: the probe raised: %s\n", result.text().c_str());
        std::abort();
    }
    return 0;
}
