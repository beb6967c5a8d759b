// The editor where it works per object: running a level in place (clones of the edited objects) against
// loading the same level from its file, with stopping beside it; a Hierarchy frame against a bare frame of as
// many buttons with the same labels, both in a Dear ImGui frame with no back end; and a Load window frame
// over a folder of level files against the same frame written bare. Each pair must draw as many vertices.
#include "HeadlessImGui.h"
#include "RatioReporter.h"

#include "App/Engine.h"
#include "Core/LevelMgr.h"
#include "Core/Object.h"
#include "Core/ObjectMgr.h"
#include "Core/Transform.h"
#include "Editor/Console/ConsoleWindow.h"
#include "Editor/Windows/HierarchyWindow.h"
#include "Editor/LevelEditor.h"
#include "Editor/Windows/LevelFileWindow.h"
#include "Editor/Windows/LoadWindow.h"

#include <benchmark/benchmark.h>
#include <imgui.h>
#include <imgui_stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int LEVEL_OBJECTS = 2000;
constexpr int HIERARCHY_OBJECTS = 5000;
const ImVec2 HIERARCHY_POS(1720.0f, 20.0f);
const ImVec2 HIERARCHY_SIZE(200.0f, 400.0f);
constexpr int LEVEL_FILES = 1000;

// The log goes to a console in the temporary folder, as in the program (lines wait in memory without one).
void prepare_console(const fs::path& root) {
    static const bool done = [&root] {
        LevelEditor::get_instance().add_window(
            "Console", std::make_shared<ConsoleWindow>(glm::vec2(0.0f), glm::vec2(700.0f, 400.0f), "~",
                                                       root.string() + "/"));
        return true;
    }();
    (void)done;
}

// A level of `objects` objects, every fourth with a child, in a data folder below the temporary folder.
void prepare_level(int objects) {
    const fs::path root = fs::temp_directory_path() / "qm-editor-bench";
    fs::create_directories(root / "Levels");
    prepare_console(root);
    std::ostringstream text;
    text << "[{\"Type\": \"Physics Config\", \"Gravity\": 400}";
    for (int i = 0; i < objects; ++i) {
        text << ",{\"Name\": \"Crate " << i << "\", \"Transform\": {\"Translation\": [" << i % 97 << ", "
             << i % 13 << ", " << i % 3 << "], \"Scale\": [2, 2], \"Rotation\": 0";
        if (i % 4 == 0) {
            text << ", \"Children\": [{\"Name\": \"Lid " << i
                 << "\", \"Transform\": {\"Translation\": [0, 1, 0], \"Scale\": [1, 1], \"Rotation\": 0}}]";
        }
        text << "}}";
    }
    text << "]";
    std::ofstream(root / "Levels" / "Bench.json", std::ios::binary) << text.str();
    LevelMgr::set_data_folder(root.string());
}

Space& load_game_level() {
    Space& game = Engine::get_instance().m_gameSpace;
    game.get_level_mgr()->load(false, "Bench");
    game.update(0.0f);
    return game;
}

void BM_LoadLevelFromFile(benchmark::State& state) {
    prepare_level(LEVEL_OBJECTS);
    Space& game = Engine::get_instance().m_gameSpace;
    for (auto _ : state) {
        game.get_level_mgr()->load(true, "Bench");
        game.update(0.0f);
        benchmark::DoNotOptimize(game.get_object_mgr()->get_objects().size());
    }
    game.shutdown();
}

// run_level, or stop_level, timed alone; the other one runs outside the timing.
void run_or_stop(benchmark::State& state, bool timeRun) {
    prepare_level(LEVEL_OBJECTS);
    Space& game = load_game_level();
    LevelEditor& editor = LevelEditor::get_instance();
    for (auto _ : state) {
        if (!timeRun) {
            state.PauseTiming();
        }
        editor.run_level();
        if (!timeRun) {
            state.ResumeTiming();
        } else {
            state.PauseTiming();
        }
        editor.stop_level();
        if (timeRun) {
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(game.get_object_mgr()->get_objects().size());
    }
    game.shutdown();
}

void BM_RunLevel(benchmark::State& state) { run_or_stop(state, true); }
void BM_StopLevel(benchmark::State& state) { run_or_stop(state, false); }

void fill_game_space(int objects) {
    ObjectMgr& manager = *Engine::get_instance().m_gameSpace.get_object_mgr();
    for (int i = 0; i < objects; ++i) {
        auto object = std::make_shared<Object>("Crate " + std::to_string(i));
        object->add_component<Transform>(glm::vec3(static_cast<float>(i % 97), 0.0f, 0.0f));
        manager.append_object(false, object);
    }
}

// What the frame drew, so that two sides can be seen to draw the same.
void count_drawing(benchmark::State& state) {
    const ImDrawData* drawn = ImGui::GetDrawData();
    state.counters["vertices"] = drawn ? static_cast<double>(drawn->TotalVtxCount) : -1.0;
}

void BM_HierarchyFrame(benchmark::State& state) {
    fill_game_space(HIERARCHY_OBJECTS);
    HeadlessImGui imgui;
    HierarchyWindow window({1720.0f, 20.0f}, {200.0f, 400.0f});
    for (auto _ : state) {
        HeadlessImGui::frame("Hierarchy", HIERARCHY_POS, HIERARCHY_SIZE, [&window] { window.display_window(); });
    }
    count_drawing(state);
    Engine::get_instance().m_gameSpace.shutdown();
}

// The same window written bare: the search box, then a button a row, only the rows in view drawn.
void BM_BareButtonFrame(benchmark::State& state) {
    fill_game_space(HIERARCHY_OBJECTS);
    HeadlessImGui imgui;
    const ObjectMgr::ObjectList& objects = Engine::get_instance().m_gameSpace.get_object_mgr()->get_objects();
    std::string search;
    for (auto _ : state) {
        HeadlessImGui::frame("Hierarchy", HIERARCHY_POS, HIERARCHY_SIZE, [&objects, &search] {
            ImGui::InputText("##Search", &search);
            ImGui::Separator();
            ImGui::BeginChild("Hierarchy Search");
            ImGuiListClipper clipper;
            clipper.Begin(static_cast<int>(objects.size()));
            while (clipper.Step()) {
                for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; ++i) {
                    const Object* object = objects[static_cast<size_t>(i)].get();
                    ImGui::PushID(object);
                    ImGui::Button(object->get_name().c_str());
                    ImGui::PopID();
                }
            }
            ImGui::EndChild();
        });
    }
    count_drawing(state);
    Engine::get_instance().m_gameSpace.shutdown();
}

