// WavDecoder: 16-bit PCM WAV files (mono or stereo, any rate from 8 to 192 kHz) to the mixer's stereo floats
// at its own rate. Resampling is linear and wraps at the end, so a sample made to loop stays seamless.
#pragma once

#include "SoundStudio/SoundBank.h"

#include <string>

namespace Snd {

// False, with `error` saying why, for anything but a well-formed 16-bit PCM file with at least one frame.
bool decode_wav(const std::string& bytes, Sample& sample, std::string& error);

} // namespace Snd
