// A sound sample from anywhere, decoded as a bank's samples are: nothing may crash, leak or trip a sanitizer;
// what decodes is whole stereo frames, at least one, every value within [-1, 1].
#include "SoundStudio/WavDecoder.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Snd::Sample sample;
    std::string error;
    if (!Snd::decode_wav(std::string(reinterpret_cast<const char*>(data), size), sample, error)) {
        return 0;
    }
    if (sample.m_frames.empty() || sample.m_frames.size() % Snd::OUTPUT_CHANNELS != 0) {
        std::fprintf(stderr, "FUZZ FAILURE: no whole frames\n");
        std::abort();
    }
    for (const float value : sample.m_frames) {
        if (!(value >= -1.0f && value <= 1.0f)) {
            std::fprintf(stderr, "FUZZ FAILURE: a value outside [-1, 1]\n");
            std::abort();
        }
    }
    return 0;
}
