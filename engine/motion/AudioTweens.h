#pragma once
// Tweens of sound: an audio source's volume. The tween dies with the source.

#include "engine/motion/Tween.h"

namespace Engine {

class AudioSource;

namespace Tweens {

Tween Volume(AudioSource& source, float end, float duration);

}  // namespace Tweens
}  // namespace Engine
