/*
 * Answers load and show requests for house creatives through events, as a mediation SDK would.
 * Load waits out the latency and FinishLoad picks a creative into the format's slot; Show hands it
 * to the presenter, whose handlers come back as Shown, Clicked, Closed or ShowFailed. The slots
 * point into the manifest's creative list, which must not change while the network lives. Delayed
 * calls and presenter handlers check a shared alive flag before they touch the network.
 */
#include "publisher/house/HouseAdNetwork.h"

#include <cmath>

#include "engine/core/TypeText.h"
#include "engine/math/Random.h"
#include "framework/core/Core.h"
#include "framework/core/logging/Log.h"
#include "publisher/devid/DEVID.h"

namespace Tarnwick::HyperCasual::House {
namespace {

// The packaged setting when it reads as a number within [min, max]; else the default.
double Setting(const char* key, double fallback, double min, double max) {
  const std::string text = DEVID::GetLocalParameter(key);
  if (text.empty()) return fallback;
  double value = 0;
  // Both limits are included: a fill rate of 1 is taken, while 1.5 gives a warning and the
  // default.
  if (Engine::TypeText::Parse(text, value) && std::isfinite(value) && value >= min && value <= max) return value;
  Halvorn::Log::WarningFormat("House ads: the setting {0} '{1}' is not a number from {2} to {3}; {4} is used", key,
                              text, min, max, fallback);
  return fallback;
}

// A null creative leaves the name empty and the revenue 0, as failures need.
HouseAdReport Report(HouseAdFormat format, const std::string& placement, const HouseCreative* creative) {
  HouseAdReport report;
  report.format = format;
  report.placement = placement;
  if (creative) {
    report.creative = creative->name;
    report.revenue = creative->revenue;
  }
  return report;
}

}  // namespace

HouseAdSettings HouseAdSettings::FromPublisherConfiguration() {
  HouseAdSettings settings;
  settings.loadLatencySeconds = Setting(LoadLatencySetting, settings.loadLatencySeconds, 0, 3600);
  settings.fillRate = Setting(FillRateSetting, settings.fillRate, 0, 1);
  return settings;
}

HouseAdNetwork::HouseAdNetwork(HouseAdManifest manifest, HouseAdSettings settings,
                               std::shared_ptr<IHouseAdPresenter> presenter, HostSource hostSource)
    : manifest_(std::move(manifest)),
      settings_(settings),
      presenter_(std::move(presenter)),
      hostSource_(hostSource ? std::move(hostSource) : [] { return Core::SceneBehaviourHost(); }) {}

// Clearing the flag stops even a callback that still manages to lock the pointer while the members
// are being destroyed.
HouseAdNetwork::~HouseAdNetwork() { *alive_ = false; }

void HouseAdNetwork::Later(float seconds, std::function<void()> call) {
  const std::shared_ptr<Host> host = hostSource_();
  if (!host) {
    Halvorn::Log::Error("House ads: there is no scene host to answer on; the answer is lost");
    return;
  }
  host->InvokeAfterRealtime(
      [alive = std::weak_ptr<bool>(alive_), call = std::move(call)] {
        if (const auto a = alive.lock(); a && *a) call();
      },
      seconds);
}

void HouseAdNetwork::Load(HouseAdFormat format) {
  Slot& slot = slots_[format];
  if (slot.loading || slot.loaded) return;
  // Set before the wait, so further Load calls during the latency schedule nothing.
  slot.loading = true;
  Later(static_cast<float>(settings_.loadLatencySeconds), [this, format] { FinishLoad(format); });
}

void HouseAdNetwork::FinishLoad(HouseAdFormat format) {
  Slot& slot = slots_[format];
  // Cleared before any event is raised, so a LoadFailed handler may call Load again at once.
  slot.loading = false;
  std::vector<const HouseCreative*> candidates;
  for (const HouseCreative& creative : manifest_.creatives)
    if (creative.format == format) candidates.push_back(&creative);
  // A rate of 1 or more fills without drawing a random number.
  const bool fills = settings_.fillRate >= 1 || Engine::Random::Value() < settings_.fillRate;
  if (candidates.empty() || !fills) {
    HouseAdReport report = Report(format, {}, nullptr);
    report.error = "no fill";
    LoadFailed.Raise(report);
    return;
  }
  // The counter moves only on a fill and wraps by the remainder: two creatives are served as 0, 1,
  // 0, 1. The empty list has returned above, so the divisor is not 0.
  slot.loaded = candidates[slot.nextCreative++ % candidates.size()];
  Loaded.Raise(Report(format, {}, slot.loaded));
}

bool HouseAdNetwork::IsLoaded(HouseAdFormat format) const {
  const auto it = slots_.find(format);
  return it != slots_.end() && it->second.loaded;
}

bool HouseAdNetwork::IsLoading(HouseAdFormat format) const {
  const auto it = slots_.find(format);
  return it != slots_.end() && it->second.loading;
}

bool HouseAdNetwork::IsCapped(const std::string& placement) const {
  const auto cap = manifest_.placementCaps.find(placement);
  if (cap == manifest_.placementCaps.end()) return false;
  const auto shown = impressions_.find(placement);
  return shown != impressions_.end() && shown->second >= cap->second;
}

void HouseAdNetwork::Fail(HouseAdFormat format, const std::string& placement, std::string error) {
  HouseAdReport report = Report(format, placement, nullptr);
  report.error = std::move(error);
  // Show can fail at once, but the report waits for a later frame so that callers are not answered
  // inside their own call.
  Later(0, [this, report = std::move(report)] { ShowFailed.Raise(report); });
}

void HouseAdNetwork::Show(HouseAdFormat format, const std::string& placement) {
  const bool fullScreen = format != HouseAdFormat::Banner;
  if (fullScreen && fullScreenOnShow_) return;
  Slot& slot = slots_[format];
  if (!presenter_) return Fail(format, placement, "there is nothing to present it with");
  if (!slot.loaded) return Fail(format, placement, "no " + std::string(FormatName(format)) + " is loaded");
  if (IsCapped(placement)) return Fail(format, placement, "placement '" + placement + "' has reached its cap");
  const HouseCreative& creative = *slot.loaded;
  if (fullScreen) {
    // Emptying the slot uses the creative up and lets the next Load start while this one is on
    // show. `creative` stays valid because it refers to the manifest, not to the slot.
    slot.loaded = nullptr;
    // Set at the request rather than at shown, so a second full-screen request in between is
    // ignored too.
    fullScreenOnShow_ = true;
  }
  const HouseAdReport report = Report(format, placement, &creative);
  const std::weak_ptr<bool> alive = alive_;
  // Wraps a handler of any signature so that it does nothing once the network is gone; the
  // presenter may keep its handlers longer than that.
  const auto guarded = [alive](auto action) {
    return [alive, action](auto... args) {
      if (const auto a = alive.lock(); a && *a) action(args...);
    };
  };
  HouseAdHandlers handlers{
      .shown = guarded([this, report] {
        // Counted when the creative is really on show, so a show that fails uses up none of the
        // placement's cap.
        ++impressions_[report.placement];
        Shown.Raise(report);
      }),
      .failed = guarded([this, report, fullScreen](const std::string& error) {
        // A failed banner must not release the flag, because a full-screen creative may be up at
        // the same time.
        if (fullScreen) fullScreenOnShow_ = false;
        HouseAdReport failed = report;
        failed.error = error;
        ShowFailed.Raise(failed);
      }),
      .clicked = guarded([this, report] { Clicked.Raise(report); }),
      .closed = guarded([this, report](bool rewarded) {
        // Released before Closed is raised, so its handler can show the next full-screen creative.
        fullScreenOnShow_ = false;
        HouseAdReport closed = report;
        // An interstitial never reports a reward, whatever the presenter passes.
        closed.rewarded = rewarded && report.format == HouseAdFormat::Rewarded;
        Closed.Raise(closed);
      }),
  };
  if (fullScreen)
    presenter_->ShowFullScreen(creative, format == HouseAdFormat::Rewarded, std::move(handlers));
  else
    presenter_->ShowBanner(creative, std::move(handlers));
}

void HouseAdNetwork::HideBanner() {
  if (presenter_) presenter_->HideBanner();
}

}  // namespace Tarnwick::HyperCasual::House
