#pragma once
// A headless scene with an audio system on the null output, recording what it mixes, run frame
// by frame at 1/64 s a frame (a binary fraction, so frame times add up exactly).

#include <memory>
#include <string>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/scene/GameObject.h"
#include "tests/support/HeadlessFrames.h"

namespace Halvorn::Testing {

class AudioScene {
 public:
  static constexpr double kFrameSeconds = 1.0 / 64;

  AudioScene() : frames_(kFrameSeconds) {
    Engine::AudioListener::Reset();
    auto output = std::make_unique<Engine::NullAudioOutput>();
    output_ = output.get();
    output_->SetRecording(true);
    audio_ = std::make_unique<Engine::AudioSystem>(frames_.Scenes(), std::move(output));
  }
  ~AudioScene() { Engine::AudioListener::Reset(); }

  void Run(int frames = 1) { frames_.Run(frames); }
  Engine::SceneManager& Scenes() { return frames_.Scenes(); }
  Engine::AudioSystem& Audio() { return *audio_; }
  Engine::NullAudioOutput& Output() { return *output_; }

  // A source on an object of its own, not playing on its own.
  Engine::AudioSource& AddSource(std::shared_ptr<Engine::AudioClip> clip, const std::string& name = "Speaker") {
    Engine::AudioSource& source = Engine::GameObject::Create(name).AddComponent<Engine::AudioSource>();
    source.SetPlayOnAwake(false);
    source.SetClip(std::move(clip));
    return source;
  }

 private:
  HeadlessFrames frames_;
  Engine::NullAudioOutput* output_ = nullptr;
  std::unique_ptr<Engine::AudioSystem> audio_;
};

}  // namespace Halvorn::Testing
