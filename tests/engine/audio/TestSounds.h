#pragma once
// Sounds for audio tests: tones made in memory, the same as WAV and OGG file bytes, and what a
// person would measure on a recording (pitch by zero crossings, loudness by peak).

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace Halvorn::Testing {

// A sine tone, the same on both channels.
std::shared_ptr<Engine::AudioClip> Tone(double hertz, double seconds, double amplitude = 16000, int rate = 44100);
// Interleaved 16-bit samples of a sine tone with `channels` channels.
std::vector<std::int16_t> ToneSamples(double hertz, double seconds, double amplitude, int rate, int channels);
// A PCM WAV file of those samples.
std::vector<std::uint8_t> WavBytes(std::span<const std::int16_t> samples, int rate, int channels);
// An OGG Vorbis file of a mono tone.
std::vector<std::uint8_t> OggBytes(double hertz, double seconds, int rate = 44100);

// The left channel's pitch in hertz over interleaved stereo samples, from its rising zero
// crossings; 0 when there are fewer than two.
double MeasuredHertz(std::span<const std::int16_t> stereo, int rate);
// The largest magnitude of any sample.
int Peak(std::span<const std::int16_t> samples);
// The samples from the first one that is not silent.
std::span<const std::int16_t> FromFirstSound(std::span<const std::int16_t> stereo);

}  // namespace Halvorn::Testing
