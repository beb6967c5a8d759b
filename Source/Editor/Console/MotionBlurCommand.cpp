/*
 * Changes the shared post-process settings. One readable number switches motion blur on and sets
 * its amount; any other argument count flips the switch and keeps the amount.
 */
#include "Editor/Console/MotionBlurCommand.h"

#include "Core/Log.h"
#include "Editor/Console/ConsoleArguments.h"
#include "Graphics/PostProcessSettings.h"

#include <algorithm>
#include <cmath>
#include <optional>

// For example, -5 becomes 0, 85 stays 85, and 250 becomes the float just under 100.
float MotionBlurCommand::to_amount(float value) {
    // A full 100 would never fade: the largest float below it.
    return std::clamp(value, 0.0f, std::nextafter(100.0f, 0.0f));
}

void MotionBlurCommand::operator()(Arguments arguments) {
    PostProcessSettings& settings = get_post_process_settings();
    if (arguments.size() != 1) {
        settings.m_motionBlurEnabled = !settings.m_motionBlurEnabled;
        return;
    }
    // Read before either setting is touched, so an unreadable amount leaves both as they were.
    const std::optional<float> amount = read_float_argument(arguments[0]);
    if (!amount) {
        usage_error();
        return;
    }
    settings.m_motionBlurEnabled = true;
    settings.m_motionBlurAmount = to_amount(*amount);
}

void MotionBlurCommand::help() const {
    LOG_INFO("Motion blur");
    LOG_INFO("default amount is 85.0");
    LOG_INFO("calling with no arguments will toggle");
}
