// One frame of audio: Studio::System::update mixing 32 looping voices (the channel limit) through a bus,
// beside a plain loop summing the same sample blocks with the same gains and clipping them, in the same run.
// A frame is 1/60 s, mixed as whole blocks (three of 256 frames at 48 kHz). The output is SDL's dummy
// driver, so queueing is part of the frame as it is in the game.
#include "SoundStudio/SoundBank.h"
#include "SoundStudio/Studio.h"
#include "SoundStudio/StudioEngine.h"
#include "RatioReporter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int VOICES = 32;
constexpr int BLOCKS_PER_FRAME = 3;
constexpr int BLOCK = Snd::StudioEngine::BLOCK_FRAMES;
constexpr int SAMPLE_FRAMES = Snd::OUTPUT_RATE;   // one second of tone per voice

std::vector<float> tone() {
    std::vector<float> frames(SAMPLE_FRAMES);
    for (int i = 0; i < SAMPLE_FRAMES; ++i) {
        frames[i] = 0.1f * std::sin(2.0f * 3.14159265f * 440.0f * i / Snd::OUTPUT_RATE);
    }
    return frames;
}

void write_wav(const std::filesystem::path& path, const std::vector<float>& frames) {
    std::ofstream out(path, std::ios::binary);
    const auto u32 = [&out](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    const auto u16 = [&out](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    u32(36 + 2 * uint32_t(frames.size()));
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(Snd::OUTPUT_RATE);
    u32(Snd::OUTPUT_RATE * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(2 * uint32_t(frames.size()));
    for (float f : frames) {
        u16(static_cast<uint16_t>(static_cast<int16_t>(std::lrint(f * 32767.0f))));
    }
}

// A bank with one looping event on the bus "Music", below the temporary folder.
std::string prepare_bank() {
    const std::filesystem::path root = std::filesystem::temp_directory_path() / "qm-audio-bench";
    std::filesystem::create_directories(root / "SoundBanks");
    std::filesystem::create_directories(root / "Samples");
    write_wav(root / "Samples/tone.wav", tone());
    std::ofstream(root / "SoundBanks/Bench.bank")
        << R"({"Buses": ["Music"], "Events": [{"Path": "event:/Loop", "Bus": "Music", "Sample": "tone.wav",
              "Loop": true, "Volume": 0.8}]})";
    return (root / "SoundBanks/Bench.bank").string();
}

void BM_StudioUpdate(benchmark::State& state) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    double now = 0.0;
    Snd::Studio::System system;
    Snd::Studio::System::create(&system, Snd::VERSION);
    system.setClock([&now] { return now; });
    system.initialize(VOICES, 0, 0, nullptr);
    Snd::Studio::Bank bank;
    if (system.loadBankFile(prepare_bank().c_str(), 0, &bank) != Snd::OK) {
        state.SkipWithError("the bench bank did not load");
        return;
    }
    Snd::Studio::EventDescription description;
    system.getEvent("event:/Loop", &description);
    for (int i = 0; i < VOICES; ++i) {
        Snd::Studio::EventInstance instance;
        description.createInstance(&instance);
        instance.setVolume(0.5f + 0.01f * i);
        instance.start();
    }
    Snd::Studio::Bus bus;
    system.getBus("bus:/Music", &bus);
    bus.setVolume(0.9f);
    for (auto _ : state) {
        now += double(BLOCKS_PER_FRAME) * BLOCK / Snd::OUTPUT_RATE;
        system.update();
    }
    state.counters["voices"] = system.inspect()->active_voices();
    system.release();
}

// The same blocks summed by hand: per voice its own position, the same gains, then the clip.
void BM_PlainSum(benchmark::State& state) {
    std::vector<float> sample(SAMPLE_FRAMES * 2);
    const std::vector<float> mono = tone();
    for (int i = 0; i < SAMPLE_FRAMES; ++i) {
        sample[2 * i] = sample[2 * i + 1] = mono[i];
    }
    std::vector<size_t> positions(VOICES, 0);
    std::vector<float> block(BLOCK * 2);
    for (auto _ : state) {
        for (int b = 0; b < BLOCKS_PER_FRAME; ++b) {
            std::fill(block.begin(), block.end(), 0.0f);
            for (int v = 0; v < VOICES; ++v) {
                const float gain = (0.5f + 0.01f * v) * 0.8f * 0.9f;
                for (int i = 0; i < BLOCK; ++i) {
                    size_t at = positions[v] + i;
                    at = at >= SAMPLE_FRAMES ? at - SAMPLE_FRAMES : at;
                    block[2 * i] += sample[2 * at] * gain;
                    block[2 * i + 1] += sample[2 * at + 1] * gain;
                }
                positions[v] = (positions[v] + BLOCK) % SAMPLE_FRAMES;
            }
            for (float& value : block) {
                value = std::clamp(value, -1.0f, 1.0f);
            }
            benchmark::DoNotOptimize(block.data());
        }
    }
}

} // namespace

BENCHMARK(BM_PlainSum)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StudioUpdate)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    return run_with_ratios(argc, argv, [](const RatioReporter& reporter) {
        std::printf("Studio update, 32 voices: %.1f us per frame (plain sum %.1f us)\n",
                    reporter.time("BM_StudioUpdate"), reporter.time("BM_PlainSum"));
        print_goal("studio update vs plain sum, 32 voices, one frame", reporter.ratio("BM_StudioUpdate", "BM_PlainSum"),
                   2.0);
    });
}
