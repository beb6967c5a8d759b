// EngineFeature: a part of the engine the console switches on and off by name ("enable logger"). Each feature
// enters itself into g_engineFeatures when it is built and leaves it when destroyed; the table's flag records
// what the console last did with it. Main thread only.
#pragma once

#include <string>
#include <utility>
#include <vector>

class EngineFeature;

// {feature, enabled} in construction order; the features are not owned.
extern std::vector<std::pair<EngineFeature*, bool>> g_engineFeatures;

class EngineFeature {
public:
    explicit EngineFeature(const char* name);
    virtual ~EngineFeature();
    EngineFeature(const EngineFeature&) = delete;
    EngineFeature& operator=(const EngineFeature&) = delete;

    virtual void on_enable() = 0;
    virtual void on_disable() = 0;

    // The first feature of that exact name, or null.
    static EngineFeature* find(const std::string& name);
    // The same, logging the console's ERROR "Invalid editor feature '<name>'." when there is none.
    static EngineFeature* find_or_report(const std::string& name);
    // on_enable / on_disable, and the table's flag set to match.
    void enable();
    void disable();

    const char* get_name() const { return m_name; }
    bool is_enabled() const { return g_engineFeatures[m_index].second; }

private:
    const char* m_name;   // fixed text
    size_t m_index;       // position in g_engineFeatures
};
