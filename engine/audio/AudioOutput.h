#pragma once
// Where the mixer's sound goes. A device output pulls the mix on its own thread at its own pace;
// the null output of headless runs has no device and mixes on the main thread, as much as the
// frame's unscaled time covers, so clips end on time also while the game is paused.

#include <cstdint>
#include <string>
#include <vector>

namespace Engine {

class AudioMixer;

class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  virtual int SampleRate() const = 0;
  virtual std::string Name() const = 0;
  // From now on the output plays `mixer` (which outlives the output's Stop).
  virtual void Start(AudioMixer& mixer) = 0;
  // No mixing after it returns.
  virtual void Stop() = 0;
  // Once per frame, on the main thread, with the frame's unscaled seconds.
  virtual void Advance(double /*seconds*/) {}
};

// Mixes frame by frame without a device; keeps what it mixed while recording is on.
class NullAudioOutput final : public AudioOutput {
 public:
  static constexpr int kDefaultSampleRate = 44100;
  explicit NullAudioOutput(int sampleRate = kDefaultSampleRate) : sampleRate_(sampleRate) {}

  int SampleRate() const override { return sampleRate_; }
  std::string Name() const override { return "null"; }
  void Start(AudioMixer& mixer) override { mixer_ = &mixer; }
  void Stop() override { mixer_ = nullptr; }
  void Advance(double seconds) override;

  // Interleaved stereo samples mixed while recording was on.
  void SetRecording(bool recording) { recording_ = recording; }
  const std::vector<std::int16_t>& Recorded() const { return recorded_; }
  void ClearRecorded() { recorded_.clear(); }
  // Sample frames mixed since start.
  std::int64_t FramesMixed() const { return framesMixed_; }

 private:
  int sampleRate_;
  AudioMixer* mixer_ = nullptr;
  double carry_ = 0;  // the part of a frame the last advance did not reach
  bool recording_ = false;
  std::vector<std::int16_t> block_;
  std::vector<std::int16_t> recorded_;
  std::int64_t framesMixed_ = 0;
};

}  // namespace Engine
