/*
 * Mixes the live voices into the output buffer block by block: each voice is resampled into a
 * shared float sum, which is then added to the output and saturated. Positions and steps are 32.32
 * fixed point, so a voice advances by integer addition. An id pairs a slot with its generation,
 * which goes up when the voice ends, so an old id finds nothing once the slot is reused. One mutex
 * guards the voices and master settings; Find, MixBlock and MixVoice rely on their caller holding
 * it.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {

constexpr double kOne = 4294967296.0;  // 1.0 in 32.32 fixed point
constexpr float kFraction = 1.0f / 4294967296.0f;

// A time before the start or past the end is taken as that edge. At 44100 Hz, 0.5 s is frame
// 22050, stored as 22050 * 2^32.
std::uint64_t PositionAt(const AudioClip& clip, double seconds) {
  const double frames = std::clamp(seconds, 0.0, static_cast<double>(clip.Length())) * clip.Frequency();
  return static_cast<std::uint64_t>(frames * kOne);
}

}  // namespace

AudioMixer::AudioMixer(int sampleRate) : sampleRate_(std::max(1, sampleRate)), sum_(kBlockFrames * 2) {}

AudioMixer::Voice* AudioMixer::Find(VoiceId id) {
  if (!id.Valid() || id.slot >= voices_.size()) return nullptr;
  Voice& voice = voices_[id.slot];
  return voice.alive && voice.generation == id.generation ? &voice : nullptr;
}

const AudioMixer::Voice* AudioMixer::Find(VoiceId id) const { return const_cast<AudioMixer*>(this)->Find(id); }

// Clip frames per output frame: a 22050 Hz clip at pitch 1 in a 44100 Hz mixer advances 0.5,
// stored as 2147483648. The lower bound of 1 keeps a voice from standing still when the product is
// tiny.
std::uint64_t AudioMixer::StepFor(const AudioClip& clip, float pitch) const {
  const double step = static_cast<double>(pitch) * clip.Frequency() / sampleRate_ * kOne;
  return static_cast<std::uint64_t>(std::max(1.0, step));
}

VoiceId AudioMixer::Start(std::shared_ptr<const AudioClip> clip, const VoiceSettings& settings, double startSeconds) {
  if (!clip || clip->Samples() == 0) return {};
  std::lock_guard lock(mutex_);
  for (std::uint32_t slot = 0; slot < voices_.size(); ++slot) {
    Voice& voice = voices_[slot];
    if (voice.alive) continue;
    // The clip of the voice that ended here goes now, on the calling (main) thread.
    voice.clip = std::move(clip);
    voice.alive = true;
    voice.settings = settings;
    voice.step = StepFor(*voice.clip, settings.pitch);
    voice.position = PositionAt(*voice.clip, startSeconds);
    // The generation already went up when the slot's last voice ended, so ids handed out for that
    // voice do not match this one.
    return {slot, voice.generation};
  }
  return {};
}

void AudioMixer::Stop(VoiceId id) {
  std::lock_guard lock(mutex_);
  if (Voice* voice = Find(id)) {
    voice->alive = false;
    ++voice->generation;
  }
}

void AudioMixer::SetVolume(VoiceId id, float volume) {
  std::lock_guard lock(mutex_);
  if (Voice* voice = Find(id)) voice->settings.volume = volume;
}

void AudioMixer::SetPitch(VoiceId id, float pitch) {
  std::lock_guard lock(mutex_);
  if (Voice* voice = Find(id)) {
    voice->settings.pitch = pitch;
    voice->step = StepFor(*voice->clip, pitch);
  }
}

void AudioMixer::SetLoop(VoiceId id, bool loop) {
  std::lock_guard lock(mutex_);
  if (Voice* voice = Find(id)) voice->settings.loop = loop;
}

void AudioMixer::SetPaused(VoiceId id, bool paused) {
  std::lock_guard lock(mutex_);
  if (Voice* voice = Find(id)) voice->settings.paused = paused;
}

void AudioMixer::SetTime(VoiceId id, double seconds) {
  std::lock_guard lock(mutex_);
  if (Voice* voice = Find(id)) voice->position = PositionAt(*voice->clip, seconds);
}

bool AudioMixer::IsAlive(VoiceId id) const {
  std::lock_guard lock(mutex_);
  return Find(id) != nullptr;
}

bool AudioMixer::IsPaused(VoiceId id) const {
  std::lock_guard lock(mutex_);
  const Voice* voice = Find(id);
  return voice && voice->settings.paused;
}

double AudioMixer::Time(VoiceId id) const {
  std::lock_guard lock(mutex_);
  const Voice* voice = Find(id);
  // Counts clip time, not output time: at pitch 2, one second of output moves this on by two.
  return voice ? static_cast<double>(voice->position) / kOne / voice->clip->Frequency() : 0.0;
}

int AudioMixer::AliveVoices() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.alive; }));
}

void AudioMixer::SetMasterVolume(float volume) {
  std::lock_guard lock(mutex_);
  masterVolume_ = std::clamp(volume, 0.0f, 1.0f);
}

void AudioMixer::SetMasterPaused(bool paused) {
  std::lock_guard lock(mutex_);
  masterPaused_ = paused;
}

void AudioMixer::MixInto(std::int16_t* out, int frames) {
  std::lock_guard lock(mutex_);
  if (masterPaused_) return;
  // 2500 frames go through as 1024, 1024 and 452, because sum_ has room for one block and must not
  // grow on the audio thread.
  while (frames > 0) {
    const int block = std::min(frames, kBlockFrames);
    MixBlock(out, block);
    out += static_cast<std::ptrdiff_t>(block) * 2;
    frames -= block;
  }
}

void AudioMixer::MixBlock(std::int16_t* out, int frames) {
  std::fill_n(sum_.begin(), static_cast<std::size_t>(frames) * 2, 0.0f);
  for (Voice& voice : voices_)
    if (voice.alive && !voice.settings.paused) MixVoice(voice, voice.settings.volume * masterVolume_, frames);
  // Clamping waits until every voice is summed, so loud voices of opposite sign can still cancel.
  // A 30000 already in the buffer plus 5000 from the voices gives 32767.
  for (int i = 0; i < frames * 2; ++i) {
    const float mixed = static_cast<float>(out[i]) + sum_[static_cast<std::size_t>(i)];
    out[i] = static_cast<std::int16_t>(std::lrint(std::clamp(mixed, -32768.0f, 32767.0f)));
  }
}

void AudioMixer::MixVoice(Voice& voice, float gain, int frames) {
  const std::int16_t* data = voice.clip->Data().data();
  const std::uint64_t count = voice.clip->Samples();
  const std::uint64_t end = count << 32;
  const bool loop = voice.settings.loop;
  std::uint64_t position = voice.position;
  float* sum = sum_.data();
  for (int i = 0; i < frames; ++i) {
    // Tested before the samples are read, so the frame index stays below count even if a seek put
    // the position at the end.
    if (position >= end) {
      if (!loop) {
        voice.alive = false;
        ++voice.generation;
        return;
      }
      // The remainder keeps the overshoot: position 10.25 in a loop of 10 frames goes on at 0.25,
      // so the loop does not drift.
      position %= end;
    }
    const std::uint64_t at = position >> 32;
    // The last frame blends into the first when looping and into itself otherwise, so the read
    // never passes the data.
    const std::uint64_t next = at + 1 < count ? at + 1 : (loop ? 0 : at);
    // Position 2.25 reads frame 2 with t = 0.25: three quarters of frame 2 plus one quarter of
    // frame 3.
    const float t = static_cast<float>(position & 0xffffffffu) * kFraction;
    const float l0 = data[at * 2], r0 = data[at * 2 + 1];
    const float l1 = data[next * 2], r1 = data[next * 2 + 1];
    sum[i * 2] += (l0 + (l1 - l0) * t) * gain;
    sum[i * 2 + 1] += (r0 + (r1 - r0) * t) * gain;
    position += voice.step;
  }
  voice.position = position;
  // A clip that ends exactly at the block's end ends now, not a block later.
  if (!loop && position >= end) {
    voice.alive = false;
    ++voice.generation;
  }
}

void AudioMixer::Collect() {
  // Freed after the lock is given back, so the audio thread never waits on a clip's memory.
  std::vector<std::shared_ptr<const AudioClip>> released;
  {
    std::lock_guard lock(mutex_);
    for (Voice& voice : voices_)
      if (!voice.alive && voice.clip) released.push_back(std::move(voice.clip));
  }
}

}  // namespace Engine
