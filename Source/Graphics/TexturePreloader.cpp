/*
 * Lists a folder's entries once at construction and hands them out in slices, measured by m_timer.
 * arm starts the countdown, and each step either counts down a frame or runs _load_slice; before
 * arm, step loads nothing. m_loaded and m_total drive both the progress and the end condition.
 */
#include "Graphics/TexturePreloader.h"

#include <system_error>
#include <utility>

TexturePreloader::TexturePreloader(std::filesystem::path folder, bool recursive, FileFunction onFile)
    : m_recursive(recursive), m_folder(std::move(folder)), m_onFile(std::move(onFile)) {
    _scan();
}

void TexturePreloader::_scan() {
    namespace fs = std::filesystem;
    std::error_code error;
    // Iteration errors end the scan where they happen; what was found so far stays queued.
    if (m_recursive) {
        for (fs::recursive_directory_iterator it(m_folder, error), end; !error && it != end; it.increment(error)) {
            m_files.push_back(it->path().string());
        }
    } else {
        for (fs::directory_iterator it(m_folder, error), end; !error && it != end; it.increment(error)) {
            m_files.push_back(it->path().string());
        }
    }
    m_total = static_cast<int>(m_files.size());
    m_loaded = 0;
}

void TexturePreloader::arm() {
    // Steps one and two only count down to 0; the third step after arming hands over the first
    // file.
    m_delayFrames = 2;
    m_previousState = m_state;
    m_state = 1;
}

bool TexturePreloader::step(double budget) {
    if (m_state == 1) {
        if (m_delayFrames < 1) {
            _load_slice(budget);
        } else {
            --m_delayFrames;
        }
    }
    // With an empty queue both counts are 0, so this is true from the first step.
    return m_loaded == m_total;
}

void TexturePreloader::_load_slice(double budget) {
    m_timer.restart();
    // The first file goes whatever the budget, so a time scale of 0 cannot stall the loading screen.
    do {
        if (m_files.empty()) {
            return;
        }
        const std::string path = std::move(m_files.front());
        // Removed and counted before the callback runs, so progress read from inside it already
        // includes this file.
        m_files.pop_front();
        ++m_loaded;
        if (m_onFile) {
            m_onFile(path);
        }
    } while (m_timer.elapsed() < budget && m_loaded != m_total);
}

float TexturePreloader::get_progress() const {
    if (m_total == 0) {
        return 1.0f;
    }
    return static_cast<float>(m_loaded) / static_cast<float>(m_total);
}
