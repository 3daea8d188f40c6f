#pragma once
// Sizes an element offers the layout group that places it, in canvas units. A negative value
// leaves that size to what the element's own graphic or group reports; ignoreLayout takes the
// element out of its parent's group altogether (the group neither places nor counts it).

#include <cstdint>

#include "engine/ui/UIBehaviour.h"

namespace Engine {

class LayoutElement : public UIBehaviour {
 public:
  LayoutElement() = default;
  LayoutElement(const LayoutElement&) = default;

  bool IgnoreLayout() const { return ignoreLayout_; }
  void SetIgnoreLayout(bool ignore) {
    ignoreLayout_ = ignore;
    ++version_;
  }
  float MinWidth() const { return minWidth_; }
  void SetMinWidth(float v) {
    minWidth_ = v;
    ++version_;
  }
  float MinHeight() const { return minHeight_; }
  void SetMinHeight(float v) {
    minHeight_ = v;
    ++version_;
  }
  float PreferredWidth() const { return preferredWidth_; }
  void SetPreferredWidth(float v) {
    preferredWidth_ = v;
    ++version_;
  }
  float PreferredHeight() const { return preferredHeight_; }
  void SetPreferredHeight(float v) {
    preferredHeight_ = v;
    ++version_;
  }
  float FlexibleWidth() const { return flexibleWidth_; }
  void SetFlexibleWidth(float v) {
    flexibleWidth_ = v;
    ++version_;
  }
  float FlexibleHeight() const { return flexibleHeight_; }
  void SetFlexibleHeight(float v) {
    flexibleHeight_ = v;
    ++version_;
  }

  // Moves on with every change, so the group over the element sees it.
  std::uint64_t Version() const { return version_; }

 private:
  bool ignoreLayout_ = false;
  float minWidth_ = -1, minHeight_ = -1;
  float preferredWidth_ = -1, preferredHeight_ = -1;
  float flexibleWidth_ = -1, flexibleHeight_ = -1;
  std::uint64_t version_ = 0;
};

}  // namespace Engine
