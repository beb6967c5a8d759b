#include "SoundStudio/AudioDevice.h"

#include "SoundStudio/StudioLog.h"

#include <SDL2/SDL.h>

#include <vector>

namespace Snd {
namespace {

constexpr int LEAD_FRAMES = 2048;   // silence queued ahead whenever the queue ran dry, so frames never starve it
constexpr int MAX_QUEUED_MS = 300;  // above this the mix is running ahead of the device: drop, do not lag

} // namespace

bool AudioDevice::open(int rate, int channels) {
    close();
    // SDL would take SIGINT and SIGTERM for a quit event that nothing here reads; the program's own handler
    // stops the frame loop instead.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        STUDIO_LOG(LEVEL_INFO, "No sound output (", SDL_GetError(), "): audio is silent");
        _quit_when_unused();
        return false;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = rate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = static_cast<Uint8>(channels);
    wanted.samples = 1024;
    SDL_AudioSpec obtained{};
    m_device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (m_device == 0) {
        STUDIO_LOG(LEVEL_INFO, "No sound output (", SDL_GetError(), "): audio is silent");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        _quit_when_unused();
        return false;
    }
    m_rate = rate;
    m_channels = channels;
    SDL_PauseAudioDevice(m_device, 0);
    return true;
}

void AudioDevice::queue(const int16_t* frames, size_t frameCount) {
    if (!m_device) {
        return;
    }
    const Uint32 frameBytes = static_cast<Uint32>(m_channels * sizeof(int16_t));
    const Uint32 queued = SDL_GetQueuedAudioSize(m_device);
    if (queued > static_cast<Uint32>(m_rate) * MAX_QUEUED_MS / 1000 * frameBytes) {
        return;
    }
    if (queued == 0) {
        const std::vector<int16_t> lead(static_cast<size_t>(LEAD_FRAMES * m_channels), 0);
        SDL_QueueAudio(m_device, lead.data(), LEAD_FRAMES * frameBytes);
    }
    SDL_QueueAudio(m_device, frames, static_cast<Uint32>(frameCount) * frameBytes);
}

// SDL's own helpers (its message-bus link among them) live until SDL_Quit, which only the last user may call.
void AudioDevice::_quit_when_unused() {
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) {
        SDL_Quit();
    }
}

void AudioDevice::close() {
    if (!m_device) {
        return;
    }
    SDL_CloseAudioDevice(m_device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    _quit_when_unused();
    m_device = 0;
}

} // namespace Snd
