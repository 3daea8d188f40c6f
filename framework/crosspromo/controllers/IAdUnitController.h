#pragma once
// The controller of one ad format: one queue per placement, fed by the waterfall source and asked
// for ads. SetWaterfallsData may be called from any thread; it takes effect on the main thread
// (at once when called there), where every queue change happens. The other operations are
// meant for the main thread and for impression flows.

#include <memory>
#include <string>
#include <vector>

#include "framework/crosspromo/waterfall/WaterfallEntry.h"

namespace Halvorn::CrossPromo {

class IAd;

class IAdUnitController {
 public:
  virtual ~IAdUnitController() = default;
  // False until the first waterfall data has been set.
  virtual bool IsAvailable() const = 0;
  virtual void Initialize() = 0;
  virtual void Deinitialize() = 0;
  // A new ad for the placement's next ready entry, or null.
  virtual std::shared_ptr<IAd> GetAdForPlacement(const std::string& placement) = 0;
  // Replaces every queue of the format with the entries, then prefetches their creatives.
  virtual void SetWaterfallsData(std::vector<WaterfallEntry> entries) = 0;
  // Whether GetAdForPlacement would hand out an ad now.
  virtual bool IsAdAvailableForPlacement(const std::string& placement) = 0;
  // Moves the placement's queue on by one (at an impression) and prefetches.
  virtual void AdvanceQueue(const std::string& placement) = 0;
};

}  // namespace Halvorn::CrossPromo
