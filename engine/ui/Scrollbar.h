#pragma once
// A bar with a handle: the value (0..1) says where the handle sits along the bar, the size
// (0..1) how much of it the handle covers; the handle's anchors follow both. Setting the value
// raises ValueChanged, which a scroll view listens to.

#include "engine/core/Event.h"
#include "engine/scene/Handle.h"
#include "engine/ui/UIBehaviour.h"

namespace Engine {

class Scrollbar : public UIBehaviour {
 public:
  enum class Direction { LeftToRight = 0, BottomToTop = 2 };

  Scrollbar() = default;
  Scrollbar(const Scrollbar& other)
      : UIBehaviour(other),
        handle_(other.handle_),
        direction_(other.direction_),
        value_(other.value_),
        size_(other.size_) {}

  RectTransform* HandleRect() const { return handle_.Get(); }
  void SetHandleRect(RectTransform* handle);
  Scrollbar::Direction GetDirection() const { return direction_; }
  void SetDirection(Scrollbar::Direction direction);
  // Clamped to 0..1; a value that is not a number is refused.
  float Value() const { return value_; }
  void SetValue(float value);
  void SetValueWithoutNotify(float value);
  float Size() const { return size_; }
  void SetSize(float size);

  Event<Scrollbar, float> ValueChanged;

 private:
  void UpdateHandle();

  Handle<RectTransform> handle_;
  Scrollbar::Direction direction_ = Scrollbar::Direction::LeftToRight;
  float value_ = 0;
  float size_ = 0.2f;
};

}  // namespace Engine
