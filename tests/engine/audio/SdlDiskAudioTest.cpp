// The mix as the sound device gets it: SDL's "disk" driver writes what the device would play to
// a file, which is then measured as a person with a meter would.

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/audio/SdlMixerAudio.h"
#include "tests/engine/audio/AudioScene.h"
#include "tests/engine/audio/TestSounds.h"
#include "tests/support/TempFolder.h"

namespace {

using Halvorn::Testing::MeasuredHertz;
using Halvorn::Testing::Peak;
using Halvorn::Testing::Tone;

// A scene whose audio plays through the disk driver into a file of the test's own.
class DiskAudio : public testing::Test {
 protected:
  void SetUp() override {
    file_ = folder_.Path() / "mix.raw";
    setenv("SDL_DISKAUDIOFILE", file_.c_str(), 1);
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "disk", SDL_HINT_OVERRIDE);
    std::string error;
    device_ = Engine::SdlMixerAudio::Open(Engine::SdlMixerAudio::Mode::Device, error);
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    ASSERT_NE(device_, nullptr) << error;
    ASSERT_EQ(device_->DriverName(), "disk");
    Engine::AudioListener::Reset();
  }
  void TearDown() override {
    audio_.reset();
    device_.reset();
    Engine::AudioListener::Reset();
    unsetenv("SDL_DISKAUDIOFILE");
  }

  // Held by the listener's pause until Record, so every source starts in the same piece of the mix.
  void StartAudio() {
    Engine::AudioListener::SetPause(true);
    audio_ = std::make_unique<Engine::AudioSystem>(frames_.Scenes(), device_->MakeOutput());
  }

  Engine::AudioSource& AddSource(std::shared_ptr<Engine::AudioClip> clip) {
    Engine::AudioSource& source = Engine::GameObject::Create("Speaker").AddComponent<Engine::AudioSource>();
    source.SetClip(std::move(clip));
    source.SetLoop(true);
    return source;
  }

  // Lets the device play until the file holds `seconds` of sound after its first silence, then
  // closes it and reads the file back (interleaved stereo samples from the first sound on).
  std::vector<std::int16_t> Record(double seconds) {
    const auto wanted = static_cast<std::uintmax_t>(seconds * Engine::SdlMixerAudio::kSampleRate * 4);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    Engine::AudioListener::SetPause(false);
    audio_->Tick(0);
    std::vector<std::int16_t> samples;
    while (std::chrono::steady_clock::now() < giveUp) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      samples = Read();
      if (Halvorn::Testing::FromFirstSound(samples).size() * 2 >= wanted || (silent_ && samples.size() * 2 >= wanted))
        break;
    }
    audio_.reset();
    device_.reset();
    samples = Read();
    std::span<const std::int16_t> sound =
        silent_ ? std::span<const std::int16_t>(samples) : Halvorn::Testing::FromFirstSound(samples);
    return {sound.begin(),
            sound.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(sound.size(), wanted / 2))};
  }

  std::vector<std::int16_t> Read() const {
    std::ifstream in(file_, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
  }

  bool silent_ = false;  // a recording expected to stay silent is taken whole

 private:
  Halvorn::Testing::TempFolder folder_;
  std::filesystem::path file_;
  Halvorn::Testing::HeadlessFrames frames_;
  std::unique_ptr<Engine::SdlMixerAudio> device_;
  std::unique_ptr<Engine::AudioSystem> audio_;
};

TEST_F(DiskAudio, A440HertzToneAtPitchTwoSoundsAt880Hertz) {
  StartAudio();
  Engine::AudioSource& source = AddSource(Tone(440, 0.5));
  source.SetPitch(2);
  source.Play();
  const auto recording = Record(1.0);
  EXPECT_NEAR(MeasuredHertz(recording, Engine::SdlMixerAudio::kSampleRate), 880, 8.8);
}

TEST_F(DiskAudio, VolumeOneHalfHalvesTheAmplitude) {
  StartAudio();
  Engine::AudioSource& source = AddSource(Tone(441, 0.5, 20000));
  source.SetVolume(0.5f);
  source.Play();
  EXPECT_NEAR(Peak(Record(0.5)), 10000, 100);
}

TEST_F(DiskAudio, ListenerVolumeZeroIsSilence) {
  Engine::AudioListener::SetVolume(0);
  StartAudio();
  AddSource(Tone(441, 0.5, 20000)).Play();
  silent_ = true;
  const auto recording = Record(0.5);
  ASSERT_FALSE(recording.empty());
  EXPECT_EQ(Peak(recording), 0);
}

TEST_F(DiskAudio, ThirtyTwoSourcesAddUpAndSaturateWithoutWrapping) {
  StartAudio();
  // Each at a thirty-second of full scale: together they reach it, without clipping.
  for (int i = 0; i < 32; ++i) AddSource(Tone(441, 0.5, 1000)).Play();
  const auto quiet = Record(0.5);
  EXPECT_NEAR(Peak(quiet), 32000, 320);
  EXPECT_NEAR(MeasuredHertz(quiet, Engine::SdlMixerAudio::kSampleRate), 441, 4.41);
}

TEST_F(DiskAudio, ThirtyTwoLoudSourcesStopAtFullScale) {
  StartAudio();
  for (int i = 0; i < 32; ++i) AddSource(Tone(441, 0.5, 30000)).Play();
  const auto loud = Record(0.5);
  // Far over full scale: held at the rails, so the tone keeps its pitch instead of wrapping round.
  EXPECT_EQ(*std::max_element(loud.begin(), loud.end()), 32767);
  EXPECT_EQ(*std::min_element(loud.begin(), loud.end()), -32768);
  EXPECT_NEAR(MeasuredHertz(loud, Engine::SdlMixerAudio::kSampleRate), 441, 4.41);
}

}  // namespace
