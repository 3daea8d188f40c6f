/*
 * Gathers the sizes an element offers to layout and decides which children take part.
 * CalculateInput has to run for an axis before SizesOf reads it, since text and group sizes come
 * from that step.
 */
#include "engine/ui/LayoutUtility.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace Engine::LayoutUtility {

namespace {

// Zero counts as a set value and can lower a size to nothing; only negative values leave it alone.
void Override(float& value, float set) {
  if (set >= 0) value = set;
}

}  // namespace

// Takes the largest offer among the enabled components, then applies the LayoutElement. A group
// preferring 100 and a text preferring 150 give 150; a LayoutElement value of 80 makes that 80,
// and a minimum of 90 raises it to 90.
LayoutSizes SizesOf(RectTransform& rect, int axis) {
  LayoutSizes sizes;
  GameObject& object = rect.GetGameObject();
  const LayoutElement* element = nullptr;
  for (std::size_t i = 0; i < object.ComponentCount(); ++i) {
    Component& c = object.ComponentAt(i);
    if (!c.IsActiveAndEnabled()) continue;
    if (auto* group = dynamic_cast<LayoutGroup*>(&c)) {
      const LayoutSizes& g = group->Totals(axis);
      sizes.min = std::max(sizes.min, g.min);
      sizes.preferred = std::max(sizes.preferred, g.preferred);
      sizes.flexible = std::max(sizes.flexible, g.flexible);
    } else if (auto* text = dynamic_cast<Text*>(&c)) {
      sizes.preferred = std::max(sizes.preferred, axis == 0 ? text->PreferredWidth() : text->PreferredHeight());
    } else if (auto* image = dynamic_cast<Image*>(&c)) {
      if (const auto& sprite = image->Sprite())
        sizes.preferred = std::max(sizes.preferred, axis == 0 ? sprite->Rect().width : sprite->Rect().height);
    } else if (auto* e = dynamic_cast<LayoutElement*>(&c)) {
      // Kept for after the loop, so the override wins wherever the component sits in the order. Of
      // several enabled ones, the last counts.
      element = e;
    }
  }
  if (element) {
    Override(sizes.min, axis == 0 ? element->MinWidth() : element->MinHeight());
    Override(sizes.preferred, axis == 0 ? element->PreferredWidth() : element->PreferredHeight());
    Override(sizes.flexible, axis == 0 ? element->FlexibleWidth() : element->FlexibleHeight());
  }
  // Must follow the overrides, which can put the preferred size below the minimum.
  sizes.preferred = std::max(sizes.min, sizes.preferred);
  return sizes;
}

void CalculateInput(RectTransform& rect, int axis) {
  GameObject& object = rect.GetGameObject();
  for (std::size_t i = 0; i < object.ComponentCount(); ++i)
    if (auto* text = dynamic_cast<Text*>(&object.ComponentAt(i)); text && text->IsActiveAndEnabled()) {
      if (axis == 0)
        text->CalculateLayoutInputHorizontal();
      else
        text->CalculateLayoutInputVertical();
    }
}

bool Ignored(const RectTransform& rect) {
  const GameObject& object = rect.GetGameObject();
  // An object waiting to be destroyed can still be among its parent's children, so it is left out
  // here and takes up no space.
  if (!object.ActiveInHierarchy() || object.IsDestroyRequested()) return true;
  const auto* element = object.GetComponent<LayoutElement>();
  return element && element->IsActiveAndEnabled() && element->IgnoreLayout();
}

std::vector<RectTransform*> LaidOutChildren(const RectTransform& parent) {
  std::vector<RectTransform*> children;
  // The child count is an upper limit, as ignored children and those without a RectTransform are
  // dropped.
  children.reserve(static_cast<std::size_t>(parent.ChildCount()));
  for (int i = 0; i < parent.ChildCount(); ++i)
    if (auto* child = dynamic_cast<RectTransform*>(parent.GetChild(i)); child && !Ignored(*child))
      children.push_back(child);
  return children;
}

}  // namespace Engine::LayoutUtility
