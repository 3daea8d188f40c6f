/*
 * Builds the two target lists and walks them for each offer. Both kinds share the templates:
 * CreateTargets fills a list, OfferInTurn asks its members one after the other, StopTargets ends
 * it. Initialize replaces the lists without deinitializing what they held, so Deinitialize has to
 * come between two calls of it.
 */
#include "framework/crosspromo/targets/TargetLists.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/core/Diagnostics.h"
#include "engine/core/TypeRegistry.h"
#include "framework/core/logging/Log.h"
#include "framework/core/reflection/ReflectionUtility.h"

namespace Halvorn::CrossPromo {

namespace {

using Utility::ReflectionUtility;

template <class Target>
std::vector<std::shared_ptr<Target>> CreateTargets() {
  std::vector<std::shared_ptr<Target>> targets;
  for (const auto type : ReflectionUtility::GetInheritingTypes(Engine::Types::Of<Target>())) {
    auto target = ReflectionUtility::CreateInstance<Target>(type);
    // A type that yields no instance is left out, so the lists hold no null pointers and the loops
    // need no check.
    if (!target) continue;
    targets.push_back(target);
    target->Initialize();
  }
  // Sorting comes after the loop, so targets are initialized in discovery order, not by priority.
  // Priorities 0, -1000 and 80 end up as 80, 0, -1000.
  std::stable_sort(targets.begin(), targets.end(),
                   [](const auto& a, const auto& b) { return a->Priority() > b->Priority(); });
  return targets;
}

template <class Target>
void StopTargets(std::vector<std::shared_ptr<Target>>& targets) {
  for (const auto& target : targets) target->Deinitialize();
  targets.clear();
}

// True when a target handled the call. (A closure handed to a coroutine by value is copied
// wrongly by GCC 12, so the call is named by a member pointer and its arguments.)
template <class Target>
Task<bool> OfferInTurn(std::vector<std::shared_ptr<Target>> targets,
                       Task<bool> (Target::*execute)(AdUnit, DisplayedAdInfo), AdUnit adUnit, DisplayedAdInfo info,
                       const char* failureFormat) {
  // The list is a by-value parameter: its shared pointers keep the targets alive while a task is
  // pending, even if StopTargets empties the member list.
  for (const auto& target : targets) {
    bool handled = false;
    // Covers both the call and the await, since a target can throw before it returns a task. Each
    // target gets its own copy of info, so one cannot change what the next sees.
    try {
      const Task<bool> offered = ((*target).*execute)(adUnit, info);
      handled = co_await offered;
    } catch (...) {
      // failureFormat is held as a bare pointer across suspensions, so it must outlive the offer;
      // both callers pass string literals.
      Log::WarningFormat(failureFormat, Engine::Diagnostics::CurrentExceptionText());
    }
    if (handled) co_return true;
  }
  co_return false;
}

}  // namespace

void TargetLists::Initialize() {
  impressionTargets_ = CreateTargets<IImpressionTarget>();
  clickTargets_ = CreateTargets<IClickTarget>();
}

void TargetLists::Deinitialize() {
  StopTargets(impressionTargets_);
  StopTargets(clickTargets_);
}

Task<> TargetLists::OfferImpression(AdUnit adUnit, DisplayedAdInfo info) const {
  const bool handled = co_await OfferInTurn(impressionTargets_, &IImpressionTarget::ExecuteImpression, adUnit,
                                            std::move(info), "[cp] Error when processing impression.\n{0}");
  if (!handled) Log::Warning("[cp] Could not find suitable target for impression!");
}

Task<> TargetLists::OfferClick(AdUnit adUnit, DisplayedAdInfo info) const {
  bool handled = false;
  try {
    handled = co_await OfferInTurn(clickTargets_, &IClickTarget::ExecuteClick, adUnit, std::move(info),
                                   "[cp] Error when processing click.\n{0}");
  } catch (...) {
    Log::ErrorFormat("[cp] Unexpected error while processing click.\n {0}.",
                     Engine::Diagnostics::CurrentExceptionText());
    co_return;
  }
  if (!handled) Log::Warning("[cp] Could not find suitable target for invoking click!");
}

}  // namespace Halvorn::CrossPromo
