#pragma once
// A 2-D sound player on an object: one clip at a time (Play), plus any number of overlapping
// one-shots (PlayOneShot), through the running audio system's mixer. Without an audio system
// nothing sounds and nothing reports playing.
//
// Playing: a clip started and not yet at its end (or looping), or a one-shot still sounding, and
// the source not paused. A paused source reports not playing and IsPaused until UnPause, Play or
// Stop. The source follows its object: disabled, deactivated or destroyed, it stops; enabled
// again with play-on-awake, it plays from the start.

#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/resources/AssetRef.h"
#include "engine/scene/Component.h"

namespace Engine {

class AudioSource final : public Component {
 public:
  // Pitches out of this range are clamped; zero, negative or non-finite ones with a warning.
  static constexpr float kMinPitch = 0.01f;
  static constexpr float kMaxPitch = 3.0f;

  AudioSource() = default;
  // A clone keeps the settings and the clip, not what is playing.
  AudioSource(const AudioSource& other);
  ~AudioSource() override;

  std::shared_ptr<AudioClip> Clip() const { return clip_ ? clip_ : clipRef_.Shared(); }
  // Takes effect at the next Play.
  void SetClip(std::shared_ptr<AudioClip> clip);
  float Volume() const { return volume_; }
  // 0..1, clamped; a value that is not a number is ignored.
  void SetVolume(float volume);
  float Pitch() const { return pitch_; }
  void SetPitch(float pitch);
  bool Loop() const { return loop_; }
  void SetLoop(bool loop);
  bool PlayOnAwake() const { return playOnAwake_; }
  void SetPlayOnAwake(bool play) { playOnAwake_ = play; }

  // From the start (or from the time set while stopped); a clip already playing starts over.
  void Play();
  // Ends the clip and every one-shot.
  void Stop();
  void Pause();
  void UnPause();
  // `clip` once, over whatever else plays, at the source's volume times `volumeScale`.
  void PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1);

  bool IsPlaying() const;
  bool IsPaused() const;
  // Seconds into the clip played by Play.
  float Time() const;
  void SetTime(float seconds);

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend void RegisterAudioTypes();
  struct OneShot {
    VoiceId voice;
    float volumeScale;
  };
  static AudioMixer* Mixer();
  void Prune(AudioMixer& mixer);
  // The clip or a one-shot is still under way (paused or not).
  bool HasVoices() const;

  AssetRef<AudioClip> clipRef_;
  std::shared_ptr<AudioClip> clip_;
  float volume_ = 1;
  float pitch_ = 1;
  bool loop_ = false;
  bool playOnAwake_ = true;
  bool paused_ = false;
  bool pitchWarned_ = false;
  float startTime_ = 0;
  VoiceId voice_;
  std::vector<OneShot> oneShots_;
};

}  // namespace Engine
