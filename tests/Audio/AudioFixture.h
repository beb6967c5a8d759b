// A private copy of tests/fixtures/audio with its samples written for the test (SampleFixture.h), a fresh
// AudioMgr reading it, a clock the test moves, and the mix captured.
#pragma once

#include "Audio/AudioMgr.h"
#include "SoundStudio/SampleFixture.h"
#include "TestSupport.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace audio_test {

class AudioFixture {
public:
    AudioFixture() {
        copy_audio_fixture(m_folder.path());
        AudioMgr::set_audio_folder(m_folder.str());
        AudioMgr& audio = AudioMgr::get_instance();
        audio.reset();
        audio.set_clock([this] { return m_now; });
        audio.get_studio_system().setCapture(&m_mix);
    }
    ~AudioFixture() {
        AudioMgr::set_audio_folder("Assets/Audio/");
        AudioMgr::get_instance().reset();
    }

    AudioMgr& audio() const { return AudioMgr::get_instance(); }
    const Snd::StudioEngine& studio() const { return *audio().get_studio_system().inspect(); }
    // The state of the shared instance of a path; null without one.
    const Snd::StudioEngine::Instance* instance(const std::string& path) const {
        Snd::Studio::EventInstance* handle = audio().find_event(path);
        return handle ? studio().instance(handle->m_id.m_object) : nullptr;
    }
    // Moves the clock on by whole blocks and updates.
    void advance(int blocks = 1) {
        m_now += double(blocks) * BLOCK / RATE;
        audio().update();
    }
    std::filesystem::path folder() const { return m_folder.path(); }
    std::vector<float>& mix() { return m_mix; }
    size_t mixed_frames() const { return m_mix.size() / 2; }

private:
    TempFolder m_folder;
    double m_now = 0.0;
    std::vector<float> m_mix;
};

} // namespace audio_test
