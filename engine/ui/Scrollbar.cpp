/*
 * Turns a value and a size into the anchors of a handle rectangle; each accepted change is stored
 * and then applied by UpdateHandle.
 */
#include "engine/ui/Scrollbar.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/RectTransform.h"

namespace Engine {

namespace {

float Clamp01(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }

}  // namespace

void Scrollbar::SetHandleRect(RectTransform* handle) {
  handle_ = handle;
  UpdateHandle();
}

void Scrollbar::SetDirection(Scrollbar::Direction direction) {
  direction_ = direction;
  UpdateHandle();
}

void Scrollbar::SetValue(float value) {
  if (!std::isfinite(value)) return;
  const float before = value_;
  SetValueWithoutNotify(value);
  // Compared after clamping, so setting 3 on a bar already at 1 raises nothing.
  if (value_ != before) ValueChanged.Raise(value_);
}

void Scrollbar::SetValueWithoutNotify(float value) {
  if (!std::isfinite(value)) return;
  value_ = Clamp01(value);
  UpdateHandle();
}

void Scrollbar::SetSize(float size) {
  if (!std::isfinite(size)) return;
  size_ = Clamp01(size);
  UpdateHandle();
}

void Scrollbar::UpdateHandle() {
  RectTransform* handle = handle_.Get();
  if (!handle) return;
  // Keeps the handle inside the bar: value 0.5 with size 0.2 spans 0.4 to 0.6, value 1 spans 0.8
  // to 1.
  const float start = value_ * (1 - size_);
  Vector2 anchorMin = handle->AnchorMin(), anchorMax = handle->AnchorMax();
  if (direction_ == Scrollbar::Direction::LeftToRight) {
    anchorMin.x = start;
    anchorMax.x = start + size_;
  } else {
    anchorMin.y = start;
    anchorMax.y = start + size_;
  }
  handle->SetAnchorMin(anchorMin);
  handle->SetAnchorMax(anchorMax);
}

}  // namespace Engine
