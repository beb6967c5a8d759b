// Small helpers shared by the binding layer's tests.
#pragma once

#include "LuaGlue/Glue.h"

#include <gtest/gtest.h>

#include <string>

namespace glue_test {

// Runs `code` and fails the test when it does not succeed.
inline void run_ok(glue::State& lua, const std::string& code) {
    const glue::Result result = lua.run(code);
    ASSERT_TRUE(result.ok()) << result.text();
}

// The Lua text of an expression, as tostring gives it.
inline std::string eval(glue::State& lua, const std::string& expression) {
    const glue::Result result = lua.run("__result = tostring(" + expression + ")");
    if (!result.ok()) {
        return "error: " + result.message;
    }
    return lua.get("__result").to<std::string>().value_or("<none>");
}

// The error message of code expected to fail.
inline std::string error_of(glue::State& lua, const std::string& code) {
    const glue::Result result = lua.run(code);
    return result.failed() ? result.message : "<no error>";
}

} // namespace glue_test
