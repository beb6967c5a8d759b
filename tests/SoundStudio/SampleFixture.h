// The sound samples of the audio tests: 16-bit PCM WAV files of 48 kHz mono sines, so block maths stays exact,
// and a private copy of tests/fixtures/audio with "tone.wav" and "short.wav" written into it. Engine-free: the
// sound studio's own tests use it as the engine's audio tests do.
#pragma once

#include "SoundStudio/StudioEngine.h"
#include "TestFiles.h"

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

// The banks of tests/fixtures/audio copied into `folder`, with the samples they name.
inline void copy_audio_fixture(const std::filesystem::path& folder) {
    std::filesystem::copy("tests/fixtures/audio", folder, std::filesystem::copy_options::recursive);
    std::filesystem::create_directory(folder / "Samples");
    write_file(folder / "Samples/tone.wav", wav(sine(RATE)));          // one second, loops
    write_file(folder / "Samples/short.wav", wav(sine(BLOCK * 2)));    // two blocks
}

} // namespace audio_test
