#pragma once
// A component that sizes or places rectangles in the LayoutGroups slot: layout groups place their
// children, content size fitters size their own element. A pass runs along the horizontal axis
// and then the vertical one (0 and 1): first every controller's input, children before parents,
// then every controller's layout, parents before children.

#include <cstdint>

#include "engine/ui/UIBehaviour.h"

namespace Engine {

class LayoutController : public UIBehaviour {
 public:
  virtual void CalculateLayoutInput(int /*axis*/) {}
  virtual void SetLayout(int axis) = 0;
  // Lays out this element's layout tree now instead of in the next LayoutGroups slot.
  void ForceUpdate();

  // Moves on with every setting changed, so the next pass sees the change.
  std::uint64_t SettingsVersion() const { return settingsVersion_; }
  // What the layout depended on when it was last made (kept by the layout system).
  std::uint64_t LaidOutSignature() const { return laidOut_; }
  void SetLaidOutSignature(std::uint64_t signature) { laidOut_ = signature; }

 protected:
  LayoutController() = default;
  LayoutController(const LayoutController& other) : UIBehaviour(other) {}
  template <typename T>
  void Change(T& field, const T& value) {
    if (field == value) return;
    field = value;
    ++settingsVersion_;
  }

 private:
  std::uint64_t settingsVersion_ = 1;
  std::uint64_t laidOut_ = 0;
};

}  // namespace Engine
