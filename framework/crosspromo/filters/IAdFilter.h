#pragma once
// Keeps entries out of the ad queues, such as apps already installed on the device.

#include "framework/crosspromo/filters/AdFilterArgs.h"

namespace Halvorn::CrossPromo {

class IAdFilter {
 public:
  virtual ~IAdFilter() = default;
  virtual void Initialize() = 0;
  virtual void Deinitialize() = 0;
  // False keeps the entry out.
  virtual bool CanShowAd(const AdFilterArgs& args) = 0;
};

}  // namespace Halvorn::CrossPromo
