/*
 * Asks the platform for the advertising identifier and keeps the resulting status in the
 * preference store. Each request is a shared object with a completion source and a first-answer
 * flag; the platform callback, the main-thread handler and the timeout hold it, so it outlives its
 * replacement in request_. Answer and timeout run side by side: the first to settle the source
 * decides what waiters see, though a late answer can still change the stored status.
 */
#include "framework/privacy/data/HostixAdvertisingIdentifierStatusData.h"

#include "engine/device/Device.h"
#include "engine/prefs/Preferences.h"
#include "framework/core/logging/Log.h"
#include "framework/core/threads/ThreadUtility.h"
#include "framework/privacy/data/ConsentStatusDataUtility.h"

namespace Halvorn::Privacy {
namespace {

std::string Key() {
  return Data::ConsentStatusDataUtility::GetConsentStatusPrefKey(ConsentType::AdvertisingIdentifier);
}

}  // namespace

HostixAdvertisingIdentifierStatusData::HostixAdvertisingIdentifierStatusData() { RequestAdvertisingIdentifier(); }

bool HostixAdvertisingIdentifierStatusData::IsConsentStatusCached() {
  return Engine::Preferences::Store().HasKey(Key());
}

ConsentStatus HostixAdvertisingIdentifierStatusData::CachedConsentStatus() {
  return ConsentStatusFromInteger(Engine::Preferences::Store().GetInt(Key(), 0)).value_or(ConsentStatus::Unknown);
}

void HostixAdvertisingIdentifierStatusData::StoreConsentStatus(ConsentStatus status) {
  Engine::IPreferenceStore& store = Engine::Preferences::Store();
  store.SetInt(Key(), static_cast<std::int32_t>(status));
  if (!store.Save())
    Log::WarningFormat("Advertising identifier consent status '{0}' could not be saved; it holds for this run only.",
                       ConsentStatusText(status));
}

void HostixAdvertisingIdentifierStatusData::RequestAdvertisingIdentifier() {
  // While the latest request is unfinished another call does nothing, so repeated status reads do
  // not pile up platform calls. A finished one, successful or not, can be followed by a new one.
  if (request_ && !request_->done.IsCompleted()) return;
  auto request = std::make_shared<Request>();
  request_ = request;
  std::weak_ptr<int> alive = lifetime_;
  const bool accepted = Engine::Device::RequestAdvertisingIdentifierAsync(
      [this, alive, request](const std::string&, bool trackingEnabled, const std::string&) {
        // The exchange reads and sets the flag in one atomic step, so of two callbacks arriving
        // together on different threads just one sees false and goes on.
        if (request->receivedCallback.exchange(true)) return;  // only the first answer counts
        Utility::ThreadUtility::ExecuteOnMainThread([this, alive, request, trackingEnabled] {
          if (alive.lock()) Keep(HandleAnswer(request, trackingEnabled));
        });
      });
  if (!accepted) {
    if (CachedConsentStatus() != ConsentStatus::Denied) {
      StoreConsentStatus(ConsentStatus::Denied);
      Announce(ConsentStatus::Denied);
    }
    request->done.TrySetResult(false);
    return;
  }
  Keep(TimeOut(request));
}

Task<> HostixAdvertisingIdentifierStatusData::HandleAnswer(std::shared_ptr<Request> request, bool trackingEnabled) {
  const ConsentStatus status = trackingEnabled ? ConsentStatus::Granted : ConsentStatus::Denied;
  if (CachedConsentStatus() != status) {
    // Stored before the delay, so a status read during the pause already gives the new value.
    StoreConsentStatus(status);
    co_await Tasks::Delay(AnnouncementDelaySeconds);
    Announce(status);
  }
  // After a timeout the source already holds false and this changes nothing for waiters.
  request->done.TrySetResult(true);
}

Task<> HostixAdvertisingIdentifierStatusData::TimeOut(std::shared_ptr<Request> request) {
  const Task<bool> answered = Tasks::FinishesWithin(request->done.GetTask(), RequestTimeoutSeconds);
  const bool inTime = co_await answered;
  if (inTime) co_return;
  Log::WarningFormat("The platform gave no advertising identifier within {0} seconds.", RequestTimeoutSeconds);
  // A status from an earlier run outlasts a silent platform: a stored Granted is still Granted
  // after the 10 seconds, while a store without the key gets Denied.
  if (!IsConsentStatusCached()) {
    StoreConsentStatus(ConsentStatus::Denied);
    Announce(ConsentStatus::Denied);
  }
  request->done.TrySetResult(false);
}

void HostixAdvertisingIdentifierStatusData::Announce(ConsentStatus status) { Raise(ConsentStatusChanged, status); }

void HostixAdvertisingIdentifierStatusData::Keep(Task<> flow) {
  // Finished flows are cleared at each call, which keeps the list from growing with every request.
  std::erase_if(flows_, [](const Task<>& kept) { return kept.IsCompleted(); });
  if (!flow.IsCompleted()) flows_.push_back(std::move(flow));
}

Task<> HostixAdvertisingIdentifierStatusData::WaitForInitialization() {
  if (!request_) co_return;
  co_await request_->done.GetTask();
}

ConsentStatus HostixAdvertisingIdentifierStatusData::GetConsentStatus() {
  if (IsConsentStatusCached()) return CachedConsentStatus();
  RequestAdvertisingIdentifier();
  return ConsentStatus::Unknown;
}

void HostixAdvertisingIdentifierStatusData::SetConsentStatus(ConsentStatus) {
  Log::Warning("You can't set advertising identifier consent status. This action will have no effect!");
}

}  // namespace Halvorn::Privacy
