/*
 * Keeps one process-wide volume and pause flag behind static calls, to be polled; a change made
 * here is not pushed to a mixer.
 */
#include "engine/audio/AudioListener.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {

struct ListenerState {
  float volume = 1;
  bool paused = false;
};

ListenerState& State() {
  static ListenerState state;
  return state;
}

}  // namespace

float AudioListener::Volume() { return State().volume; }

void AudioListener::SetVolume(float volume) {
  // std::clamp would let NaN through, since its comparisons with NaN are false.
  if (std::isnan(volume)) return;
  State().volume = std::clamp(volume, 0.0f, 1.0f);
}

bool AudioListener::Pause() { return State().paused; }
void AudioListener::SetPause(bool paused) { State().paused = paused; }
void AudioListener::Reset() { State() = {}; }

}  // namespace Engine
