/*
 * Switches the wave pass or changes its settings. One to three numbers are read, limited to their
 * ranges and stored in the shared settings, and the pass is switched on; any other count only
 * flips its switch. The switch lives in the list of post effects, apart from the settings.
 */
#include "Editor/Console/WaveCommand.h"

#include "Core/Log.h"
#include "Editor/Console/ConsoleArguments.h"
#include "Graphics/Graphics.h"
#include "Graphics/PostEffect.h"
#include "Graphics/PostProcessSettings.h"

#include <algorithm>
#include <optional>

// Needs at least one value, since at(0) throws on an empty vector. Values not given keep the
// current ones: {150, -1} over a current speed of 1 gives x amount 100, y scale 0 and speed 1.
WaveCommand::Values WaveCommand::to_values(const std::vector<float>& given, Values current) {
    current.m_xAmount = std::clamp(given.at(0), 0.0f, 100.0f);
    if (given.size() > 1) {
        current.m_yScale = std::max(given[1], 0.0f);
    }
    if (given.size() > 2) {
        current.m_speed = std::max(given[2], 0.0f);
    }
    return current;
}

namespace {

// The wave pass's switch, or null while the pass is not registered.
bool* wave_switch() {
    // The result points into the vector's own storage, so it holds only until that list changes;
    // it is looked up anew for each command.
    const int index = get_post_process_settings().m_sineEffect;
    std::vector<PostEffect>& effects = Graphics::get_instance().get_post_effects();
    return index >= 0 && static_cast<size_t>(index) < effects.size() ? &effects[static_cast<size_t>(index)].m_enabled
                                                                      : nullptr;
}

} // namespace

void WaveCommand::operator()(Arguments arguments) {
    bool* enabled = wave_switch();
    if (arguments.empty() || arguments.size() > 3) {
        if (enabled) {
            *enabled = !*enabled;
        }
        return;
    }
    // Every given value must read before any is taken.
    std::vector<float> given;
    // A bad argument returns from inside the loop, so "30 abc" leaves even the x amount unchanged.
    for (const std::string& argument : arguments) {
        const std::optional<float> value = read_float_argument(argument);
        if (!value) {
            usage_error();
            return;
        }
        given.push_back(*value);
    }
    PostProcessSettings& settings = get_post_process_settings();
    const Values values = to_values(given, {settings.m_waveXAmount, settings.m_waveYScale, settings.m_waveSpeed});
    settings.m_waveXAmount = values.m_xAmount;
    settings.m_waveYScale = values.m_yScale;
    settings.m_waveSpeed = values.m_speed;
    // The settings are stored even when the pass is not registered; only the switch is skipped.
    if (enabled) {
        *enabled = true;
    }
}

void WaveCommand::help() const {
    LOG_INFO("Wave effect");
    LOG_INFO("default x_amount is 20.0");
    LOG_INFO("default y_scale is 0.01");
    LOG_INFO("default speed is 1.0");
    LOG_INFO("calling with no arguments will toggle");
}
