/*
 * Turns one engine feature off: the single argument is looked up by name, and a null result ends
 * the command with nothing changed.
 */
#include "Editor/Console/Disable.h"

#include "Core/Log.h"
#include "Core/EngineFeature.h"

#include <string>

void Disable::operator()(Arguments arguments) {
    if (arguments.size() != 1) {
        usage_error();
        return;
    }
    if (EngineFeature* feature = EngineFeature::find_or_report(arguments[0])) {
        feature->disable();
    }
}

void Disable::help() const {
    std::string text = "Disables an engine feature. Features currently available:\n";
    // Collected into one string, so the whole listing goes out as a single log message.
    for (const auto& [feature, enabled] : g_engineFeatures) {
        text += std::string("\t") + feature->get_name() + "\t" + (enabled ? "ENABLED" : "DISABLED") + "\n";
    }
    LOG_INFO(text);
}
