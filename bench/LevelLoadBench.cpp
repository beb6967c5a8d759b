// Level loads and clears against the full-precision JSON parse of the same file: the cost the object model adds
// on top of reading the file, for levels of several sizes (every fourth object carries a child, as decorations
// do), and the cost of clearing a space whose objects hold colliders against loading them.
#include "Core/LevelMgr.h"
#include "Core/ObjectMgr.h"
#include "Core/Space.h"

#include "RatioReporter.h"

#include <benchmark/benchmark.h>
#include <rapidjson/document.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

const int LOAD_SIZES[] = {1000, 4096, 10000, 16000};
const int CLEAR_SIZES[] = {1024, 4096, 8192};

std::string level_text(int objects, bool colliders) {
    std::ostringstream text;
    text << "[{\"Type\": \"Physics Config\", \"Gravity\": 400}";
    for (int i = 0; i < objects; ++i) {
        text << ",{\"Name\": \"o" << i << "\", \"Transform\": {\"Translation\": [" << i << ", " << (i % 7)
             << ", " << (i % 5) << "], \"Scale\": [1, 1], \"Rotation\": 0";
        if (!colliders && i % 4 == 0) {
            text << ", \"Children\": [{\"Name\": \"c" << i
                 << "\", \"Transform\": {\"Translation\": [0, 1, 0.5], \"Scale\": [1, 1], \"Rotation\": 0}}]";
        }
        text << "}";
        if (colliders) {
            text << ", \"BoxCollider\": {\"Scale\": [1, 1], \"Offset\": [0, 0], \"CollisionLayer\": " << (i % 3)
                 << ", \"Ghost\": false, \"OneWay\": false}";
        }
        text << "}";
    }
    text << "]";
    return text.str();
}

// A data folder below the temporary folder holding "<name>.json" with `objects` objects.
void prepare_level(const std::string& name, int objects, bool colliders) {
    const std::filesystem::path root = std::filesystem::temp_directory_path() / "qm-level-bench";
    std::filesystem::create_directories(root / "Levels");
    std::ofstream(root / "Levels" / (name + ".json"), std::ios::binary) << level_text(objects, colliders);
    LevelMgr::set_data_folder(root.string());
}

void load(Space& space, const std::string& name) {
    space.get_level_mgr()->load(true, name);
    space.update(1.0f / 60.0f);
    benchmark::DoNotOptimize(space.get_object_mgr()->get_objects().size());
}

// Objects in the file, children counted: what a load must end with, and what the parse must have read.
size_t objects_in(const rapidjson::Value& level) {
    size_t objects = 0;
    for (const rapidjson::Value& element : level.GetArray()) {
        if (element.HasMember("Name")) {
            const auto transform = element.FindMember("Transform");
            const bool parent = transform != element.MemberEnd() && transform->value.HasMember("Children");
            objects += parent ? 1 + transform->value["Children"].Size() : 1;
        }
    }
    return objects;
}

void BM_ParseOnly(benchmark::State& state) {
    const std::string text = level_text(static_cast<int>(state.range(0)), false);
    rapidjson::Document document;
    for (auto _ : state) {
        document = rapidjson::Document();
        // The text ends in its NUL: the plain string stream, rapidjson's fastest, as the level reader uses.
        document.Parse<rapidjson::kParseFullPrecisionFlag>(text.c_str());
        benchmark::DoNotOptimize(document.IsArray());
    }
    state.counters["objects"] = static_cast<double>(objects_in(document));
}

// A load that also clears the level loaded before it, as a level change does.
void BM_LevelLoad(benchmark::State& state) {
    prepare_level("Bench", static_cast<int>(state.range(0)), false);
    Space space("Game");
    for (auto _ : state) {
        load(space, "Bench");
    }
    state.counters["objects"] = static_cast<double>(space.get_object_mgr()->get_objects().size());
}

// Loading a level of colliders into an empty space.
void BM_LoadColliders(benchmark::State& state) {
    prepare_level("Colliders", static_cast<int>(state.range(0)), true);
    Space space("Game");
    for (auto _ : state) {
        state.PauseTiming();
        space.get_object_mgr()->clear();
        state.ResumeTiming();
        load(space, "Colliders");
    }
}

// Clearing that level again, the objects freed with it.
void BM_ClearColliders(benchmark::State& state) {
    prepare_level("Colliders", static_cast<int>(state.range(0)), true);
    Space space("Game");
    for (auto _ : state) {
        state.PauseTiming();
        load(space, "Colliders");
        state.ResumeTiming();
        space.get_object_mgr()->clear();
    }
}

void load_sizes(benchmark::internal::Benchmark* bench) {
    for (const int size : LOAD_SIZES) {
        bench->Arg(size);
    }
    bench->Unit(benchmark::kMillisecond);
}

void clear_sizes(benchmark::internal::Benchmark* bench) {
    for (const int size : CLEAR_SIZES) {
        bench->Arg(size);
    }
    bench->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_ParseOnly)->Apply(load_sizes);
BENCHMARK(BM_LevelLoad)->Apply(load_sizes);
BENCHMARK(BM_LoadColliders)->Apply(clear_sizes);
BENCHMARK(BM_ClearColliders)->Apply(clear_sizes);

void print_goals(const RatioReporter& r) {
    const auto arg = [](const char* name, int size) { return std::string(name) + "/" + std::to_string(size); };
    std::printf("\n%8s %16s\n", "objects", "load/parse");
    for (const int size : LOAD_SIZES) {
        std::printf("%8d %15.2fx\n", size, r.ratio(arg("BM_LevelLoad", size), arg("BM_ParseOnly", size)));
    }
    // A load that did not end with every object of the file, or a parse that read fewer, did other work.
    const auto whole = [&](int size) {
        const double objects = r.counter(arg("BM_LevelLoad", size), "objects");
        return objects > 0 && objects == r.counter(arg("BM_ParseOnly", size), "objects");
    };
    print_goal(std::string("level load of 10000 objects against its parse") + (whole(10000) ? "" : " (objects differ)"),
               whole(10000) ? r.ratio(arg("BM_LevelLoad", 10000), arg("BM_ParseOnly", 10000)) : 0.0, 3.0);
    const double small = r.time(arg("BM_LevelLoad", 1000)) / 1000.0;
    const double large = r.time(arg("BM_LevelLoad", 16000)) / 16000.0;
    const bool both = whole(1000) && whole(16000);
    print_goal(std::string("level load per object, 16000 against 1000") + (both ? "" : " (objects differ)"),
               both && small > 0.0 ? large / small : 0.0, 1.3);
    for (const int size : CLEAR_SIZES) {
        print_goal("clearing " + std::to_string(size) + " colliders against loading them",
                   r.ratio(arg("BM_ClearColliders", size), arg("BM_LoadColliders", size)), 1.0);
    }
}

} // namespace

int main(int argc, char** argv) { return run_with_ratios(argc, argv, print_goals); }
