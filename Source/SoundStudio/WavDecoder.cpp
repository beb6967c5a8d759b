/*
 * Walks the chunks of a WAV file held in memory and turns its first data chunk into stereo floats.
 * The format chunk has to come before it, because it fixes the channel count and rate for the
 * later steps: widening to stereo, then resampling. The byte readers check no bounds, so the walk
 * first proves that a chunk lies inside the file.
 */
#include "SoundStudio/WavDecoder.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace Snd {
namespace {

// Assembled byte by byte, low byte first, so the result depends neither on the host's byte order
// nor on alignment.
uint32_t read_u32(const std::string& bytes, size_t at) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + at);
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint16_t read_u16(const std::string& bytes, size_t at) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + at);
    return uint16_t(p[0] | p[1] << 8);
}

// Dividing by 32768 maps -32768 to exactly -1.0, while 32767 stays just below 1.0.
float read_pcm(const std::string& bytes, size_t at) {
    return static_cast<float>(static_cast<int16_t>(read_u16(bytes, at))) / 32768.0f;
}

struct Format {
    uint16_t m_channels = 0;
    uint32_t m_rate = 0;
    bool m_found = false;
};

bool read_format(const std::string& bytes, size_t at, uint32_t size, Format& format, std::string& error) {
    if (size < 16) {
        error = "its format chunk is too short";
        return false;
    }
    const uint16_t encoding = read_u16(bytes, at);
    format.m_channels = read_u16(bytes, at + 2);
    format.m_rate = read_u32(bytes, at + 4);
    const uint16_t bits = read_u16(bytes, at + 14);
    if (encoding != 1 || bits != 16) {
        error = "it is not 16-bit PCM";
        return false;
    }
    if (format.m_channels < 1 || format.m_channels > 2 || format.m_rate < 8000 || format.m_rate > 192000) {
        error = "it has an unsupported channel count or rate";
        return false;
    }
    // Set only after the checks above, so a found format has one or two channels and to_stereo()
    // never divides by zero.
    format.m_found = true;
    return true;
}

// The file's frames as stereo floats at its own rate.
std::vector<float> to_stereo(const std::string& bytes, size_t at, uint32_t size, uint16_t channels) {
    // The division drops an incomplete last frame: 7 bytes of stereo give one frame, 3 bytes give
    // none.
    const size_t frames = size / (2u * channels);
    std::vector<float> stereo(frames * OUTPUT_CHANNELS);
    for (size_t i = 0; i < frames; ++i) {
        const size_t offset = at + i * 2u * channels;
        stereo[2 * i] = read_pcm(bytes, offset);
        stereo[2 * i + 1] = channels == 2 ? read_pcm(bytes, offset + 2) : stereo[2 * i];
    }
    return stereo;
}

// Needs at least one source frame, since positions are taken modulo the frame count; decode_wav()
// refuses empty sound beforehand.
std::vector<float> resample(const std::vector<float>& source, uint32_t rate) {
    if (rate == OUTPUT_RATE) {
        return source;
    }
    const size_t frames = source.size() / OUTPUT_CHANNELS;
    const double step = static_cast<double>(rate) / OUTPUT_RATE;
    const size_t outFrames = std::max<size_t>(1, static_cast<size_t>(std::llround(frames / step)));
    std::vector<float> out(outFrames * OUTPUT_CHANNELS);
    for (size_t i = 0; i < outFrames; ++i) {
        // With 2 frames at half the output rate, step is 0.5 and 4 frames come out, read at 0,
        // 0.5, 1 and 1.5; the last blends frame 1 with frame 0.
        const double position = i * step;
        const size_t a = static_cast<size_t>(position) % frames;
        const size_t b = (a + 1) % frames;
        const float t = static_cast<float>(position - std::floor(position));
        for (int c = 0; c < OUTPUT_CHANNELS; ++c) {
            out[2 * i + c] = source[2 * a + c] * (1.0f - t) + source[2 * b + c] * t;
        }
    }
    return out;
}

} // namespace

bool decode_wav(const std::string& bytes, Sample& sample, std::string& error) {
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) {
        error = "it is not a WAV file";
        return false;
    }
    Format format;
    size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const std::string id = bytes.substr(at, 4);
        const uint32_t size = read_u32(bytes, at + 4);
        const size_t body = at + 8;
        // Subtracting avoids the overflow that adding a huge size could cause; the loop condition
        // keeps the difference from going below zero.
        if (size > bytes.size() - body) {
            error = "a chunk runs past the end of the file";
            return false;
        }
        if (id == "fmt " && !read_format(bytes, body, size, format, error)) {
            return false;
        }
        if (id == "data") {
            if (!format.m_found) {
                error = "its data comes before its format";
                return false;
            }
            std::vector<float> stereo = to_stereo(bytes, body, size, format.m_channels);
            if (stereo.empty()) {
                error = "it holds no sound";
                return false;
            }
            sample.m_frames = resample(stereo, format.m_rate);
            return true;
        }
        // Chunks are padded to an even length.
        at = body + size + (size & 1u);
    }
    error = "it has no data chunk";
    return false;
}

} // namespace Snd
