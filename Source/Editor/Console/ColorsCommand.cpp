/*
 * Writes straight into the shared post-process settings, outside the undo history.
 */
#include "Editor/Console/ColorsCommand.h"

#include "Core/Log.h"
#include "Editor/Console/ConsoleArguments.h"
#include "Graphics/PostProcessSettings.h"

#include <algorithm>
#include <optional>

float ColorsCommand::to_speed(float value) { return std::max(value, 0.0f); }

void ColorsCommand::operator()(Arguments arguments) {
    PostProcessSettings& settings = get_post_process_settings();
    // Two or more words toggle just as none does. With one word, "2" switches on at speed 2, "-3"
    // switches on at speed 0, and "abc" reports the usage and leaves both settings alone.
    if (arguments.size() != 1) {
        settings.m_colorsEnabled = !settings.m_colorsEnabled;
        return;
    }
    const std::optional<float> speed = read_float_argument(arguments[0]);
    if (!speed) {
        usage_error();
        return;
    }
    settings.m_colorsEnabled = true;
    settings.m_colorsSpeed = to_speed(*speed);
}

void ColorsCommand::help() const {
    LOG_INFO("Colors");
    LOG_INFO("default speed is 1.0");
    LOG_INFO("calling with no arguments will toggle");
}
