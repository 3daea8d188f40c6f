#pragma once
// SDL2_mixer opens the audio device and decodes WAV and OGG files; our own mixer plays in its
// post-mix hook (per-source pitch needs resampling that SDL2_mixer lacks). One at a time.
//
// Device mode plays through the driver SDL picks (SDL_AUDIODRIVER chooses one: "disk" writes the
// mix to a file). Decode-only mode, for headless runs and machines without sound, opens SDL's
// "dummy" driver so files still decode, and hands out a null output that mixes on frame time.
//
//   std::string error;
//   auto audio = Engine::SdlMixerAudio::Open(Engine::SdlMixerAudio::Mode::Device, error);
//   if (!audio) audio = Engine::SdlMixerAudio::Open(Engine::SdlMixerAudio::Mode::DecodeOnly, error);
//   Engine::SdlMixerAudio::RegisterClipKind();
//   Engine::AudioSystem system(scenes, audio->MakeOutput());

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioOutput.h"

namespace Engine {

class SdlMixerAudio {
 public:
  enum class Mode { Device, DecodeOnly };
  static constexpr int kSampleRate = 44100;

  // Null, with `error`, when the driver cannot be opened (or another one is open).
  static std::unique_ptr<SdlMixerAudio> Open(Mode mode, std::string& error);
  ~SdlMixerAudio();
  SdlMixerAudio(const SdlMixerAudio&) = delete;
  SdlMixerAudio& operator=(const SdlMixerAudio&) = delete;

  Mode GetMode() const { return mode_; }
  std::string DriverName() const;
  // The device output (device mode) or a null output at the device's rate; one at a time, and
  // stopped before this closes.
  std::unique_ptr<AudioOutput> MakeOutput();

  // A WAV or OGG file's bytes as a clip in the device's format; null with `error` (broken,
  // truncated, neither format, longer than a clip may be, or no device open). `name` names the
  // clip.
  static std::shared_ptr<AudioClip> Decode(std::span<const std::uint8_t> bytes, const std::string& name,
                                           std::string& error);
  // The clip resource kind through Decode.
  static void RegisterClipKind();

 private:
  explicit SdlMixerAudio(Mode mode) : mode_(mode) {}
  Mode mode_;
};

}  // namespace Engine
