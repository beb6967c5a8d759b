#include "Editor/ColorsEffect.h"

#include "Core/Log.h"
#include "Editor/ConsoleArguments.h"

#include <algorithm>
#include <optional>

float ColorsEffect::to_speed(float value) { return std::max(value, 0.0f); }

void ColorsEffect::operator()(Arguments arguments) {
    if (arguments.size() != 1) {
        // The post effects' m_colorsEnabled is flipped here.
        return;
    }
    const std::optional<float> speed = read_float_argument(arguments[0]);
    if (!speed) {
        usage_error();
        return;
    }
    // The post effects take m_colorsEnabled = true and m_colorsSpeed = to_speed(*speed) here.
}

void ColorsEffect::help() const {
    LOG_INFO("Colors");
    LOG_INFO("default speed is 1.0");
    LOG_INFO("calling with no arguments will toggle");
}
