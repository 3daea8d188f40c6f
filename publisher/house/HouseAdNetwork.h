#pragma once
// The desktop's ad network: serves the house creatives of the manifest as a mediation SDK serves
// its ads, so the desktop forms of the ads providers have something real to load and show. Per
// format one creative is loaded at a time (a load answers after the load latency, in real time,
// and fills at the fill rate; a format without creatives never fills), full-screen creatives are
// used once, the loaded banner stays for further shows, and the creatives of a format take turns.
// A placement with a cap in the manifest shows at most that many impressions in one run. Every
// answer comes on the main thread in a later frame, never inside a call. Main thread.

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/core/Event.h"
#include "framework/core/services/ISceneBehaviourHostService.h"
#include "publisher/house/HouseAdPresenter.h"

namespace Tarnwick::HyperCasual::House {

struct HouseAdSettings {
  static constexpr const char* LoadLatencySetting = "Desktop_HouseAdLoadLatency";
  static constexpr const char* FillRateSetting = "Desktop_HouseAdFillRate";

  double loadLatencySeconds = 0.5;
  // 0 to 1: the share of loads that fill.
  double fillRate = 1;

  // From the packaged publisher configuration; a missing or unreadable value keeps its default
  // (an unreadable one with a warning).
  static HouseAdSettings FromPublisherConfiguration();
};

// What one report is about.
struct HouseAdReport {
  HouseAdFormat format = HouseAdFormat::Interstitial;
  std::string placement;
  std::string creative;
  double revenue = 0;     // Shown: the impression's revenue
  bool rewarded = false;  // Closed
  std::string error;      // LoadFailed, ShowFailed
};

class HouseAdNetwork {
 public:
  using Host = Halvorn::Hostix::ISceneBehaviourHostService;
  using HostSource = std::function<std::shared_ptr<Host>()>;

  // The host defaults to the framework's scene host, asked for on every wait.
  HouseAdNetwork(HouseAdManifest manifest, HouseAdSettings settings, std::shared_ptr<IHouseAdPresenter> presenter,
                 HostSource hostSource = nullptr);
  ~HouseAdNetwork();
  HouseAdNetwork(const HouseAdNetwork&) = delete;
  HouseAdNetwork& operator=(const HouseAdNetwork&) = delete;

  Engine::Event<HouseAdNetwork, HouseAdReport> Loaded;
  // "no fill", or why not.
  Engine::Event<HouseAdNetwork, HouseAdReport> LoadFailed;
  // An impression: the creative is on show.
  Engine::Event<HouseAdNetwork, HouseAdReport> Shown;
  Engine::Event<HouseAdNetwork, HouseAdReport> Clicked;
  Engine::Event<HouseAdNetwork, HouseAdReport> Closed;
  Engine::Event<HouseAdNetwork, HouseAdReport> ShowFailed;

  // Nothing when one is loaded or on its way.
  void Load(HouseAdFormat format);
  bool IsLoaded(HouseAdFormat format) const;
  bool IsLoading(HouseAdFormat format) const;
  // The placement has shown as many impressions as its cap allows.
  bool IsCapped(const std::string& placement) const;
  // Shows the loaded creative; one that is not loaded, or a capped placement, fails a frame later.
  // A full-screen request while a full-screen creative is up is ignored.
  void Show(HouseAdFormat format, const std::string& placement);
  void HideBanner();
  bool FullScreenOnShow() const { return fullScreenOnShow_; }

  const HouseAdManifest& Manifest() const { return manifest_; }

  // Runs `call` on the main thread after `seconds` of real time (0: in a later frame), unless the
  // network has died by then.
  void Later(float seconds, std::function<void()> call);

 private:
  struct Slot {
    bool loading = false;
    const HouseCreative* loaded = nullptr;
    std::size_t nextCreative = 0;
  };
  void FinishLoad(HouseAdFormat format);
  void Fail(HouseAdFormat format, const std::string& placement, std::string error);

  HouseAdManifest manifest_;
  HouseAdSettings settings_;
  std::shared_ptr<IHouseAdPresenter> presenter_;
  HostSource hostSource_;
  std::map<HouseAdFormat, Slot> slots_;
  std::map<std::string, int, std::less<>> impressions_;
  bool fullScreenOnShow_ = false;
  // Cleared when the network dies, so late answers go nowhere.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace Tarnwick::HyperCasual::House
