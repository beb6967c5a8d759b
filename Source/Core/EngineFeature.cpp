/*
 * Keeps the table of features in step with their lifetimes: the constructor appends, the
 * destructor erases and renumbers, and enabling or disabling runs the feature's hook before
 * recording the result. Lookup is a linear search by exact name.
 */
#include "Core/EngineFeature.h"

#include "Core/Log.h"

std::vector<std::pair<EngineFeature*, bool>> g_engineFeatures;

EngineFeature::EngineFeature(const char* name) : m_name(name), m_index(g_engineFeatures.size()) {
    g_engineFeatures.emplace_back(this, false);
}

// The later features move down by one; their positions follow.
EngineFeature::~EngineFeature() {
    g_engineFeatures.erase(g_engineFeatures.begin() + static_cast<std::ptrdiff_t>(m_index));
    for (size_t i = m_index; i < g_engineFeatures.size(); ++i) {
        g_engineFeatures[i].first->m_index = i;
    }
}

EngineFeature* EngineFeature::find(const std::string& name) {
    for (const auto& [feature, enabled] : g_engineFeatures) {
        if (name == feature->m_name) {
            return feature;
        }
    }
    return nullptr;
}

EngineFeature* EngineFeature::find_or_report(const std::string& name) {
    EngineFeature* feature = find(name);
    if (!feature) {
        LOG_ERROR("Invalid editor feature '", name, "'.");
    }
    return feature;
}

void EngineFeature::enable() {
    on_enable();
    // Set after the hook, so is_enabled() still answers false inside on_enable, and stays so if
    // the hook throws.
    g_engineFeatures[m_index].second = true;
}

void EngineFeature::disable() {
    on_disable();
    g_engineFeatures[m_index].second = false;
}
