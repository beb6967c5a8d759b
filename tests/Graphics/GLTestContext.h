// The drawing tests' shared context: the real Engine started once per test program (window, renderer,
// cameras, default texture), a synchronous GL debug-output callback that records every error, and a fixture
// that fails a test on any recorded error. The engine shuts down when the program's tests end.
#pragma once

#include "App/Engine.h"
#include "Core/LevelMgr.h"
#include "Core/ObjectMgr.h"
#include "Graphics/Graphics.h"
#include "Graphics/TextureMgr.h"
#include "Graphics/Window.h"
#include "PrivateScreen.h"
#include "TestSupport.h"

#include <GL/glew.h>
#include <imgui.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace gl_test {

inline std::vector<std::string>& errors() {
    static std::vector<std::string> messages;
    return messages;
}

// Compile failures the tests provoke on purpose come from the shader compiler, not as API errors.
inline void GLAPIENTRY on_debug_message(GLenum source, GLenum type, GLuint, GLenum severity, GLsizei,
                                        const GLchar* message, const void*) {
    if (source != GL_DEBUG_SOURCE_SHADER_COMPILER && (type == GL_DEBUG_TYPE_ERROR || severity == GL_DEBUG_SEVERITY_HIGH)) {
        errors().emplace_back(message);
    }
}

class EngineEnvironment : public testing::Environment {
public:
    // Every GL object goes before GLFW does.
    void TearDown() override {
        if (!Window::get_instance().get_handle()) {
            return;
        }
        Engine::get_instance().shutdown();
        EXPECT_EQ(TextureMgr::get_instance().get_cached_count(), 0u);
        EXPECT_FALSE(Graphics::get_instance().is_initialized());
        EXPECT_EQ(Graphics::get_instance().get_main_framebuffer().get_id(), 0u);
        EXPECT_TRUE(Engine::get_instance().m_gameSpace.get_object_mgr()->get_objects().empty());
        EXPECT_EQ(Window::get_instance().get_handle(), nullptr);
    }
};

// The window and renderer, made on first use; false when no display could be opened.
inline bool start_engine() {
    static const bool started = [] {
        testing::AddGlobalTestEnvironment(new EngineEnvironment);
        // A screen of the process's own: drawing tests run side by side, and another's window coming up over
        // this one would take its focus and pointer, which the editor's input reads.
        static const PrivateScreen screen;
        // The editor takes the Dear ImGui context that is current when it starts: not a test's own frame
        // (made before this runs and destroyed with its test), but one of its own, for every later test.
        ImGuiContext* const testFrame = ImGui::GetCurrentContext();
        ImGui::SetCurrentContext(nullptr);
        const bool initialised = Engine::get_instance().init();
        if (testFrame) {
            ImGui::SetCurrentContext(testFrame);
        }
        if (!initialised) {
            return false;
        }
        glEnable(GL_DEBUG_OUTPUT);
        glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
        glDebugMessageCallback(on_debug_message, nullptr);
        return true;
    }();
    return started;
}

class GLTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(start_engine()) << "no OpenGL 4.5 window: run under scripts/xvfb.sh";
        m_log = std::make_unique<LogCapture>();
        errors().clear();
        while (glGetError() != GL_NO_ERROR) {
        }
    }
    void TearDown() override {
        if (!Window::get_instance().get_handle()) {
            return;
        }
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        for (const std::string& message : errors()) {
            ADD_FAILURE() << "OpenGL error: " << message;
        }
    }

    LogCapture& log() { return *m_log; }

private:
    std::unique_ptr<LogCapture> m_log;   // made after the engine's own console
};

// Draws into a window-sized target of its own, cleared black, with the interface camera (12 pixels a unit,
// origin at the centre) current.
class TargetGLTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        m_target = Framebuffer(Window::get_instance().get_width(), Window::get_instance().get_height(), {});
        m_target.bind();
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        Camera::set_current(1);
    }
    void TearDown() override {
        Camera::set_current(0);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        GLTest::TearDown();
    }

    Framebuffer m_target;
};

// Runs the real loop for `frames` updates with a clock that moves 1/30 s per reading.
inline void run_frames(Engine& engine, int frames) {
    double now = 0.0;
    int readings = 0;
    engine.set_clock([&] {
        if (++readings > frames) {
            engine.quit();
        }
        return now += 1.0 / 30.0;
    });
    engine.m_running = true;
    engine.run();
    engine.set_clock(nullptr);
    engine.m_running = true;
}

// Runs frames until the texture preloader is done and the game space served its level request, then a few
// more: how long preloading takes depends on the machine (each frame loads for a frame's time). The first frame
// runs before the test: the preload starts in the engine's first update.
inline void run_until_loaded(Engine& engine, int limit = 2000) {
    run_frames(engine, 1);
    for (int frame = 0; frame < limit && (TextureMgr::get_instance().is_preloading() ||
                                          engine.m_gameSpace.get_level_mgr()->is_pending());
         ++frame) {
        run_frames(engine, 1);
    }
    run_frames(engine, 3);
}

// RGB of the pixel at window coordinates (origin top-left) of the framebuffer bound for reading.
inline glm::ivec3 read_pixel(int x, int y) {
    unsigned char rgba[4] = {};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, Window::get_instance().get_height() - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return {rgba[0], rgba[1], rgba[2]};
}

} // namespace gl_test
