/*
 * Builds a volume tween from a getter and setter on the source, passing its pointer to To as well.
 */
#include "engine/motion/AudioTweens.h"

#include "engine/audio/AudioSource.h"
#include "engine/motion/Tweens.h"

namespace Engine::Tweens {

Tween Volume(AudioSource& source, float end, float duration) {
  AudioSource* s = &source;
  return To<float>([s] { return s->Volume(); }, [s](const float& v) { s->SetVolume(v); }, end, duration, s);
}

}  // namespace Engine::Tweens
