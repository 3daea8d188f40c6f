#pragma once
// The filter of runs without the installed-app query: every ad may be shown.

#include "framework/crosspromo/filters/IAdFilter.h"

namespace Halvorn::CrossPromo {

class EditorAdFilter final : public IAdFilter {
 public:
  void Initialize() override {}
  void Deinitialize() override {}
  bool CanShowAd(const AdFilterArgs&) override { return true; }
};

}  // namespace Halvorn::CrossPromo
