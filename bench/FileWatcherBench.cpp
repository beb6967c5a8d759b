// The script folder's watcher against a bare recursive walk that reads the same write times, in one run:
// one poll over a tree of 1000 script files (goal: <= 1.5x). And, for scale, rebuilding 100 behaviours, as a
// reload of a script that 100 objects run does.
#include "Core/FileWatcher.h"
#include "Core/Object.h"
#include "Scripting/Behavior.h"
#include "Scripting/LuaEnvironment.h"

#include "RatioReporter.h"

#include <benchmark/benchmark.h>
#include <rapidjson/document.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The texts in print_goals spell out 1000 and 100 by hand, so a change to FILES or BEHAVIOURS must
// be made there too.
constexpr int FILES = 1000;
constexpr int FOLDERS = 10;
constexpr int BEHAVIOURS = 100;

// "<tmp>/qm-watch-bench/": ten folders of a hundred scripts each.
const std::string& script_tree() {
    // Built on the first call only, so both benchmarks walk the same tree; they call this before
    // their loops, which keeps the writing out of the timing.
    static const std::string root = [] {
        const fs::path folder = fs::temp_directory_path() / "qm-watch-bench";
        for (int i = 0; i < FILES; ++i) {
            // The remainder deals the scripts out evenly: script 237 goes to
            // Folder7/Script237.lua.
            const fs::path sub = folder / ("Folder" + std::to_string(i % FOLDERS));
            fs::create_directories(sub);
            std::ofstream(sub / ("Script" + std::to_string(i) + ".lua")) << "Script" << i << " = {}\n";
        }
        return folder.string() + "/";
    }();
    return root;
}

void BM_BareWalk(benchmark::State& state) {
    const fs::path root = script_tree();
    for (auto _ : state) {
        // With the error_code overloads a failed step ends the walk instead of throwing. A failed
        // time read does not end it, because increment sets error anew before the loop tests it.
        std::error_code error;
        size_t entries = 0;
        for (fs::recursive_directory_iterator it(root, error); !error && it != fs::recursive_directory_iterator();
             it.increment(error)) {
            const fs::file_time_type time = fs::last_write_time(it->path(), error);
            benchmark::DoNotOptimize(time);
            ++entries;
        }
        benchmark::DoNotOptimize(entries);
    }
}

void BM_WatcherPoll(benchmark::State& state) {
    // The watcher is made outside the loop and nothing writes to the tree meanwhile, so what is
    // timed is a poll that finds no changes.
    FileWatcher watcher(script_tree(), true);
    for (auto _ : state) {
        watcher.poll();
    }
}

void BM_Rebuild100(benchmark::State& state) {
    const fs::path folder = fs::temp_directory_path() / "qm-rebuild-bench";
    fs::create_directories(folder);
    std::ofstream(folder / "BenchMover.lua") << "BenchMover = { p_X = 0 }\nfunction BenchMover.Update(dt) end\n";
    LuaEnvironment::set_script_folder(folder.string() + "/");
    rapidjson::Document json;
    json.Parse(R"({"BehaviorScripts": {"BenchMover": {}}})");
    // Holds the objects alive while the loop uses the raw pointers in behaviors; moving a
    // shared_ptr leaves its object in place.
    std::vector<std::shared_ptr<Object>> objects;
    std::vector<Behavior*> behaviors;
    for (int i = 0; i < BEHAVIOURS; ++i) {
        auto object = std::make_shared<Object>("mover");
        Behavior* behavior = object->add_component<Behavior>().get();
        behavior->load(json);
        behavior->init();
        behaviors.push_back(behavior);
        objects.push_back(std::move(object));
    }
    for (auto _ : state) {
        // One iteration rebuilds all the behaviours, so the reported time is for the hundred
        // together.
        for (Behavior* behavior : behaviors) {
            behavior->rebuild();
        }
    }
    // The script folder is a static setting that would otherwise outlast this benchmark.
    LuaEnvironment::set_script_folder("Data/Scripts/");
}

} // namespace

BENCHMARK(BM_BareWalk)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WatcherPoll)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Rebuild100)->Unit(benchmark::kMillisecond);

void print_goals(const RatioReporter& r) {
    // These strings must match the function names given to BENCHMARK.
    print_goal("one poll of 1000 scripts against a bare walk reading their times",
               r.ratio("BM_WatcherPoll", "BM_BareWalk"), 1.5);
    if (const double time = r.time("BM_Rebuild100"); time > 0.0) {
        std::printf("rebuilding 100 behaviours: %.2f ms\n", time);
    }
}

int main(int argc, char** argv) { return run_with_ratios(argc, argv, print_goals); }
