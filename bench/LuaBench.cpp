// Lua states and script calls through the engine against the bare C API, in one run:
// - building one fully bound Behavior state against lua_newstate with the same libraries, in time and in the
//   memory each keeps (the Lua heap through a counting allocation function, plus the C++ heap its bindings
//   keep);
// - one "Update" call on each of 1000 behaviours against a raw lua_pcall loop over the same functions in the
//   same states, and, for scale, over the same script in bare states.
// The goals are printed after the table.
#include "App/Engine.h"
#include "Core/Object.h"
#include "Scripting/Behavior.h"
#include "Scripting/LuaEnvironment.h"

#include "LuaGlue/Glue.h"

#include "RatioReporter.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>
#include <malloc.h>
#include <rapidjson/document.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int BEHAVIOURS = 1000;

// The C++ heap, counted only while a measurement asks for it.
bool g_countHeap = false;
long long g_heapBytes = 0;

}   // namespace

// The counting replacements of the global allocation functions: malloc and free underneath, which the
// compiler cannot tell from a mismatched pair.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    void* block = std::malloc(size ? size : 1);
    if (!block) {
        throw std::bad_alloc();
    }
    if (g_countHeap) {
        g_heapBytes += static_cast<long long>(malloc_usable_size(block));
    }
    return block;
}

