/*
 * Turns a component's settings into mixer voices: one main voice for Play and a list of one-shot
 * voices, both held only as ids. A voice can end on the mixer's side without notice, so liveness
 * is asked of the mixer and ended one-shots are pruned when Pause or PlayOneShot runs. Setters
 * store the value first and then pass it on to the voices, so settings made without an audio
 * system apply at the next Play.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Diagnostics.h"
#include "engine/scene/GameObject.h"

namespace Engine {

// The voice ids stay at their defaults in the clone; if they were copied, destroying the clone
// would stop the original's sound.
AudioSource::AudioSource(const AudioSource& other)
    : Component(other),
      clipRef_(other.clipRef_),
      clip_(other.clip_),
      volume_(other.volume_),
      pitch_(other.pitch_),
      loop_(other.loop_),
      playOnAwake_(other.playOnAwake_) {}

// Voices started while the object was never active would otherwise outlive the source.
AudioSource::~AudioSource() { Stop(); }

AudioMixer* AudioSource::Mixer() {
  AudioSystem* system = AudioSystem::Current();
  return system ? &system->Mixer() : nullptr;
}

void AudioSource::Prune(AudioMixer& mixer) {
  std::erase_if(oneShots_, [&](const OneShot& shot) { return !mixer.IsAlive(shot.voice); });
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
  clip_ = std::move(clip);
  // Clip() falls back to the reference when clip_ is null, so without this, setting a null clip
  // would bring the referenced one back.
  clipRef_ = {};
}

void AudioSource::SetVolume(float volume) {
  if (std::isnan(volume)) return;
  volume_ = std::clamp(volume, 0.0f, 1.0f);
  AudioMixer* mixer = Mixer();
  if (!mixer) return;
  mixer->SetVolume(voice_, volume_);
  for (const OneShot& shot : oneShots_) mixer->SetVolume(shot.voice, volume_ * shot.volumeScale);
}

void AudioSource::SetPitch(float pitch) {
  // Handled before the clamp, which would pass NaN on and turn infinity into the maximum. A pitch
  // of 5 is simply clamped to 3, with no warning.
  if (!std::isfinite(pitch) || pitch <= 0) {
    // A zero or negative speed would never reach the clip's end; one warning per source, since
    // callers often set the pitch every frame from a curve.
    if (!pitchWarned_)
      Diagnostics::Warning("AudioSource '" + Name() + "': pitch " + std::to_string(pitch) +
                           " must be a positive number; using " + std::to_string(kMinPitch));
    pitchWarned_ = true;
    pitch = kMinPitch;
  }
  pitch_ = std::clamp(pitch, kMinPitch, kMaxPitch);
  AudioMixer* mixer = Mixer();
  if (!mixer) return;
  mixer->SetPitch(voice_, pitch_);
  for (const OneShot& shot : oneShots_) mixer->SetPitch(shot.voice, pitch_);
}

void AudioSource::SetLoop(bool loop) {
  loop_ = loop;
  if (AudioMixer* mixer = Mixer()) mixer->SetLoop(voice_, loop_);
}

void AudioSource::Play() {
  AudioMixer* mixer = Mixer();
  if (!mixer) return;
  // Stopping first frees the slot, so a restart finds a voice even when the mixer was full.
  mixer->Stop(voice_);
  // Pause covers the whole source, so playing again also resumes the one-shots that were paused
  // with it.
  if (paused_) {
    for (const OneShot& shot : oneShots_) mixer->SetPaused(shot.voice, false);
    paused_ = false;
  }
  voice_ = mixer->Start(Clip(), {volume_, pitch_, loop_, false}, startTime_);
  // The set time serves one Play; the next starts at 0 unless SetTime is called again.
  startTime_ = 0;
  // A null or empty clip also gives an invalid id but is no reason to warn; what is left is a full
  // mixer.
  if (!voice_.Valid() && Clip() && Clip()->Samples() > 0)
    Diagnostics::Warning("AudioSource '" + Name() + "': every voice of the mixer is taken; the clip is not played");
}

void AudioSource::Stop() {
  paused_ = false;
  startTime_ = 0;
  AudioMixer* mixer = Mixer();
  if (!mixer) return;
  mixer->Stop(voice_);
  voice_ = {};
  for (const OneShot& shot : oneShots_) mixer->Stop(shot.voice);
  oneShots_.clear();
}

void AudioSource::Pause() {
  AudioMixer* mixer = Mixer();
  if (!mixer) return;
  // Ended one-shots go first, so a source with nothing under way is not marked paused.
  Prune(*mixer);
  if (!mixer->IsAlive(voice_) && oneShots_.empty()) return;
  paused_ = true;
  mixer->SetPaused(voice_, true);
  for (const OneShot& shot : oneShots_) mixer->SetPaused(shot.voice, true);
}

void AudioSource::UnPause() {
  if (!paused_) return;
  paused_ = false;
  AudioMixer* mixer = Mixer();
  if (!mixer) return;
  mixer->SetPaused(voice_, false);
  for (const OneShot& shot : oneShots_) mixer->SetPaused(shot.voice, false);
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale) {
  AudioMixer* mixer = Mixer();
  if (!mixer || !clip) return;
  Prune(*mixer);
  if (std::isnan(volumeScale)) volumeScale = 1;
  volumeScale = std::max(0.0f, volumeScale);
  const VoiceId voice = mixer->Start(std::move(clip), {std::min(1.0f, volume_ * volumeScale), pitch_, false, false});
  // The scale is kept beside the id so SetVolume can work out the voice's volume again: scale 0.5
  // under a source volume of 0.8 plays at 0.4.
  if (voice.Valid())
    oneShots_.push_back({voice, volumeScale});
  else
    Diagnostics::Warning("AudioSource '" + Name() + "': every voice of the mixer is taken; the one-shot is not played");
}

bool AudioSource::HasVoices() const {
  AudioMixer* mixer = Mixer();
  if (!mixer) return false;
  if (mixer->IsAlive(voice_)) return true;
  // Ended one-shots may still be listed, as this const query does not prune, so each id is
  // checked.
  return std::any_of(oneShots_.begin(), oneShots_.end(), [&](const OneShot& s) { return mixer->IsAlive(s.voice); });
}

bool AudioSource::IsPlaying() const { return !paused_ && HasVoices(); }
bool AudioSource::IsPaused() const { return paused_ && HasVoices(); }

float AudioSource::Time() const {
  AudioMixer* mixer = Mixer();
  if (mixer && mixer->IsAlive(voice_)) return static_cast<float>(mixer->Time(voice_));
  return startTime_;
}

void AudioSource::SetTime(float seconds) {
  if (!std::isfinite(seconds)) return;
  const std::shared_ptr<AudioClip> clip = Clip();
  seconds = std::clamp(seconds, 0.0f, clip ? clip->Length() : 0.0f);
  AudioMixer* mixer = Mixer();
  // With no live voice the time waits in startTime_, where Time reports it and the next Play uses
  // it. Without a clip it is clamped to 0.
  if (mixer && mixer->IsAlive(voice_))
    mixer->SetTime(voice_, seconds);
  else
    startTime_ = seconds;
}

void AudioSource::OnEnable() {
  if (playOnAwake_ && Clip()) Play();
}

void AudioSource::OnDisable() { Stop(); }

}  // namespace Engine
