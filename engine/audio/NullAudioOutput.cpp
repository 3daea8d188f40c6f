/*
 * Pulls audio from the mixer by elapsed time, with no device asking for it, one block at a time,
 * and keeps the samples when recording.
 */
#include <algorithm>
#include <cmath>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioOutput.h"

namespace Engine {

void NullAudioOutput::Advance(double seconds) {
  // Written as !(seconds > 0) so that NaN is turned away too.
  if (!mixer_ || !(seconds > 0)) return;
  const double wanted = carry_ + seconds * sampleRate_;
  auto frames = static_cast<std::int64_t>(std::floor(wanted));
  // The fraction of a frame waits for the next call, so rounding does not add up: at 44100 Hz,
  // 0.0166 s wants 732.06 frames, mixes 732 and carries 0.06.
  carry_ = wanted - static_cast<double>(frames);
  framesMixed_ += frames;
  block_.resize(static_cast<std::size_t>(AudioMixer::kBlockFrames) * 2);
  while (frames > 0) {
    const int count = static_cast<int>(std::min<std::int64_t>(frames, AudioMixer::kBlockFrames));
    std::fill(block_.begin(), block_.end(), std::int16_t{0});
    mixer_->MixInto(block_.data(), count);
    if (recording_) recorded_.insert(recorded_.end(), block_.begin(), block_.begin() + count * 2);
    frames -= count;
  }
}

}  // namespace Engine
