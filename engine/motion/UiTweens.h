#pragma once
// Tweens of screen elements: a rectangle's anchored position, a canvas group's alpha, a graphic's
// colour (images and texts alike) and an image's fill amount. Each dies with its element.

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/motion/Tween.h"

namespace Engine {

class CanvasGroup;
class Graphic;
class Image;
class RectTransform;

namespace Tweens {

Tween AnchoredPosition(RectTransform& rect, const Vector2& end, float duration);
Tween Alpha(CanvasGroup& group, float end, float duration);
Tween GraphicColor(Graphic& graphic, const Color& end, float duration);
Tween FillAmount(Image& image, float end, float duration);

}  // namespace Tweens
}  // namespace Engine
