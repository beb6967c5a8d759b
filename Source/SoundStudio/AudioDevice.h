// AudioDevice: the sound output, through SDL2 audio with queued blocks. Only the caller's thread touches our
// data: SDL's own thread reads the queue it was handed. No device leaves it closed, and queueing does
// nothing; that is not an error (one INFO line says so).
#pragma once

#include <cstddef>
#include <cstdint>

namespace Snd {

class AudioDevice {
public:
    AudioDevice() = default;
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;
    ~AudioDevice() { close(); }

    // True when a device plays what is queued.
    bool open(int rate, int channels);
    // Interleaved frames; dropped when the queue already holds more than a fraction of a second.
    void queue(const int16_t* frames, size_t frameCount);
    void close();
    bool is_open() const { return m_device != 0; }

private:
    static void _quit_when_unused();

    uint32_t m_device = 0;
    int m_channels = 0;
    int m_rate = 0;
};

} // namespace Snd
