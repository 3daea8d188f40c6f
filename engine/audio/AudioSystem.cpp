/*
 * Joins the listener, the application's pause and focus events, the mixer and the output. Each
 * frame the listener's state reaches the mixer before the output advances, and collection comes
 * last, so clips that end during that advance are let go in the same frame.
 */
#include "engine/audio/AudioSystem.h"

#include "engine/audio/AudioListener.h"
#include "engine/loop/FrameSlots.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"

namespace Engine {

namespace {

AudioSystem*& CurrentSystem() {
  static AudioSystem* system = nullptr;
  return system;
}

}  // namespace

AudioSystem::AudioSystem(SceneManager& scenes, std::unique_ptr<AudioOutput> output)
    : mixer_(std::make_unique<AudioMixer>(output->SampleRate())), output_(std::move(output)) {
  // Volume and pause are set before the output starts, since a device may pull the mix from its
  // own thread at once.
  mixer_->SetMasterVolume(AudioListener::Volume());
  ApplyPause();
  output_->Start(*mixer_);
  slot_ = scenes.Slots().At(FrameSlot::Audio).Connect([this] { Tick(Time::UnscaledDeltaTime()); });
  pauseChanged_ = scenes.ApplicationPauseChanged.Connect([this](bool paused) {
    applicationPaused_ = paused;
    ApplyPause();
  });
  focusChanged_ = scenes.ApplicationFocusChanged.Connect([this](bool focused) {
    applicationUnfocused_ = !focused;
    ApplyPause();
  });
  CurrentSystem() = this;
}

AudioSystem::~AudioSystem() {
  // A system created later may have taken over as current, and it must stay so.
  if (CurrentSystem() == this) CurrentSystem() = nullptr;
  output_->Stop();
}

AudioSystem* AudioSystem::Current() { return CurrentSystem(); }

void AudioSystem::ApplyPause() {
  // Worked out from all three causes each time, so regaining focus does not resume sound the
  // listener has paused.
  mixer_->SetMasterPaused(AudioListener::Pause() || applicationPaused_ || applicationUnfocused_);
}

void AudioSystem::Tick(double unscaledSeconds) {
  mixer_->SetMasterVolume(AudioListener::Volume());
  ApplyPause();
  output_->Advance(unscaledSeconds);
  mixer_->Collect();
}

}  // namespace Engine
