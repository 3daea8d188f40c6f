#pragma once
// Keeps out the ads of apps installed on the device, asking the device on every call. An ad is let
// through when the device cannot answer, and when its package identifier is not one a device
// could have installed (the identifier comes from outside and is only ever compared).

#include <string_view>

#include "framework/crosspromo/filters/IAdFilter.h"

namespace Halvorn::CrossPromo {

class LocalAdFilter final : public IAdFilter {
 public:
  void Initialize() override {}
  void Deinitialize() override {}
  bool CanShowAd(const AdFilterArgs& args) override;
};

// Letters, digits, '_' and '-' in segments joined by single dots, not empty, at most 255 bytes.
bool IsPackageIdentifier(std::string_view text);

}  // namespace Halvorn::CrossPromo
