#pragma once
// Our own mixer: a fixed set of voices, each a clip playing at its own volume and pitch (linear
// resampling), summed in floating point and added, saturated, to an output buffer of interleaved
// stereo 16-bit samples. Outputs call MixInto on their own thread (the device's callback); the
// main thread starts and steers voices. Every call takes one lock, held briefly, and MixInto
// allocates nothing, so the device's callback never waits on memory.
//
// A voice that reaches its clip's end (not looping) or is stopped ends; its id then reads as ended
// for good. The clip of an ended voice is let go on the main thread (Collect, or a later Start),
// never on the audio thread.

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace Engine {

struct VoiceId {
  std::uint32_t slot = ~0u;
  std::uint32_t generation = 0;
  bool Valid() const { return slot != ~0u; }
  friend bool operator==(const VoiceId&, const VoiceId&) = default;
};

struct VoiceSettings {
  float volume = 1;  // 0..1
  float pitch = 1;   // playback speed; the caller keeps it positive and finite
  bool loop = false;
  bool paused = false;
};

class AudioMixer {
 public:
  static constexpr int kMaxVoices = 128;
  // A longer MixInto is done in pieces of this many frames.
  static constexpr int kBlockFrames = 1024;

  explicit AudioMixer(int sampleRate);
  AudioMixer(const AudioMixer&) = delete;
  AudioMixer& operator=(const AudioMixer&) = delete;

  int SampleRate() const { return sampleRate_; }

  // Starts `clip` at `startSeconds`; an invalid id when there is no clip, it is empty, or every
  // voice is taken.
  VoiceId Start(std::shared_ptr<const AudioClip> clip, const VoiceSettings& settings, double startSeconds = 0);
  void Stop(VoiceId id);
  void SetVolume(VoiceId id, float volume);
  void SetPitch(VoiceId id, float pitch);
  void SetLoop(VoiceId id, bool loop);
  void SetPaused(VoiceId id, bool paused);
  void SetTime(VoiceId id, double seconds);

  // Not ended (paused voices have not ended).
  bool IsAlive(VoiceId id) const;
  bool IsPaused(VoiceId id) const;
  // Seconds into the clip; 0 for an ended voice.
  double Time(VoiceId id) const;
  int AliveVoices() const;

  // Scales every voice (the listener's volume); 0..1.
  void SetMasterVolume(float volume);
  // While paused the mix adds nothing and no voice moves on.
  void SetMasterPaused(bool paused);

  // Adds `frames` frames of the mix to `out` (2 * frames samples), saturating at full scale.
  void MixInto(std::int16_t* out, int frames);

  // Lets go of the clips of ended voices. Main thread.
  void Collect();

 private:
  struct Voice {
    std::shared_ptr<const AudioClip> clip;
    std::uint32_t generation = 0;
    bool alive = false;
    VoiceSettings settings;
    std::uint64_t position = 0;  // frames into the clip, 32.32 fixed point
    std::uint64_t step = 0;      // added per output frame
  };
  Voice* Find(VoiceId id);
  const Voice* Find(VoiceId id) const;
  std::uint64_t StepFor(const AudioClip& clip, float pitch) const;
  void MixBlock(std::int16_t* out, int frames);
  void MixVoice(Voice& voice, float gain, int frames);

  const int sampleRate_;
  mutable std::mutex mutex_;
  std::array<Voice, kMaxVoices> voices_;
  float masterVolume_ = 1;
  bool masterPaused_ = false;
  std::vector<float> sum_;  // kBlockFrames * 2, made once
};

}  // namespace Engine
