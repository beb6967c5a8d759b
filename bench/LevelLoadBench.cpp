// Level load against the JSON parse alone: the cost the object model adds on top of reading the file, for
// levels of several sizes (every fourth object carries a child, as decorations do).
#include "Core/LevelMgr.h"
#include "Core/ObjectMgr.h"
#include "Core/Space.h"

#include <benchmark/benchmark.h>
#include <rapidjson/document.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string level_text(int objects) {
    std::ostringstream text;
    text << "[{\"Type\": \"Physics Config\", \"Gravity\": 400}";
    for (int i = 0; i < objects; ++i) {
        text << ",{\"Name\": \"o" << i << "\", \"Transform\": {\"Translation\": [" << i << ", " << (i % 7)
             << ", " << (i % 5) << "], \"Scale\": [1, 1], \"Rotation\": 0";
        if (i % 4 == 0) {
            text << ", \"Children\": [{\"Name\": \"c" << i
                 << "\", \"Transform\": {\"Translation\": [0, 1, 0.5], \"Scale\": [1, 1], \"Rotation\": 0}}]";
        }
        text << "}}";
    }
    text << "]";
    return text.str();
}

// A data folder below the temporary folder holding "Bench.json" with `objects` objects.
std::string prepare_level(int objects) {
    const std::filesystem::path root = std::filesystem::temp_directory_path() / "qm-level-bench";
    std::filesystem::create_directories(root / "Levels");
    std::ofstream(root / "Levels" / "Bench.json", std::ios::binary) << level_text(objects);
    LevelMgr::set_data_folder(root.string());
    return (root / "Levels" / "Bench.json").string();
}

void BM_ParseOnly(benchmark::State& state) {
    const std::string text = level_text(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        rapidjson::Document document;
        document.Parse(text.c_str(), text.size());
        benchmark::DoNotOptimize(document.IsArray());
    }
    state.SetComplexityN(state.range(0));
}

void BM_LevelLoad(benchmark::State& state) {
    prepare_level(static_cast<int>(state.range(0)));
    Space space("Game");
    for (auto _ : state) {
        space.get_level_mgr()->load(true, "Bench");
        space.update(1.0f / 60.0f);
        benchmark::DoNotOptimize(space.get_object_mgr()->get_objects().size());
    }
    state.SetComplexityN(state.range(0));
}

} // namespace

BENCHMARK(BM_ParseOnly)->RangeMultiplier(4)->Range(64, 4096)->Complexity();
BENCHMARK(BM_LevelLoad)->RangeMultiplier(4)->Range(64, 4096)->Complexity();
BENCHMARK_MAIN();
