// InputLogger: records keyboard and mouse-button input into a macro file and plays macro files back. The
// console's feature switch "logger" starts and stops recording; "slurp" of a ".macro" file starts playback.
// Playback injects the recorded events, so they return through the window's callbacks like real input.
// A function-local singleton, built in Engine::init; main thread only.
//
// Macro file, one record per line: a delay line (seconds since the previous event, in force until the next
// delay line), a key line "key scancode action", or a mouse line "button action x y" (window pixels).
#pragma once

#include "Core/Timer.h"
#include "Core/EngineFeature.h"
#include "Input/LoopbackInjector.h"

#include <array>
#include <cstdio>
#include <deque>
#include <istream>
#include <string>
#include <vector>

enum InputLoggerState : int {
    RECORDING = 0,
    PLAYING = 1,
    IDLE = 2,
};

struct MacroEvent {
    double delay = 0.0;   // seconds to wait after the previous event was played
    int code = 0;         // GLFW key code or mouse-button number (0 to 7)
    int scancode = 0;     // as recorded; playback does not use it
    int action = 0;       // 0 release, 1 press, 2 repeat
    bool isMouse = false;
    float x = 0.0f;       // window pixels; mouse events only
    float y = 0.0f;

    bool operator==(const MacroEvent&) const = default;
};

class InputLogger : public EngineFeature {
public:
    static constexpr int MOUSE_BUTTONS = 8;   // GLFW's button numbers 0 to 7

    static InputLogger& get_instance();
    ~InputLogger() override;

    // Engine::init: the macro file recording writes to, the clock its timer reads (the engine's); the timer
    // restarts and the logger goes idle.
    void set_up(const std::string& macroPath, Timer::Clock clock);
    // Recording opens the macro file anew; stopping closes it.
    void on_enable() override;
    void on_disable() override;
    // Engine::shutdown: the macro file is closed.
    void shutdown();

    // The recorder, fed by the input manager's callbacks; nothing unless recording with the file open.
    void log_key(int key, int scancode, int action);
    void log_mouse(int button, int action);

    // Queues the events of a macro file behind any still queued and plays them; PLAYING even when the file
    // is missing or holds no event.
    void start_playback(const std::string& path);
    // The events of a macro text; lines in error are logged with `path` and their number, and skipped.
    static std::vector<MacroEvent> read_macro(std::istream& in, const std::string& path);
    // Plays at most one event per frame, once the timer reached its delay.
    void update();
    // Hands what playback injected to the input callbacks; right after the window's events were polled.
    void deliver_injected() { m_injector.deliver(); }

    // Puts the recorder and playback hooks into the input manager (again: tests empty them).
    void hook_input();
    // Closes the file, forgets the queue and what playback holds, goes idle (tests start from here).
    void reset();

    InputLoggerState get_state() const { return m_state; }
    const std::deque<MacroEvent>& get_events() const { return m_events; }
    bool is_held_by_playback(int button) const;
    LoopbackInjector& get_injector() { return m_injector; }
    const std::string& get_macro_path() const { return m_macroPath; }

private:
    InputLogger();

    void _write_event(const std::string& line);
    void _close_file();
    void _leave_playing();
    bool _inject(const MacroEvent& event);   // false when the injector refused it

    std::FILE* m_file = nullptr;   // owned; open while recording
    Timer m_timer;                 // restarted after every recorded and every played event
    InputLoggerState m_state = RECORDING;
    std::deque<MacroEvent> m_events;   // played from the front
    std::array<bool, MOUSE_BUTTONS> m_heldByPlayback{};
    std::string m_macroPath;
    LoopbackInjector m_injector;
};
