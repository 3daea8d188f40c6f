#pragma once
// Easing: maps a tween's progress (0..1 of its time) to the share of the way from its start value
// to its end value. Every ease gives 0 at 0 and 1 at 1, except Flash with an even count (ends back
// at 0) and a curve, which gives what its keys say.

#include <memory>

namespace Engine {

class AnimationCurve;

enum class Ease {
  Unset,  // the default ease: OutQuad
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InBack,
  OutBack,
  InOutBack,
  InElastic,
  OutElastic,
  InOutElastic,
  InBounce,
  OutBounce,
  InOutBounce,
  // Linear legs out and back: the count of legs is the ease's amplitude (1 when unset).
  Flash,
};

// An ease with its shape settings. `amplitude` is the overshoot of the Back eases (1.70158 when
// unset), the amplitude of the Elastic eases (at least 1) and the leg count of Flash; `period` is
// the Elastic period (0.3, or 0.45 for InOutElastic, when unset). With a curve, the curve's value
// at the progress is the ease.
struct EaseSpec {
  Ease ease = Ease::Unset;
  float amplitude = 0;  // 0: the ease's own default
  float period = 0;     // 0: the ease's own default
  std::shared_ptr<const AnimationCurve> curve;
};

// `t` is clamped to 0..1 first.
float Evaluate(Ease ease, float t, float amplitude = 0, float period = 0);
float Evaluate(const EaseSpec& spec, float t);

}  // namespace Engine
