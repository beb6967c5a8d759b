// A private copy of tests/fixtures/audio with its samples written for the test, a fresh AudioMgr reading it,
// a clock the test moves, and the mix captured. Samples are 48 kHz mono sines, so block maths stays exact.
#pragma once

#include "Audio/AudioMgr.h"
#include "SoundStudio/StudioEngine.h"
#include "TestSupport.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace audio_test {

constexpr int RATE = Snd::OUTPUT_RATE;
constexpr int BLOCK = Snd::StudioEngine::BLOCK_FRAMES;
constexpr int TONE_PERIOD = 128;          // frames; a whole number of periods fit every block
constexpr float TONE_AMPLITUDE = 0.5f;

// A 16-bit PCM mono WAV file of `frames` samples.
inline std::string wav(const std::vector<float>& frames, int rate = RATE, int bits = 16) {
    std::string data;
    for (float value : frames) {
        const int16_t sample = static_cast<int16_t>(std::lrint(value * 32767.0f));
        data.push_back(static_cast<char>(sample & 0xff));
        data.push_back(static_cast<char>((sample >> 8) & 0xff));
    }
    const auto u32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    const auto u16 = [](uint16_t v) { return std::string{char(v), char(v >> 8)}; };
    return "RIFF" + u32(36 + data.size()) + "WAVE" + "fmt " + u32(16) + u16(1) + u16(1) + u32(rate) +
           u32(rate * 2) + u16(2) + u16(bits) + "data" + u32(data.size()) + data;
}

inline std::vector<float> sine(int frames, int period = TONE_PERIOD, float amplitude = TONE_AMPLITUDE) {
    std::vector<float> out(frames);
    for (int i = 0; i < frames; ++i) {
        out[i] = amplitude * std::sin(2.0f * 3.14159265f * static_cast<float>(i % period) / period);
    }
    return out;
}

// Root mean square of one channel of interleaved stereo frames [from, to).
inline double rms(const std::vector<float>& mix, size_t from, size_t to, int channel = 0) {
    double sum = 0.0;
    for (size_t i = from; i < to; ++i) {
        sum += double(mix[2 * i + channel]) * mix[2 * i + channel];
    }
    return to > from ? std::sqrt(sum / double(to - from)) : 0.0;
}

class AudioFixture {
public:
    AudioFixture() {
        std::filesystem::copy("tests/fixtures/audio", m_folder.path(), std::filesystem::copy_options::recursive);
        std::filesystem::create_directory(m_folder.path() / "Samples");
        write_file(m_folder.path() / "Samples/tone.wav", wav(sine(RATE)));          // one second, loops
        write_file(m_folder.path() / "Samples/short.wav", wav(sine(BLOCK * 2)));    // two blocks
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
