#!/usr/bin/env python3
"""Synthesises the game's sound samples (16-bit PCM mono WAV) into Assets/Audio/Samples/.

Everything is made here from sines, envelopes and seeded noise; run it again to get the same files.
The looping samples hold whole cycles of every partial, so their ends meet without a click.
"""
import math
import os
import random
import struct
import sys
import wave

RATE = 24000


def write(folder, name, samples):
    path = os.path.join(folder, name)
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        frames = b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s)) * 32767)) for s in samples)
        out.writeframes(frames)
    print("wrote", path)


def note(freq, t, length):
    """A soft plucked tone: quick attack, exponential decay, silent at both ends."""
    attack = min(1.0, t / 0.01)
    release = min(1.0, (length - t) / 0.05)
    return math.sin(2 * math.pi * freq * t) * attack * release * math.exp(-3.0 * t / length)


def theme(melody=(261.63, 329.63, 392.00, 523.25, 440.00, 392.00, 329.63, 293.66), length=0.5):
    """A gentle arpeggio made to loop, each note `length` seconds (by default four seconds of eight notes)."""
    samples = []
    for freq in melody:
        for i in range(int(length * RATE)):
            t = i / RATE
            samples.append(0.35 * note(freq, t, length) + 0.15 * note(freq / 2, t, length))
    return samples


def ambience():
    """Three seconds of a low wind-like hum: partials with a whole number of cycles in the loop."""
    seconds = 3
    rng = random.Random(11)
    partials = [(k / seconds, rng.uniform(0.02, 0.06), rng.uniform(0, 2 * math.pi)) for k in range(60, 420, 7)]
    samples = []
    for i in range(seconds * RATE):
        t = i / RATE
        samples.append(sum(a * math.sin(2 * math.pi * f * t + p) for f, a, p in partials) * 0.5)
    return samples


def chirp(start, end, seconds, volume=0.6):
    samples = []
    phase = 0.0
    count = int(seconds * RATE)
    for i in range(count):
        t = i / count
        phase += 2 * math.pi * (start + (end - start) * t) / RATE
        samples.append(volume * math.sin(phase) * math.sin(math.pi * t))
    return samples


def jingle(notes, each):
    """Short bright notes one after the other, the last one ringing on."""
    samples = []
    for k, freq in enumerate(notes):
        length = each * (3 if k == len(notes) - 1 else 1)
        for i in range(int(length * RATE)):
            samples.append(0.45 * note(freq, i / RATE, length))
    return samples


def noise_burst(seconds, seed, volume=0.5):
    rng = random.Random(seed)
    count = int(seconds * RATE)
    samples, low = [], 0.0
    for i in range(count):
        low = 0.7 * low + 0.3 * rng.uniform(-1, 1)
        samples.append(volume * low * math.exp(-6.0 * i / count) * min(1.0, i / 48))
    return samples


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "Assets", "Audio", "Samples")
    os.makedirs(folder, exist_ok=True)
    write(folder, "Theme.wav", theme())
    write(folder, "Ambience.wav", ambience())
    write(folder, "Jump.wav", chirp(300, 700, 0.18))
    write(folder, "Land.wav", chirp(160, 60, 0.15, 0.8))
    write(folder, "Hit.wav", noise_burst(0.25, 5))
    write(folder, "Click.wav", chirp(1200, 900, 0.05, 0.4))
    write(folder, "Hover.wav", chirp(900, 1000, 0.03, 0.25))
    write(folder, "Bounce.wav", chirp(200, 900, 0.3, 0.6))
    write(folder, "Pickup.wav", jingle([880.00, 1318.51], 0.08))
    write(folder, "Door.wav", chirp(120, 80, 0.3, 0.8))
    write(folder, "LevelEnd.wav", jingle([523.25, 659.25, 783.99, 1046.50], 0.12))
    # One theme per place: the menu, each level and the end, each in a key and pace of its own.
    write(folder, "MenuTheme.wav", theme((196.00, 246.94, 293.66, 392.00, 293.66, 246.94), 2.0 / 3.0))
    write(folder, "CliffsTheme.wav", theme((220.00, 261.63, 329.63, 440.00, 392.00, 329.63, 261.63, 246.94)))
    write(folder, "KeepTheme.wav", theme((146.83, 174.61, 220.00, 293.66, 261.63, 220.00, 174.61, 164.81)))
    write(folder, "EndTheme.wav", theme((349.23, 440.00, 523.25, 698.46, 659.25, 523.25, 440.00, 392.00)))


if __name__ == "__main__":
    main()
