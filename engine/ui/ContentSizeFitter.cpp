/*
 * Resizes the element on one axis per call from its measured layout sizes, unless a parent layout
 * group already controls that axis.
 */
#include "engine/ui/ContentSizeFitter.h"

#include "engine/core/Diagnostics.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/LayoutUtility.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

void ContentSizeFitter::SetLayout(int axis) {
  RectTransform* rect = GetRectTransform();
  if (!rect || fit_[axis] == FitMode::Unconstrained) return;
  if (Transform* parent = rect->Parent()) {
    const auto* group = parent->GetGameObject().GetComponent<LayoutGroup>();
    // Both would write the same size, so the fitter gives way. A disabled group, or a child the
    // layout ignores, leaves it in charge.
    if (group && group->IsActiveAndEnabled() && group->ControlsChildSize(axis) && !LayoutUtility::Ignored(*rect)) {
      if (!warned_)
        Diagnostics::Warning("ContentSizeFitter on '" + GetGameObject().Name() +
                             "': its parent's layout group sizes it too; the group's size is kept");
      // One flag serves both axes, so a conflict on each still logs a single warning.
      warned_ = true;
      return;
    }
  }
  const LayoutSizes sizes = LayoutUtility::SizesOf(*rect, axis);
  rect->SetSizeWithCurrentAnchors(axis == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical,
                                  fit_[axis] == FitMode::MinSize ? sizes.min : sizes.preferred);
}

}  // namespace Engine