void operator delete(void* block) noexcept {
    if (block && g_countHeap) {
        g_heapBytes -= static_cast<long long>(malloc_usable_size(block));
    }
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept { operator delete(block); }

namespace {

// Wraps whatever allocation function a state uses and counts the bytes it holds.
struct CountingAllocator {
    lua_Alloc m_inner = nullptr;
    void* m_innerData = nullptr;
    long long m_bytes = 0;

    static void* allocate(void* ud, void* block, size_t oldSize, size_t newSize) {
        auto* self = static_cast<CountingAllocator*>(ud);
        void* result = self->m_inner(self->m_innerData, block, oldSize, newSize);
        if (newSize == 0 || result) {
            // Lua passes the type of a new object as oldSize when block is null: nothing is held yet.
            self->m_bytes += static_cast<long long>(newSize) - static_cast<long long>(block ? oldSize : 0);
        }
        return result;
    }

    // From now on, every allocation of L goes through the count; what L holds already is counted at once.
    void wrap(lua_State* L) {
        m_inner = lua_getallocf(L, &m_innerData);
        m_bytes = lua_gc(L, LUA_GCCOUNT, 0) * 1024LL + lua_gc(L, LUA_GCCOUNTB, 0);
        lua_setallocf(L, allocate, this);
    }
};

void* plain_alloc(void*, void* block, size_t, size_t newSize) {
    if (newSize == 0) {
        std::free(block);
        return nullptr;
    }
    return std::realloc(block, newSize);
}

const char* const MOVER_SOURCE = R"(
BenchMover = { p_X = 0, p_Speed = 2 }
function BenchMover.Update(dt)
    BenchMover.p_X = BenchMover.p_X + BenchMover.p_Speed * dt
end
)";

// Base, coroutine, string, io, package, table and math: what a Behavior state opens.
void open_behavior_libraries(lua_State* L) {
    const luaL_Reg libraries[] = {{"_G", luaopen_base},           {LUA_LOADLIBNAME, luaopen_package},
                                  {LUA_COLIBNAME, luaopen_coroutine}, {LUA_STRLIBNAME, luaopen_string},
                                  {LUA_MATHLIBNAME, luaopen_math},  {LUA_TABLIBNAME, luaopen_table},
                                  {LUA_IOLIBNAME, luaopen_io}};
    for (const luaL_Reg& library : libraries) {
        luaL_requiref(L, library.name, library.func, 1);
        lua_pop(L, 1);
    }
}

void BM_BareState(benchmark::State& state) {
    for (auto _ : state) {
        lua_State* L = luaL_newstate();
        open_behavior_libraries(L);
        benchmark::DoNotOptimize(L);
        lua_close(L);
    }
}

constexpr glue::Lib BEHAVIOR_LIBRARIES = glue::Lib::base | glue::Lib::coroutine | glue::Lib::string |
                                         glue::Lib::io | glue::Lib::package | glue::Lib::table | glue::Lib::math;

void BM_BoundState(benchmark::State& state) {
    for (auto _ : state) {
        glue::State lua(BEHAVIOR_LIBRARIES);
        LuaEnvironment::register_types(lua);
        benchmark::DoNotOptimize(lua.raw());
    }
}

// What one state keeps once built: Lua's heap through the counting allocator, and the C++ heap.
void BM_BareStateMemory(benchmark::State& state) {
    long long bytes = 0;
    for (auto _ : state) {
        CountingAllocator counter{plain_alloc, nullptr};
        lua_State* L = lua_newstate(CountingAllocator::allocate, &counter);
        open_behavior_libraries(L);
        bytes = counter.m_bytes;
        lua_close(L);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}

void BM_BoundStateMemory(benchmark::State& state) {
    long long bytes = 0;
    for (auto _ : state) {
        CountingAllocator counter;
        g_heapBytes = 0;
        g_countHeap = true;
        {
            glue::State lua;
            counter.wrap(lua.raw());
            lua.open(BEHAVIOR_LIBRARIES);
            LuaEnvironment::register_types(lua);
            bytes = counter.m_bytes + g_heapBytes;
            g_countHeap = false;
        }
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}

// A script folder holding BenchMover.lua.
void prepare_script() {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "qm-lua-bench";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "BenchMover.lua", std::ios::binary) << MOVER_SOURCE;
    LuaEnvironment::set_script_folder(folder.string() + "/");
}

// 1000 objects whose Behavior runs BenchMover and is past "PostInit": every update is an "Update" call.
struct Movers {
    Movers() {
        prepare_script();
        Engine::get_instance().m_gameSpace.m_dt = 1.0f / 60.0f;
        rapidjson::Document json;
        json.Parse(R"({"BehaviorScripts": {"BenchMover": {}}})");
        for (int i = 0; i < BEHAVIOURS; ++i) {
            auto object = std::make_shared<Object>("mover");
            std::shared_ptr<Behavior> behavior = object->add_component<Behavior>();
            behavior->load(json);
            behavior->init();
            behavior->set_enabled(true);
            behavior->update(); // Init
            behavior->update(); // PostInit
            behaviors.push_back(behavior.get());
            objects.push_back(std::move(object));
        }
    }
    std::vector<std::shared_ptr<Object>> objects;
    std::vector<Behavior*> behaviors;
};

// A registry reference to the state's "BenchMover.Update".
int ref_update(lua_State* L) {
    lua_getglobal(L, "BenchMover");
    lua_getfield(L, -1, "Update");
    const int ref = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_pop(L, 1);
    return ref;
}

// One raw protected call of each referenced "Update", as a frame would make them.
void call_updates(const std::vector<lua_State*>& states, const std::vector<int>& updates) {
    for (size_t i = 0; i < states.size(); ++i) {
        lua_State* L = states[i];
        lua_rawgeti(L, LUA_REGISTRYINDEX, updates[i]);
        lua_pushnumber(L, 1.0 / 60.0);
        if (lua_pcall(L, 1, 0, 0) != LUA_OK) {
            lua_pop(L, 1);
        }
    }
}

// The baseline: lua_pcall of each behaviour's own "Update" function, straight from the registry.
void BM_RawUpdateLoop(benchmark::State& state) {
    const Movers movers;
    std::vector<lua_State*> states;
    std::vector<int> updates;
    for (Behavior* behavior : movers.behaviors) {
        lua_State* L = behavior->get_state()->raw();
        updates.push_back(ref_update(L));
        states.push_back(L);
    }
    for (auto _ : state) {
        call_updates(states, updates);
    }
    state.SetItemsProcessed(state.iterations() * BEHAVIOURS);
}

// The same loop over bare states holding only the script: a bound state is about twice the size, and that
// alone costs cache misses that no call path can avoid.
void BM_RawUpdateLoopBareStates(benchmark::State& state) {
    std::vector<lua_State*> states;
    std::vector<int> updates;
    for (int i = 0; i < BEHAVIOURS; ++i) {
        lua_State* L = luaL_newstate();
        open_behavior_libraries(L);
        luaL_dostring(L, MOVER_SOURCE);
        updates.push_back(ref_update(L));
        states.push_back(L);
    }
    for (auto _ : state) {
        call_updates(states, updates);
    }
    for (lua_State* L : states) {
        lua_close(L);
    }
    state.SetItemsProcessed(state.iterations() * BEHAVIOURS);
}

void BM_BehaviorUpdate(benchmark::State& state) {
    const Movers movers;
    for (auto _ : state) {
        for (Behavior* behavior : movers.behaviors) {
            behavior->update();
        }
    }
    state.SetItemsProcessed(state.iterations() * BEHAVIOURS);
}


} // namespace

BENCHMARK(BM_BareState);
BENCHMARK(BM_BoundState);
BENCHMARK(BM_BareStateMemory)->Iterations(1);
BENCHMARK(BM_BoundStateMemory)->Iterations(1);
BENCHMARK(BM_RawUpdateLoop)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawUpdateLoopBareStates)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BehaviorUpdate)->Unit(benchmark::kMicrosecond);

// The goals, from the medians (run with --benchmark_repetitions=N on a busy machine).
void print_goals(const RatioReporter& r) {
    print_goal("bound state against a bare state, time", r.ratio("BM_BoundState", "BM_BareState"), 2.0);
    const double bound = r.counter("BM_BoundStateMemory/iterations:1", "bytes");
    const double bare = r.counter("BM_BareStateMemory/iterations:1", "bytes");
    std::printf("memory kept per state: bound %.1f KB, bare %.1f KB\n", bound / 1024.0, bare / 1024.0);
    print_goal("bound state, KB kept per state", bound > 0.0 ? bound / 1024.0 : 0.0, 48.0);
    print_goal("Update on 1000 behaviours against the raw lua_pcall loop",
               r.ratio("BM_BehaviorUpdate", "BM_RawUpdateLoop"), 1.2);
    if (const double ratio = r.ratio("BM_BehaviorUpdate", "BM_RawUpdateLoopBareStates"); ratio > 0.0) {
        std::printf("Update on 1000 behaviours against the same loop over bare states: %.2fx\n", ratio);
    }
}

int main(int argc, char** argv) { return run_with_ratios(argc, argv, print_goals); }
