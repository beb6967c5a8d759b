// Every level of the game, the menus and the credits included: each level's frame (Engine::update +
// Engine::draw) beside the OpenGL calls of one such frame alone. The calls are recorded as the engine makes them
// (the GL entry points are wrapped for one frame) and issued again without the engine, with the same buffer
// swap; so the engine's share is everything but the driver's work. A goal line for every level; a level whose
// runs are missing fails its goal. Needs a display: run it with scripts/xvfb.sh build/bench_GameFrameBench from
// the repository folder.
#include "BenchEngine.h"

#include "App/Engine.h"
#include "Core/LevelMgr.h"
#include "Core/ObjectMgr.h"
#include "Graphics/Window.h"

#include "RatioReporter.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

bool g_recording = false;
std::vector<std::function<void()>> g_calls;   // the recorded frame, in call order

void record(std::function<void()> call) {
    if (g_recording) {
        g_calls.push_back(std::move(call));
    }
}

template <class T>
std::vector<T> copy_of(const T* data, size_t count) {
    return data ? std::vector<T>(data, data + count) : std::vector<T>();
}

// An entry point reached through GLEW's pointer: the wrapper records the call with its values and passes it on.
template <auto& Slot, class Pointer = std::remove_reference_t<decltype(Slot)>>
struct Hook;
template <auto& Slot, class R, class... A>
struct Hook<Slot, R(GLAPIENTRY*)(A...)> {
    static inline R(GLAPIENTRY* real)(A...) = nullptr;
    static R GLAPIENTRY call(A... a) {
        record([a...] { real(a...); });
        return real(a...);
    }
    static void install() {
        real = Slot;
        Slot = &call;
    }
};

// Those whose pointer argument is data the call reads: the data is copied.
template <auto& Slot, int N, class T>
struct ArrayHook {
    using Real = void(GLAPIENTRY*)(GLint, GLsizei, const T*);
    static inline Real real = nullptr;
    static void GLAPIENTRY call(GLint location, GLsizei count, const T* v) {
        record([location, count, data = copy_of(v, static_cast<size_t>(count) * N)] { real(location, count, data.data()); });
        real(location, count, v);
    }
    static void install() {
        real = Slot;
        Slot = &call;
    }
};

PFNGLUNIFORMMATRIX4FVPROC g_uniformMatrix4fv = nullptr;
void GLAPIENTRY uniform_matrix4fv(GLint location, GLsizei count, GLboolean transpose, const GLfloat* v) {
    record([=, data = copy_of(v, static_cast<size_t>(count) * 16)] { g_uniformMatrix4fv(location, count, transpose, data.data()); });
    g_uniformMatrix4fv(location, count, transpose, v);
}
PFNGLVERTEXATTRIB4FVPROC g_vertexAttrib4fv = nullptr;
void GLAPIENTRY vertex_attrib4fv(GLuint index, const GLfloat* v) {
    record([=, data = copy_of(v, 4)] { g_vertexAttrib4fv(index, data.data()); });
    g_vertexAttrib4fv(index, v);
}
PFNGLNAMEDBUFFERSUBDATAPROC g_namedBufferSubData = nullptr;
void GLAPIENTRY named_buffer_sub_data(GLuint buffer, GLintptr offset, GLsizeiptr size, const void* data) {
    record([=, bytes = copy_of(static_cast<const char*>(data), static_cast<size_t>(size))] {
        g_namedBufferSubData(buffer, offset, size, bytes.data());
    });
    g_namedBufferSubData(buffer, offset, size, data);
}
PFNGLNAMEDBUFFERDATAPROC g_namedBufferData = nullptr;
void GLAPIENTRY named_buffer_data(GLuint buffer, GLsizeiptr size, const void* data, GLenum usage) {
    record([=, bytes = copy_of(static_cast<const char*>(data), data ? static_cast<size_t>(size) : 0)] {
        g_namedBufferData(buffer, size, bytes.empty() ? nullptr : bytes.data(), usage);
    });
    g_namedBufferData(buffer, size, data, usage);
}
PFNGLBUFFERSUBDATAPROC g_bufferSubData = nullptr;
void GLAPIENTRY buffer_sub_data(GLenum target, GLintptr offset, GLsizeiptr size, const void* data) {
    record([=, bytes = copy_of(static_cast<const char*>(data), static_cast<size_t>(size))] {
        g_bufferSubData(target, offset, size, bytes.data());
    });
    g_bufferSubData(target, offset, size, data);
}
PFNGLBUFFERDATAPROC g_bufferData = nullptr;
void GLAPIENTRY buffer_data(GLenum target, GLsizeiptr size, const void* data, GLenum usage) {
    record([=, bytes = copy_of(static_cast<const char*>(data), data ? static_cast<size_t>(size) : 0)] {
        g_bufferData(target, size, bytes.empty() ? nullptr : bytes.data(), usage);
    });
    g_bufferData(target, size, data, usage);
}

