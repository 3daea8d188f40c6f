#pragma once
// The running scenes' sound: the mixer, the output it plays through, and the frame's audio work
// (the Audio slot): the listener's volume and pause, and the application's pause and focus, go
// to the mixer; the null output mixes the frame's unscaled time; clips of ended voices are let
// go. Audio sources reach it through Current().
//
//   Engine::AudioSystem audio(scenes, std::make_unique<Engine::NullAudioOutput>());

#include <memory>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioOutput.h"
#include "engine/core/Event.h"

namespace Engine {

class SceneManager;

class AudioSystem {
 public:
  AudioSystem(SceneManager& scenes, std::unique_ptr<AudioOutput> output);
  ~AudioSystem();
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  // The audio system of the running scenes; null when there is none.
  static AudioSystem* Current();

  AudioMixer& Mixer() { return *mixer_; }
  AudioOutput& Output() { return *output_; }

  // The frame's work, with its unscaled seconds (the slot passes the frame's own).
  void Tick(double unscaledSeconds);

 private:
  void ApplyPause();

  std::unique_ptr<AudioMixer> mixer_;
  std::unique_ptr<AudioOutput> output_;
  bool applicationPaused_ = false;
  bool applicationUnfocused_ = false;
  ScopedConnection slot_;
  ScopedConnection pauseChanged_;
  ScopedConnection focusChanged_;
};

}  // namespace Engine
