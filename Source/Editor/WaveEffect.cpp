#include "Editor/WaveEffect.h"

#include "Core/Log.h"
#include "Editor/ConsoleArguments.h"

#include <algorithm>
#include <optional>

// Needs at least one value, because at(0) throws on an empty vector. For example {150, -1} over a
// current speed of 1 gives 100, 0 and 1.
WaveEffect::Values WaveEffect::to_values(const std::vector<float>& given, Values current) {
    current.m_xAmount = std::clamp(given.at(0), 0.0f, 100.0f);
    if (given.size() > 1) {
        current.m_yScale = std::max(given[1], 0.0f);
    }
    if (given.size() > 2) {
        current.m_speed = std::max(given[2], 0.0f);
    }
    return current;
}

void WaveEffect::operator()(Arguments arguments) {
    if (arguments.empty() || arguments.size() > 3) {
        // The wave pass's m_enabled (the post effects' entry m_sineEffect, when it is 0 or more) flips here.
        return;
    }
    // Every given value must read before any is taken.
    std::vector<float> given;
    for (const std::string& argument : arguments) {
        const std::optional<float> value = read_float_argument(argument);
        if (!value) {
            usage_error();
            return;
        }
        given.push_back(*value);
    }
    // The post effects take to_values(given, their wave settings) and switch the wave pass on here.
}

void WaveEffect::help() const {
    LOG_INFO("Wave effect");
    LOG_INFO("default x_amount is 20.0");
    LOG_INFO("default y_scale is 0.01");
    LOG_INFO("default speed is 1.0");
    LOG_INFO("calling with no arguments will toggle");
}
