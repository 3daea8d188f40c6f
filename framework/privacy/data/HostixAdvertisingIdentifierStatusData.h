#pragma once
// The advertising-identifier status as the platform sets it: created, it asks the platform for the
// identifier; tracking enabled gives Granted, disabled Denied. The status is kept in the
// preference store under the type's key, whatever storage the "consent" section names.
//
// An answer may come on any thread; it is handled on the main thread: stored, then announced
// (after a 1 ms delay on the scene host's clock, never from within the platform's handler), then
// the request finishes. Only the first answer of a request counts. A refused request stores and
// announces Denied when that is not stored, and finishes false at once. A request that gets no
// answer within RequestTimeoutSeconds finishes false, storing and announcing Denied when nothing
// is stored; its late answer is still handled once.

#include <atomic>
#include <memory>
#include <vector>

#include "framework/core/threads/Task.h"
#include "framework/privacy/data/IConsentStatusData.h"

namespace Halvorn::Privacy {

class HostixAdvertisingIdentifierStatusData final : public Data::IAdvertisingIdentifierStatusData {
 public:
  static constexpr float RequestTimeoutSeconds = 10.0f;
  static constexpr float AnnouncementDelaySeconds = 0.001f;

  HostixAdvertisingIdentifierStatusData();

  // Finishes with the latest request, either way.
  Task<> WaitForInitialization() override;
  // The stored status; Unknown, starting a request unless one is pending, when none is stored.
  ConsentStatus GetConsentStatus() override;
  // Has no effect: the platform decides (a warning says so).
  void SetConsentStatus(ConsentStatus consentStatus) override;

  void RequestAdvertisingIdentifier();

 private:
  struct Request {
    TaskCompletionSource<bool> done;
    std::atomic<bool> receivedCallback{false};
  };

  static bool IsConsentStatusCached();
  static ConsentStatus CachedConsentStatus();
  static void StoreConsentStatus(ConsentStatus status);

  Task<> HandleAnswer(std::shared_ptr<Request> request, bool trackingEnabled);
  Task<> TimeOut(std::shared_ptr<Request> request);
  void Announce(ConsentStatus status);
  // Keeps a flow running until it ends (a flow nobody holds would stop).
  void Keep(Task<> flow);

  std::shared_ptr<Request> request_;
  // Work handed to the main thread checks this first: it is gone once this object is.
  std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);
  // Destroyed first, with the flows that use the members above.
  std::vector<Task<>> flows_;
};

}  // namespace Halvorn::Privacy
