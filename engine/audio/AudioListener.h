#pragma once
// The one listener of the 2-D sound: a volume over every source and a pause of the whole output.
// Read by the audio system once per frame. Main thread.

namespace Engine {

class AudioListener {
 public:
  // 0..1; values outside are clamped, a value that is not a number is ignored.
  static float Volume();
  static void SetVolume(float volume);
  // While paused nothing sounds and no source moves on.
  static bool Pause();
  static void SetPause(bool paused);
  // Volume 1, not paused; for tests.
  static void Reset();
};

}  // namespace Engine
