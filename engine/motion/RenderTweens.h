#pragma once
// Tweens of how things are drawn: a material's colour (the tween dies with the material) and the
// scene's fog distances.

#include <memory>

#include "engine/math/Color.h"
#include "engine/motion/Tween.h"

namespace Engine {

class Material;

namespace Tweens {

Tween MaterialColor(const std::shared_ptr<Material>& material, const Color& end, float duration);
// Metres from the camera where fog starts and where it is full.
Tween FogStartDistance(float end, float duration);
Tween FogEndDistance(float end, float duration);

}  // namespace Tweens
}  // namespace Engine
