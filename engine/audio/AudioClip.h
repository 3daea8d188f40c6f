#pragma once
// A sound decoded once into the mixer's format: interleaved stereo 16-bit samples at a sample
// rate (the output's own for decoded files, so playing it needs no conversion beyond pitch).
// Immutable once made, so the audio thread reads it while the main thread holds it.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace Engine {

class AudioClip {
 public:
  static constexpr int kChannels = 2;
  // Longer sounds are refused when decoded: an ambience loop is minutes, never more.
  static constexpr double kMaxLengthSeconds = 600;
  // False, with `error` saying so, for a length over the limit.
  static bool LengthAllowed(double seconds, std::string& error);

  // `samples` interleaved left, right; an odd count loses its last sample.
  AudioClip(std::string name, int frequency, std::vector<std::int16_t> samples);

  const std::string& Name() const { return name_; }
  int Frequency() const { return frequency_; }
  int Channels() const { return kChannels; }
  // Sample frames (one per channel pair).
  std::size_t Samples() const { return samples_.size() / kChannels; }
  // Seconds.
  float Length() const { return static_cast<float>(static_cast<double>(Samples()) / frequency_); }
  std::span<const std::int16_t> Data() const { return samples_; }

 private:
  std::string name_;
  int frequency_;
  std::vector<std::int16_t> samples_;
};

// Makes a clip from a file's bytes; null with `error` saying what is wrong (the caller names the
// file). Backends that decode audio provide one.
using AudioClipDecoder = std::function<std::shared_ptr<AudioClip>(std::span<const std::uint8_t> bytes,
                                                                  const std::string& name, std::string& error)>;

// The resource kind for clips (".wav", ".ogg") through `decoder`, and AssetRef<AudioClip> fields.
void RegisterAudioClipKind(AudioClipDecoder decoder);

}  // namespace Engine