template <class Pointer>
void swap_in(Pointer& slot, Pointer& real, Pointer wrapper) {
    real = slot;
    slot = wrapper;
}

void install_hooks() {
    Hook<__glewUseProgram>::install();
    Hook<__glewActiveTexture>::install();
    Hook<__glewBindVertexArray>::install();
    Hook<__glewBindFramebuffer>::install();
    Hook<__glewBindBuffer>::install();
    Hook<__glewUniform1i>::install();
    Hook<__glewUniform1f>::install();
    Hook<__glewBlendFuncSeparate>::install();
    Hook<__glewBlitNamedFramebuffer>::install();
    Hook<__glewDrawArraysInstanced>::install();
    Hook<__glewDrawElementsInstanced>::install();
    Hook<__glewMultiDrawArraysIndirect>::install();
    Hook<__glewBindTextureUnit>::install();
    Hook<__glewBlendEquation>::install();
    Hook<__glewVertexAttribPointer>::install();
    Hook<__glewEnableVertexAttribArray>::install();
    Hook<__glewVertexArrayVertexBuffer>::install();
    Hook<__glewVertexArrayElementBuffer>::install();
    Hook<__glewGenerateMipmap>::install();
    ArrayHook<__glewUniform1fv, 1, GLfloat>::install();
    ArrayHook<__glewUniform2fv, 2, GLfloat>::install();
    ArrayHook<__glewUniform3fv, 3, GLfloat>::install();
    ArrayHook<__glewUniform4fv, 4, GLfloat>::install();
    ArrayHook<__glewUniform2iv, 2, GLint>::install();
    swap_in(__glewUniformMatrix4fv, g_uniformMatrix4fv, &uniform_matrix4fv);
    swap_in(__glewVertexAttrib4fv, g_vertexAttrib4fv, &vertex_attrib4fv);
    swap_in(__glewNamedBufferSubData, g_namedBufferSubData, &named_buffer_sub_data);
    swap_in(__glewNamedBufferData, g_namedBufferData, &named_buffer_data);
    swap_in(__glewBufferSubData, g_bufferSubData, &buffer_sub_data);
    swap_in(__glewBufferData, g_bufferData, &buffer_data);
}

// The core entry points libGL exports itself: this program's own definitions take the engine's calls and
// pass them on to the library's.
template <class Function>
Function next(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

} // namespace

