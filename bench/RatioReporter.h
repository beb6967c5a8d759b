// RatioReporter: the console table of Google Benchmark, keeping each benchmark's time per iteration and its
// counters, so a program can print engine/baseline ratios once every run is done. Shared by the benchmarks.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // Repetitions are kept one by one; with --benchmark_report_aggregates_only only the medians come.
            if (run.run_type == Run::RT_Iteration) {
                m_runs[run.run_name.str()].push_back(run);
            } else if (run.aggregate_name == "median") {
                m_medians[run.run_name.str()] = run;
            }
        }
    }

    // The median time per iteration of the benchmark so named; 0 when it did not run.
    double time(const std::string& name) const {
        const Run* run = _median_run(name);
        return run ? run->GetAdjustedRealTime() : 0.0;
    }

    // A counter of the benchmark's median run; -1 when it did not run or has no such counter.
    double counter(const std::string& name, const std::string& counter) const {
        const Run* run = _median_run(name);
        return run && run->counters.count(counter) ? run->counters.at(counter).value : -1.0;
    }

    // engine / baseline, or 0 when either did not run; a run that is missing is named on its own line, so a
    // goal that reads it fails loudly rather than quietly.
    double ratio(const std::string& engine, const std::string& baseline) const {
        const double e = time(engine);
        const double b = time(baseline);
        for (const auto& [name, t] : {std::pair{&engine, e}, std::pair{&baseline, b}}) {
            if (!(t > 0.0)) {
                std::printf("MISSING run \"%s\": no time to compare\n", name->c_str());
            }
        }
        return e > 0.0 && b > 0.0 ? e / b : 0.0;
    }

private:
    const Run* _median_run(const std::string& name) const {
        if (const auto it = m_runs.find(name); it != m_runs.end() && !it->second.empty()) {
            std::vector<const Run*> runs;
            for (const Run& run : it->second) {
                runs.push_back(&run);
            }
            std::nth_element(runs.begin(), runs.begin() + runs.size() / 2, runs.end(), [](const Run* a, const Run* b) {
                return a->GetAdjustedRealTime() < b->GetAdjustedRealTime();
            });
            return runs[runs.size() / 2];
        }
        const auto it = m_medians.find(name);
        return it == m_medians.end() ? nullptr : &it->second;
    }

    std::map<std::string, std::vector<Run>> m_runs;
    std::map<std::string, Run> m_medians;
};

// One goal line in the form every benchmark prints: "GOAL <what>: <ratio>x (goal <= <bar>x) met" or "NOT MET";
// `at_most` false turns the goal into ">=". A ratio of 0 (a side did not run) is never met.
inline bool print_goal(const std::string& what, double ratio, double bar, bool at_most = true) {
    const bool met = ratio > 0.0 && (at_most ? ratio <= bar : ratio >= bar);
    std::printf("GOAL %s: %.2fx (goal %s %.2fx) %s\n", what.c_str(), ratio, at_most ? "<=" : ">=", bar,
        met ? "met" : "NOT MET");
    return met;
}

// Runs the benchmarks the command line asks for, then `print_ratios` with what they measured. `interleave`
// shuffles the repetitions of every benchmark among each other, so a machine whose load drifts during the run
// weighs on both sides of a ratio alike (the command line may still say otherwise).
inline int run_with_ratios(int argc, char** argv, const std::function<void(const RatioReporter&)>& print_ratios,
                           bool interleave = false) {
    std::vector<char*> arguments(argv, argv + argc);
    static char shuffle[] = "--benchmark_enable_random_interleaving=true";
    if (interleave) {
        arguments.insert(arguments.begin() + 1, shuffle);
    }
    argc = static_cast<int>(arguments.size());
    argv = arguments.data();
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    print_ratios(reporter);
    benchmark::Shutdown();
    return 0;
}
