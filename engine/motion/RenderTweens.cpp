/*
 * Builds tweens of a material's colour and of the global fog distances by handing To a getter and
 * a setter for each.
 */
#include "engine/motion/RenderTweens.h"

#include "engine/core/Diagnostics.h"
#include "engine/motion/Tweens.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"

namespace Engine::Tweens {

Tween MaterialColor(const std::shared_ptr<Material>& material, const Color& end, float duration) {
  if (!material) {
    Diagnostics::Error("Tween of a material's colour: there is no material; not started");
    return {};
  }
  // Both callbacks hold only a weak reference, so a tween does not keep its material alive; a
  // strong capture would defeat the link set at the end.
  std::weak_ptr<Material> weak = material;
  return To<Color>(
             [weak] {
               const auto m = weak.lock();
               // Once the material is gone this reads a default colour, and the setter does
               // nothing.
               return m ? m->GetColor() : Color();
             },
             [weak](const Color& c) {
               if (const auto m = weak.lock()) m->SetColor(c);
             },
             end, duration)
      .SetLink(std::weak_ptr<const void>(material));
}

Tween FogStartDistance(float end, float duration) {
  return To<float>([] { return RenderSettings::FogStartDistance(); },
                   [](const float& v) { RenderSettings::SetFogStartDistance(v); }, end, duration);
}

Tween FogEndDistance(float end, float duration) {
  return To<float>([] { return RenderSettings::FogEndDistance(); },
                   [](const float& v) { RenderSettings::SetFogEndDistance(v); }, end, duration);
}

}  // namespace Engine::Tweens