#define QM_PASS_ON(name, signature, arguments, ...)                                                   \
    extern "C" void GLAPIENTRY name signature {                                                      \
        static const auto real = next<void(GLAPIENTRY*) signature>(#name);                            \
        record([__VA_ARGS__] { real arguments; });                                                    \
        real arguments;                                                                               \
    }

QM_PASS_ON(glBindTexture, (GLenum target, GLuint texture), (target, texture), target, texture)
QM_PASS_ON(glClear, (GLbitfield mask), (mask), mask)
QM_PASS_ON(glClearColor, (GLfloat r, GLfloat g, GLfloat b, GLfloat a), (r, g, b, a), r, g, b, a)
QM_PASS_ON(glEnable, (GLenum cap), (cap), cap)
QM_PASS_ON(glDisable, (GLenum cap), (cap), cap)
QM_PASS_ON(glViewport, (GLint x, GLint y, GLsizei w, GLsizei h), (x, y, w, h), x, y, w, h)
QM_PASS_ON(glScissor, (GLint x, GLint y, GLsizei w, GLsizei h), (x, y, w, h), x, y, w, h)
QM_PASS_ON(glDrawArrays, (GLenum mode, GLint first, GLsizei count), (mode, first, count), mode, first, count)
QM_PASS_ON(glDrawElements, (GLenum mode, GLsizei count, GLenum type, const void* indices), (mode, count, type, indices),
           mode, count, type, indices)
QM_PASS_ON(glBlendFunc, (GLenum s, GLenum d), (s, d), s, d)
QM_PASS_ON(glTexParameteri, (GLenum target, GLenum name, GLint value), (target, name, value), target, name, value)
QM_PASS_ON(glPixelStorei, (GLenum name, GLint value), (name, value), name, value)

namespace {

// The levels loaded into the other spaces (the HUD, the fireflies, the pause menu): never the game space's.
const char* const OVERLAYS[] = {"HUD", "Fireflies", "PauseLevel"};

// Every level file but the overlays and the editor's autosaves ("<name>_1" to "<name>_3"), by name.
std::vector<std::string> game_levels() {
    std::vector<std::string> levels;
    for (const auto& entry : std::filesystem::directory_iterator("Data/Levels")) {
        const std::string name = entry.path().stem().string();
        const bool autosave =
            name.size() > 2 && name[name.size() - 2] == '_' && name.back() >= '1' && name.back() <= '3';
        const bool overlay = std::find(std::begin(OVERLAYS), std::end(OVERLAYS), name) != std::end(OVERLAYS);
        if (entry.path().extension() == ".json" && !autosave && !overlay) {
            levels.push_back(name);
        }
    }
    std::sort(levels.begin(), levels.end());
    return levels;
}

void frame() {
    Engine& engine = Engine::get_instance();
    engine.update();
    engine.draw();
    glFinish();
}

std::string g_loaded;   // the level in the game space

// The level, its on-loaded callback, the HUD it asks for: then a second's play so that every emitter runs.
void load_level(const std::string& name) {
    if (g_loaded == name) {
        return;
    }
    Engine& engine = Engine::get_instance();
    engine.m_gameSpace.get_level_mgr()->load(true, name);
    for (int i = 0; i < 60; ++i) {
        frame();
    }
    g_loaded = name;
}

bool start_engine() {
    static const bool started = [] {
        if (!start_engine_past_loading_screen()) {
            return false;
        }
        Engine::get_instance().m_dt = 1.0f / 60.0f;
        install_hooks();
        return true;
    }();
    return started;
}

void BM_LevelFrame(benchmark::State& state, const std::string& level) {
    if (!start_engine()) {
        state.SkipWithError("no window: run under scripts/xvfb.sh from the repository folder");
        return;
    }
    load_level(level);
    for (auto _ : state) {
        frame();
    }
}

void BM_OpenGLCallsAlone(benchmark::State& state, const std::string& level) {
    if (!start_engine()) {
        state.SkipWithError("no window: run under scripts/xvfb.sh from the repository folder");
        return;
    }
    load_level(level);
    Engine& engine = Engine::get_instance();
    g_calls.clear();
    g_recording = true;
    engine.update();
    engine.draw();
    g_recording = false;
    glFinish();
    GLFWwindow* window = Window::get_instance().get_handle();
    while (glGetError() != GL_NO_ERROR) {
    }
    for (const std::function<void()>& call : g_calls) {
        call();
    }
    // A call the recording missed (an object made during the frame) would show as an error here.
    state.counters["errors"] = glGetError() != GL_NO_ERROR ? 1.0 : 0.0;
    for (auto _ : state) {
        for (const std::function<void()>& call : g_calls) {
            call();
        }
        glfwSwapBuffers(window);
        glFinish();
    }
    state.counters["calls"] = static_cast<double>(g_calls.size());
}

std::string run_name(const char* benchmark, const std::string& level) {
    return std::string(benchmark) + "/" + level + "/repeats:5";
}

void print_goals(const RatioReporter& r) {
    std::printf("\n%-26s %12s %10s %14s\n", "level", "ms a frame", "frames/s", "OpenGL alone");
    std::string heaviest;
    double slowest = 0.0;
    for (const std::string& level : game_levels()) {
        const double ms = r.time(run_name("BM_LevelFrame", level));
        const double alone = r.time(run_name("BM_OpenGLCallsAlone", level));
        std::printf("%-26s %12.2f %10.1f %13.2f\n", level.c_str(), ms, ms > 0.0 ? 1000.0 / ms : 0.0, alone);
        if (ms > slowest) {
            slowest = ms;
            heaviest = level;
        }
    }
    std::printf("the heaviest: %s\n", heaviest.c_str());
    for (const std::string& level : game_levels()) {
        print_goal(level + "'s frame against its OpenGL calls alone",
                   r.ratio(run_name("BM_LevelFrame", level), run_name("BM_OpenGLCallsAlone", level)), 1.3);
    }
}

} // namespace

int main(int argc, char** argv) {
    // Each level's two sides one after the other, on the same loaded level; medians of five, since a software
    // driver's timing drifts with what ran before.
    for (const std::string& level : game_levels()) {
        benchmark::RegisterBenchmark(("BM_LevelFrame/" + level).c_str(), BM_LevelFrame, level)
            ->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
        benchmark::RegisterBenchmark(("BM_OpenGLCallsAlone/" + level).c_str(), BM_OpenGLCallsAlone, level)
            ->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
    }
    const int status = run_with_ratios(argc, argv, print_goals);
    if (Window::get_instance().get_handle()) {
        Engine::get_instance().shutdown();
    }
    return status;
}
