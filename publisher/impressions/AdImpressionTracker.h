#pragma once
// Reports every paid ad impression to the publisher's impression service and keeps the
// installation's lifetime ad revenue. Each ads provider makes one, on an object of its name under
// its own object, and hands it every impression its SDK reports.
//
// Records queue in the preference store ("MP_IMP_LIST", a JSON array, written and flushed at each
// change, deleted when empty) and are sent one at a time, oldest first, as a JSON POST to
// <base>send-data/v1 (MoPub) or <base>send-data/ironsource/v1 (every other mediation); the base is
// the packaged "ImpressionServiceUrl", and while it is empty records are kept and nothing is sent.
// A record leaves the queue once the service has answered it: a 200 (its body logged) or a
// refusal of the record itself (400, 413, 422, logged as an error). Anything else keeps it, and
// the same record is tried again after 1, 8, 27, ... seconds of game time, at most 600. The queue
// holds at most 1,000 records; the oldest beyond are dropped with an error. A stored queue that
// does not read is kept aside ("MP_IMP_LIST_unreadable") and the queue starts empty.
//
// The lifetime revenue ("HC_LIFETIME_REVENUE", invariant notation) grows by each impression's
// revenue (a missing, negative or non-finite one adds nothing), is handed to the conversion
// reporter when one exists, and sends the one-time events "ad_revenue_over_0_1" ... "ad_revenue_over_2"
// as it passes the floors. Main thread.

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"
#include "framework/core/json/PropertyTree.h"
#include "publisher/impressions/ImpressionData.h"

namespace Tarnwick::HyperCasual {

class AdImpressionTracker final : public Engine::Component {
 public:
  static constexpr const char* ObjectName = "AdImpressionTracker";
  static constexpr const char* QueueKey = "MP_IMP_LIST";
  static constexpr const char* UnreadableQueueKey = "MP_IMP_LIST_unreadable";
  static constexpr const char* LifetimeRevenueKey = "HC_LIFETIME_REVENUE";
  static constexpr const char* ServiceUrlSetting = "ImpressionServiceUrl";
  static constexpr const char* ServerVersion = "v1";
  static constexpr const char* MoPubMediation = "MoPub";
  static constexpr std::size_t MaxQueuedRecords = 1000;
  static constexpr float MaxRetrySeconds = 600;
  static constexpr std::array<double, 7> RevenueFloors = {0.1, 0.2, 0.3, 0.4, 0.5, 1.0, 2.0};

  // A tracker on a new object of its name under `parent`, initialized.
  static AdImpressionTracker& CreateUnder(Engine::GameObject& parent);

  // Reads the lifetime revenue and the stored queue, then starts sending unless it is.
  void Initialize();
  // Queues the impression with the tracker's own fields (mediation, app and attribution
  // identifiers, server version, the time) and starts sending unless it is.
  void TrackImpression(const ImpressionData& impressionDict, const std::string& adMediation,
                       std::optional<double> revenue);
  // One more failed send: the wait before the next, the failure count cubed, at most 600 s.
  float TimeForNextRetry();

  double LifetimeRevenue() const { return lifetimeRevenue_; }
  std::size_t QueuedCount() const { return impressionList_.size(); }
  bool IsSending() const { return impressionSending_; }

  static void RegisterTypes();

 private:
  using Record = Halvorn::PropertyTreePtr;

  void AddRevenue(std::optional<double> revenue);
  void LoadQueue();
  void StoreQueue();
  void StartSending();
  Engine::Routine SendImpressions();
  // Whether the answer settles the record (it leaves the queue).
  bool HandleAnswer(int code, bool success, const std::optional<std::string>& body,
                    const std::optional<std::string>& message);
  void Drop(const Record& record);

  std::vector<Record> impressionList_;
  float failCount_ = 0;
  bool impressionSending_ = false;
  std::size_t actualFloor_ = 0;
  double lifetimeRevenue_ = 0;
  bool warnedNoService_ = false;
};

}  // namespace Tarnwick::HyperCasual
