// The device's callback runs the mix: it must never wait on the heap, whatever the voices do
// (pitched, looping, ending part way through a block, paused).

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "engine/audio/AudioMixer.h"
#include "tests/allocation/CountedAllocations.h"

namespace {

std::shared_ptr<Engine::AudioClip> Tone(double hertz, double seconds) {
  std::vector<std::int16_t> samples;
  for (int i = 0; i < static_cast<int>(seconds * 44100); ++i) {
    const auto v = static_cast<std::int16_t>(8000 * std::sin(2 * std::numbers::pi * hertz * i / 44100));
    samples.push_back(v);
    samples.push_back(v);
  }
  return std::make_shared<Engine::AudioClip>("tone", 44100, std::move(samples));
}

TEST(AudioMix, ThirtyTwoPitchedVoicesMixWithoutAllocating) {
  Engine::AudioMixer mixer(44100);
  const auto looped = Tone(440, 0.3);
  const auto short_ = Tone(660, 0.05);
  std::vector<Engine::VoiceId> voices;
  for (int i = 0; i < 32; ++i) {
    const float pitch = 0.5f + 0.05f * static_cast<float>(i);
    voices.push_back(mixer.Start(i % 4 == 0 ? short_ : looped, {0.5f, pitch, i % 4 != 0, i % 7 == 0}));
  }
  std::vector<std::int16_t> out(4096 * 2);
  Halvorn::Testing::CountedAllocations counted;
  for (int block = 0; block < 20; ++block) mixer.MixInto(out.data(), block % 2 == 0 ? 4096 : 777);
  EXPECT_EQ(counted.Stop(), 0);
  EXPECT_LT(mixer.AliveVoices(), 32) << "the short voices should have ended during the mix";
}

}  // namespace
