// ReplayRun: one deterministic run of the whole game. The engine's frame clock moves exactly 1/60 s a frame
// and every other clock reads it; once the main menu shows, a macro plays (or the bot plays while the input
// logger records); the run ends a moment after "new_end_level" is reached, or gives up after a limit. A frame's
// pixels and the state are kept shortly after each screen first shows: "menu" (the main menu), each game level
// by its name, "pause" (the pause menu over the game), "OptionsMenu" and "KeybindingSettings"; and "end", the
// last frame.
// The engine calls frame() at the start of each of its frames, through the clock.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

class Engine;
class PlaythroughBot;

class ReplayRun {
public:
    enum class Mode { PLAY, RECORD };
    static constexpr double FRAME_SECONDS = 1.0 / 60.0;

    ReplayRun(Engine& engine, Mode mode, std::filesystem::path macro);
    ~ReplayRun();

    // The loop's clock: the run's own work for the frame starting, then the time moved on by one frame.
    double frame();
    double now() const { return static_cast<double>(m_frame) * FRAME_SECONDS; }

    bool reached_end() const { return m_endFrame > 0; }
    // The state dumped at each kept frame, the last one with the player's health as last seen.
    const std::string& get_states() const { return m_states; }
    int get_frame() const { return m_frame; }
    // The frames kept, by name: RGBA rows from the bottom, as OpenGL reads them.
    const std::map<std::string, std::vector<std::uint8_t>>& get_pictures() const { return m_pictures; }

private:
    void _start_macro();
    void _note_levels();
    void _capture(const std::string& name);

    Engine& m_engine;
    Mode m_mode;
    std::filesystem::path m_macro;
    std::unique_ptr<PlaythroughBot> m_bot;
    int m_frame = 0;
    std::map<std::string, int> m_firstShown;   // frame a level first showed in the game or the pause space
    int m_endFrame = 0;                        // when the end level first showed
    std::map<std::string, std::vector<std::uint8_t>> m_pictures;
    std::string m_states;
    double m_lastHealth = -1.0;   // none seen yet
};
