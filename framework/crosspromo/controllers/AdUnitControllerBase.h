#pragma once
// The base of the four format controllers: one AdQueue per placement, replaced as a whole by each
// waterfall, and the questions and moves every format shares. An ad of the format is ready when
// its content creative is on the device and, for formats that RequireHostContent, its host
// creative too; availability asks the same as GetAdForPlacement.
//
// Waterfall data is applied on the main thread, and dropped when the service has stopped by then.
// The placement map is swapped under a lock, so impression flows on other threads may advance
// queues meanwhile. Made by the service, which it must not outlive.

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "framework/crosspromo/ads/AdUnit.h"
#include "framework/crosspromo/controllers/IAdUnitController.h"
#include "framework/crosspromo/queue/AdQueue.h"

namespace Halvorn::CrossPromo {

class CrossPromoService;

class AdUnitControllerBase : public IAdUnitController, public std::enable_shared_from_this<AdUnitControllerBase> {
 public:
  explicit AdUnitControllerBase(CrossPromoService& service) : service_(service) {}

  bool IsAvailable() const override;
  bool IsAdAvailableForPlacement(const std::string& placement) override;
  // An empty placement is an argument error (Exceptions::Throw); an unknown one does nothing.
  void AdvanceQueue(const std::string& placement) override;
  void Initialize() override {}
  void Deinitialize() override {}
  virtual AdUnit SupportedAdUnit() const = 0;
  // Whether the format's ads need their host creative (the web-view formats do).
  virtual bool RequireHostContent() const = 0;
  std::shared_ptr<IAd> GetAdForPlacement(const std::string& /*placement*/) override { return nullptr; }
  void SetWaterfallsData(std::vector<WaterfallEntry> entries) override;

  // The placement's queue; null when the last waterfall had none for it.
  std::shared_ptr<AdQueue> GetQueue(const std::string& placement) const;

 protected:
  // The placement's next ready entry by the format's readiness, or null (also before the first
  // waterfall).
  std::shared_ptr<AdData> GetNextReadyElement(const std::string& placement);
  CrossPromoService& Service() const { return service_; }

 private:
  void ApplyWaterfallsData(const std::vector<WaterfallEntry>& entries);

  CrossPromoService& service_;
  mutable std::mutex queuesLock_;
  std::map<std::string, std::shared_ptr<AdQueue>> placementQueues_;
  bool isAvailable_ = false;
};

}  // namespace Halvorn::CrossPromo
