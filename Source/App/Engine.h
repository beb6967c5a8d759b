// Engine: the singleton that names the four spaces (kept in EngineState, below every subsystem), starts every
// manager in a fixed order, runs the single-threaded frame loop with its frame cap, orders each frame's update
// and draw, and shuts the program down while the OpenGL context still exists. Everything runs on the thread
// that calls main.
#pragma once

#include "Core/EngineState.h"
#include "Graphics/PostProcessSettings.h"

#include <glm/glm.hpp>

#include <functional>
#include <string>

struct GLFWcursor;
namespace glue {
class State;
}

class Engine {
public:
    using Clock = std::function<double()>;   // seconds

    static Engine& get_instance();

    // Start-up; false when no window could be made (the reason is logged), and the loop must not run.
    bool init();
    // Frames until m_running is cleared.
    void run();
    void update();
    void draw();
    // Releases every GL object, then ends GLFW.
    void shutdown();

    // The frame time: seconds since `previous`, clamped to 0.05, then waited out until 1 / maxFrameRate has
    // passed (at most a second); a cap of 0, below 0 or not finite means no wait. `previous` becomes the last
    // reading.
    static float measure_frame(const Clock& clock, double& previous, float maxFrameRate);
    // The cap in frames a second; 0, below 0 or not finite mean none. A cap below 1 (a frame would wait longer
    // than a second) is refused with a WARNING and the old cap kept.
    void set_max_frame_rate(float rate);
    // Replaces GLFW's clock in run (tests, benchmarks); empty restores it.
    void set_clock(Clock clock) { m_clock = std::move(clock); }
    // Deterministic runs: `advance` is the loop's clock and moves the time on by a whole frame each reading;
    // every other clock a frame reads (the texture preloader's slice, the input logger's timer, audio) reads
    // `now`, so within a frame no time passes and all of them agree. Set before init; the program never does.
    void set_frame_clock(Clock advance, Clock now);
    // Seconds on the clock run uses (the input logger's timer reads it too); `now` of a frame clock.
    double read_clock() const;

    // Also the window's close callback: the loop ends after the current update.
    void quit() { m_running = false; }
    // Camera 0 back to its start position (x = y = 0, z = 1 / tan 7.5 degrees).
    void reset_camera();
    // The custom cursor from an image (hot spot top-left); false, with a warning and the standard cursor
    // kept, when the image cannot be read or made into a cursor.
    bool set_cursor(const std::string& path);
    void hide_mouse();
    void show_mouse();
    bool is_load_screen_started() const { return m_loadScreenStarted; }
    // Cameras 0 (game world) and 1 (interface) at their start values, when the list is still empty.
    static void create_cameras();
    // Binds the Lua table "Engine" (its binder is in the Lua binder list).
    static void register_types(glue::State& lua);

    // Read and written directly by other parts (console quit, components, post effects, scripts). The spaces
    // and the quit request live in EngineState and the brightness in the post-process settings, where the
    // parts below the Engine reach them; these name the same values.
    bool& m_running = EngineState::get_instance().m_running;
    float m_dt = 0.0f;   // seconds of the current frame
    Space& m_gameSpace = EngineState::get_instance().m_gameSpace;
    Space& m_fireflySpace = EngineState::get_instance().m_fireflySpace;
    Space& m_hudSpace = EngineState::get_instance().m_hudSpace;
    Space& m_pauseSpace = EngineState::get_instance().m_pauseSpace;
    float m_maxFrameRate = 60.0f;   // frames per second
    float& m_brightness = get_post_process_settings().m_brightness;   // read by the last post-effect pass

private:
    Engine() = default;

    void _install_camera_seam();
    int _camera_of(const Space& space) const;   // 0 for the game space, 1 for the others
    void _update_spaces();
    void _release_destroyed();

    bool m_loadScreenStarted = false;
    GLFWcursor* m_cursor = nullptr;   // owned; destroyed in shutdown
    Clock m_clock;                    // empty: GLFW's clock
    Clock m_frameNow;                 // a frame clock's reading for everything but the loop; empty: none
};
