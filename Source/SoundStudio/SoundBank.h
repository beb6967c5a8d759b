// SoundBank: reads our bank files. A bank is JSON listing buses (names below "bus:/") and events (path, bus,
// sample, loop, fade-out, volume, parameters); each event's sample is a 16-bit PCM WAV file in the folder
// "Samples" beside the bank's folder, decoded and converted to the mixer's format once, here.
#pragma once

#include "SoundStudio/Studio.h"

#include <memory>
#include <string>
#include <vector>

namespace Snd {

constexpr int OUTPUT_RATE = 48000;   // frames per second of the mix
constexpr int OUTPUT_CHANNELS = 2;

// Interleaved stereo frames at OUTPUT_RATE; never empty once decoded.
struct Sample {
    std::vector<float> m_frames;
    size_t frame_count() const { return m_frames.size() / OUTPUT_CHANNELS; }
};

struct ParameterInfo {
    std::string m_name;
    float m_minimum = 0.0f;
    float m_maximum = 1.0f;
    float m_defaultValue = 0.0f;
};

struct EventInfo {
    std::string m_path;            // "event:/..."
    std::string m_bus = "bus:/";   // full bus path
    std::string m_sample;          // file name below the sample folder
    bool m_loop = false;
    float m_fadeOut = 0.0f;        // seconds
    float m_volume = 1.0f;
    std::vector<ParameterInfo> m_parameters;
    std::shared_ptr<const Sample> m_sound;
};

struct BankData {
    std::vector<std::string> m_buses;   // full bus paths, in file order
    std::vector<EventInfo> m_events;
};

// The bank at `path` with every sample decoded; on failure a result code and `error` says why.
Result read_bank(const std::string& path, BankData& bank, std::string& error);
// The same from the text read from `path`, with the samples read from `sampleFolder` (ends in "/"). Deeply
// nested text is refused without recursing into it.
Result parse_bank(const std::string& text, const std::string& path, const std::string& sampleFolder, BankData& bank,
                  std::string& error);

} // namespace Snd