// A levels folder of `files` small levels, every tenth with its three autosaves among them.
void prepare_level_files(int files) {
    const fs::path root = fs::temp_directory_path() / "qm-level-files-bench";
    fs::create_directories(root / "Levels");
    prepare_console(root);
    for (int i = 0; i < files; ++i) {
        const std::string name = "Level " + std::to_string(i) + (i % 10 == 0 ? "_" + std::to_string(i % 3 + 1) : "");
        std::ofstream(root / "Levels" / (name + ".json"), std::ios::binary) << "[]";
    }
    LevelMgr::set_data_folder(root.string());
}

void BM_LoadWindowFrame(benchmark::State& state) {
    prepare_level_files(LEVEL_FILES);
    HeadlessImGui imgui;
    LoadWindow window;
    for (auto _ : state) {
        HeadlessImGui::frame("Load", ImVec2(735.0f, 390.0f), ImVec2(450.0f, 300.0f),
                             [&window] { window.display_window(); });
    }
    count_drawing(state);
}

// The window's job written bare, as the window does it every frame: the folder listed, the autosaves left
// out, a button a level and its file's time for the rows in view only, then the load controls.
void BM_BareLoadFrame(benchmark::State& state) {
    prepare_level_files(LEVEL_FILES);
    HeadlessImGui imgui;
    const fs::path folder = LevelMgr::get_data_folder() + "/Levels";
    std::string typed;
    std::vector<fs::path> files;
    for (auto _ : state) {
        files.clear();
        for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            if (name.ends_with(".json") && !LevelFileWindow::is_autosave_file(name)) {
                files.push_back(entry.path());
            }
        }
        HeadlessImGui::frame("Load", ImVec2(735.0f, 390.0f), ImVec2(450.0f, 300.0f), [&files, &typed] {
            ImGui::BeginChild("Levels", ImVec2(0.0f, 238.0f), false);
            ImGuiListClipper clipper;
            clipper.Begin(static_cast<int>(files.size()));
            while (clipper.Step()) {
                for (int row = clipper.DisplayStart; row < clipper.DisplayEnd; ++row) {
                    const fs::path& file = files[static_cast<size_t>(row)];
                    ImGui::Button(file.stem().string().c_str());
                    const std::string time = LevelFileWindow::get_modification_text(file);
                    ImGui::SameLine(ImGui::GetWindowContentRegionMax().x - ImGui::CalcTextSize(time.c_str()).x);
                    ImGui::TextUnformatted(time.c_str());
                }
            }
            ImGui::EndChild();
            ImGui::Separator();
            ImGui::Button("Load");
            ImGui::SameLine();
            ImGui::InputText("##LevelName", &typed, ImGuiInputTextFlags_EnterReturnsTrue);
        });
    }
    count_drawing(state);
}

// engine / baseline, once both drew as many vertices; 0 otherwise.
double same_drawing_ratio(const RatioReporter& reporter, const std::string& engine, const std::string& baseline) {
    const double vertices = reporter.counter(engine, "vertices");
    return vertices > 0 && vertices == reporter.counter(baseline, "vertices") ? reporter.ratio(engine, baseline)
                                                                              : 0.0;
}

void print_ratios(const RatioReporter& reporter) {
    print_goal("run_level of 2000 objects against loading them from their file",
               reporter.ratio("BM_RunLevel", "BM_LoadLevelFromFile"), 1.0);
    std::printf("stop_level of 2000 objects against loading them from their file: %.2fx\n",
                reporter.ratio("BM_StopLevel", "BM_LoadLevelFromFile"));
    print_goal("Hierarchy frame of 5000 objects against the same rows drawn bare",
               same_drawing_ratio(reporter, "BM_HierarchyFrame", "BM_BareButtonFrame"), 1.5);
    print_goal("Load window frame over 1000 level files against the same frame written bare",
               same_drawing_ratio(reporter, "BM_LoadWindowFrame", "BM_BareLoadFrame"), 1.5);
}

} // namespace

BENCHMARK(BM_LoadLevelFromFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunLevel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StopLevel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HierarchyFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareButtonFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadWindowFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareLoadFrame)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) { return run_with_ratios(argc, argv, print_ratios); }
