/*
 * Combines the alpha, interactable and raycast settings of the groups above an object. Each real
 * change raises the shared hierarchy version, and the canvases then read the new values through Of
 * when they gather.
 */
#include "engine/ui/CanvasGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasBatch.h"

namespace Engine {

void CanvasGroup::SetAlpha(float alpha) {
  // NaN would pass through the clamp and never compare equal, so it is refused first.
  if (std::isnan(alpha)) return;
  alpha = std::clamp(alpha, 0.0f, 1.0f);
  if (alpha == alpha_) return;
  alpha_ = alpha;
  Changed();
}

void CanvasGroup::SetInteractable(bool interactable) {
  if (interactable == interactable_) return;
  interactable_ = interactable;
  Changed();
}

void CanvasGroup::SetBlocksRaycasts(bool blocks) {
  if (blocks == blocksRaycasts_) return;
  blocksRaycasts_ = blocks;
  Changed();
}

void CanvasGroup::SetIgnoreParentGroups(bool ignore) {
  if (ignore == ignoreParentGroups_) return;
  ignoreParentGroups_ = ignore;
  Changed();
}

void CanvasGroup::OnEnable() { Changed(); }
void CanvasGroup::OnDisable() { Changed(); }

void CanvasGroup::Changed() { CanvasBatch::HierarchyChanged(); }

// Alphas multiply and the two flags must hold in every group that counts: 0.5 inside 0.8 gives
// 0.4. Without groups the defaults of Combined stand.
CanvasGroup::Combined CanvasGroup::Of(const GameObject& object) {
  Combined combined;
  for (const Transform* t = &object.GetTransform(); t; t = t->Parent()) {
    bool stop = false;
    for (CanvasGroup* group : t->GetGameObject().GetComponents<CanvasGroup>()) {
      // A disabled group adds nothing, and its ignore flag does not stop the walk either.
      if (!group->IsActiveAndEnabled()) continue;
      combined.alpha *= group->alpha_;
      combined.interactable = combined.interactable && group->interactable_;
      combined.blocksRaycasts = combined.blocksRaycasts && group->blocksRaycasts_;
      stop = stop || group->ignoreParentGroups_;
    }
    // Checked after the inner loop, so all enabled groups on the same object still count.
    if (stop) break;
  }
  return combined;
}

bool CanvasGroup::Validate(std::string& problem) const {
  if (!std::isfinite(alpha_) || alpha_ < 0 || alpha_ > 1) {
    problem = "field 'alpha' must be a number from 0 to 1";
    return false;
  }
  return true;
}

}  // namespace Engine
