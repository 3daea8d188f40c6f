/*
 * Builds each tween from To with a getter and a setter on a raw pointer to the element; the same
 * pointer is passed as the target, which is what ends the tween with the element its lambdas point
 * at.
 */
#include "engine/motion/UiTweens.h"

#include "engine/motion/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace Engine::Tweens {

Tween AnchoredPosition(RectTransform& rect, const Vector2& end, float duration) {
  RectTransform* r = &rect;
  // The type is spelled out because T cannot be deduced from a lambda.
  return To<Vector2>([r] { return r->AnchoredPosition(); }, [r](const Vector2& v) { r->SetAnchoredPosition(v); }, end,
                     duration, r);
}

Tween Alpha(CanvasGroup& group, float end, float duration) {
  CanvasGroup* g = &group;
  return To<float>([g] { return g->Alpha(); }, [g](const float& v) { g->SetAlpha(v); }, end, duration, g);
}

Tween GraphicColor(Graphic& graphic, const Color& end, float duration) {
  Graphic* g = &graphic;
  return To<Color>([g] { return g->GetColor(); }, [g](const Color& c) { g->SetColor(c); }, end, duration, g);
}

Tween FillAmount(Image& image, float end, float duration) {
  Image* i = &image;
  return To<float>([i] { return i->FillAmount(); }, [i](const float& v) { i->SetFillAmount(v); }, end, duration, i);
}

}  // namespace Engine::Tweens
