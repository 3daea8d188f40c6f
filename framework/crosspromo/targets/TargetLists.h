#pragma once
// The service's impression and click targets: every registered implementation of each interface,
// created without arguments, initialized at once and ordered by Priority, highest first (equal
// priorities in registration order). Main thread.
//
// An impression or a click is offered to the targets of its list in order until one handles it;
// a target that fails, or whose task fails, is logged and the next one asked. An offer works on
// the list of the moment it starts, so stopping the targets meanwhile does not cut it short. Its
// task never fails; whoever starts one that must run to its end keeps the task.

#include <memory>
#include <vector>

#include "framework/core/threads/Task.h"
#include "framework/crosspromo/targets/ITargets.h"

namespace Halvorn::CrossPromo {

class TargetLists {
 public:
  // Discovers, creates, initializes and sorts the impression targets, then the click targets.
  void Initialize();
  // Deinitializes every impression target in list order and empties the list, then the same for
  // the click targets.
  void Deinitialize();

  const std::vector<std::shared_ptr<IImpressionTarget>>& ImpressionTargets() const { return impressionTargets_; }
  const std::vector<std::shared_ptr<IClickTarget>>& ClickTargets() const { return clickTargets_; }

  // Logs a warning when no target handled it.
  Task<> OfferImpression(AdUnit adUnit, DisplayedAdInfo info) const;
  // Logs a warning when no target handled it, an error for a failure outside the targets.
  Task<> OfferClick(AdUnit adUnit, DisplayedAdInfo info) const;

 private:
  std::vector<std::shared_ptr<IImpressionTarget>> impressionTargets_;
  std::vector<std::shared_ptr<IClickTarget>> clickTargets_;
};

}  // namespace Halvorn::CrossPromo
