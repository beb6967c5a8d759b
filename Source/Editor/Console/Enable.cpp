/*
 * Turns one engine feature on by the name given as the only argument; a null lookup result changes
 * nothing.
 */
#include "Editor/Console/Enable.h"

#include "Core/Log.h"
#include "Core/EngineFeature.h"

#include <string>

void Enable::operator()(Arguments arguments) {
    if (arguments.size() != 1) {
        usage_error();
        return;
    }
    if (EngineFeature* feature = EngineFeature::find_or_report(arguments[0])) {
        feature->enable();
    }
}

void Enable::help() const {
    std::string text = "Enables an engine feature. Features currently available:\n";
    // The stored state is not printed here; the listing gives names only.
    for (const auto& [feature, enabled] : g_engineFeatures) {
        text += std::string("\t") + feature->get_name() + "\n";
    }
    LOG_INFO(text);
}
