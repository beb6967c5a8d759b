// TexturePreloader: the queue of files below the texture folder that load behind the loading screen, a slice
// per frame within a time budget. Owned by the TextureMgr. Knows nothing of GL: each file goes to m_onFile.
#pragma once

#include "Core/Timer.h"

#include <deque>
#include <filesystem>
#include <functional>
#include <string>

class TexturePreloader {
public:
    using FileFunction = std::function<void(const std::string&)>;

    // Scans `folder` at once (recursively when asked); a missing or unreadable folder is an empty queue.
    TexturePreloader(std::filesystem::path folder, bool recursive, FileFunction onFile);

    // The loading screen starts: wait two frames, then load.
    void arm();
    // One frame: waits, or hands files to m_onFile while `budget` seconds last (at least one per slice).
    // True once every queued file was handed over.
    bool step(double budget);
    // The clock a slice is measured on (deterministic runs); empty: the steady clock.
    void set_clock(Timer::Clock clock) { m_timer.set_clock(std::move(clock)); }

    // 1 when there is nothing to load.
    float get_progress() const;
    int get_loaded() const { return m_loaded; }
    int get_total() const { return m_total; }
    int get_delay_frames() const { return m_delayFrames; }
    int get_state() const { return m_state; }
    int get_previous_state() const { return m_previousState; }
    const std::deque<std::string>& get_files() const { return m_files; }

private:
    void _scan();
    void _load_slice(double budget);

    bool m_recursive;
    std::filesystem::path m_folder;
    FileFunction m_onFile;
    int m_loaded = 0;
    int m_total = 0;
    int m_delayFrames = 0;
    std::deque<std::string> m_files;   // in scan order
    Timer m_timer;                     // start of this frame's slice
    int m_state = 0;                   // 1 while the loading screen runs
    int m_previousState = 0;
};
