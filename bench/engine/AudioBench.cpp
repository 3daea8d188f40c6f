// Mixing 32 pitched sources into one second of stereo output: the engine's mixer against SDL2's
// own parts for the job (an SDL_AudioStream per source to resample, SDL_MixAudioFormat to sum).

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "engine/audio/AudioMixer.h"

namespace {

constexpr int kRate = 44100;
constexpr int kSources = 32;
// Frames per block. A second of 44100 frames takes 44 blocks, the last holding only 68, hence the
// min() in both loops.
constexpr int kBlock = 1024;

// One second of interleaved stereo, 88200 samples with left and right alike. 440 Hz fits a whole
// number of periods into it, so the loop has no jump at its seam. The low peak of 1000 leaves room
// for the sum: 32 sources at volume 0.8 reach at most 25600, below the 16-bit limit of 32767.
std::vector<std::int16_t> ToneSamples(double hertz) {
  std::vector<std::int16_t> samples;
  for (int i = 0; i < kRate; ++i) {
    const auto v = static_cast<std::int16_t>(1000 * std::sin(2 * std::numbers::pi * hertz * i / kRate));
    samples.push_back(v);
    samples.push_back(v);
  }
  return samples;
}

// Runs from 0.6 for source 0 to 1.84 for source 31, so nearly all sources need real resampling.
float PitchOf(int source) { return 0.6f + 0.04f * static_cast<float>(source); }

void BM_Mix32_ours(benchmark::State& state) {
  const auto clip = std::make_shared<Engine::AudioClip>("tone", kRate, ToneSamples(440));
  Engine::AudioMixer mixer(kRate);
  for (int i = 0; i < kSources; ++i) mixer.Start(clip, {0.8f, PitchOf(i), true, false});
  std::vector<std::int16_t> out(kBlock * 2);
  for (auto _ : state) {
    for (int done = 0; done < kRate; done += kBlock) {
      std::fill(out.begin(), out.end(), std::int16_t{0});
      mixer.MixInto(out.data(), std::min(kBlock, kRate - done));
    }
    // Keeps the compiler from treating the mixed block as unused and dropping the work.
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kRate);
}
BENCHMARK(BM_Mix32_ours)->Unit(benchmark::kMillisecond);

void BM_Mix32_sdl(benchmark::State& state) {
  const std::vector<std::int16_t> clip = ToneSamples(440);
  std::vector<SDL_AudioStream*> streams;
  std::vector<std::size_t> positions(kSources, 0);
  // Pitch is made by declaring a false input rate: at 1.84 the clip is said to be 81144 Hz, so
  // converting it to 44100 plays it 1.84 times as fast.
  for (int i = 0; i < kSources; ++i)
    streams.push_back(
        SDL_NewAudioStream(AUDIO_S16SYS, 2, static_cast<int>(std::lround(kRate * PitchOf(i))), AUDIO_S16SYS, 2, kRate));
  std::vector<std::int16_t> out(kBlock * 2), voice(kBlock * 2);
  // SDL's full volume is 128, so 0.8 becomes 102 after truncation.
  const int volume = static_cast<int>(0.8 * SDL_MIX_MAXVOLUME);
  for (auto _ : state) {
    for (int done = 0; done < kRate; done += kBlock) {
      const int frames = std::min(kBlock, kRate - done);
      // SDL_MixAudioFormat adds to what the buffer holds, so the block before must be cleared
      // first.
      std::fill(out.begin(), out.end(), std::int16_t{0});
      for (int i = 0; i < kSources; ++i) {
        // Two channels of two bytes each make 4 bytes a frame.
        const int bytes = frames * 4;
        // Feed the looping clip until the stream can give the block.
        while (SDL_AudioStreamAvailable(streams[i]) < bytes) {
          // Positions count samples, not frames or bytes, so the put doubles `take`. A put stops
          // at the clip's end: after 43 puts of 2048 samples, 136 are left, and the modulo then
          // brings the position back to 0.
          const std::size_t left = clip.size() - positions[i];
          const std::size_t take = std::min<std::size_t>(left, kBlock * 2);
          SDL_AudioStreamPut(streams[i], clip.data() + positions[i], static_cast<int>(take * 2));
          positions[i] = (positions[i] + take) % clip.size();
        }
        SDL_AudioStreamGet(streams[i], voice.data(), bytes);
        SDL_MixAudioFormat(reinterpret_cast<Uint8*>(out.data()), reinterpret_cast<const Uint8*>(voice.data()),
                           AUDIO_S16SYS, static_cast<Uint32>(bytes), volume);
      }
    }
    benchmark::DoNotOptimize(out.data());
  }
  // The streams live through all iterations and are freed outside the timed loop.
  for (SDL_AudioStream* stream : streams) SDL_FreeAudioStream(stream);
  state.SetItemsProcessed(state.iterations() * kRate);
}
BENCHMARK(BM_Mix32_sdl)->Unit(benchmark::kMillisecond);

}  // namespace
