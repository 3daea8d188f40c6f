// The data service's gathering and announcing of data conflicts reported by its containers.

#include "framework/core/logging/Log.h"
#include "framework/data/containers/DataContainerUtility.h"
#include "framework/data/service/DataService.h"

namespace Halvorn::Data {
namespace {

// Gathers the conflicts that containers report while they are checked and announces them together.
// OnWillCheckDataConflict raises a semaphore before a check and OnDataConflictChecked releases it;
// conflicts reported in between collect in pendingDataConflict_. Once the semaphore is unlocked,
// the copies that need it are initialized and the conflict goes out through the legacy event, then
// the current one. A status object made for the announcement then counts the containers'
// resolution reports until the finished event can be raised.
constexpr const char* NotSubscribed =
    "{0} {1} Data Conflict occured, but {2} event is not subscribed to. This will cause unexpected behaviour of "
    "data. Make sure you subscribe to {2} event at initialization.";

std::vector<ReadonlyContainerPtr> Uninitialized(const DataContainerConflict& conflict) {
  return DataContainerUtility::SelectUninitializedDataContainers(conflict.ConflictingDataContainers());
}

}  // namespace

void DataService::OnWillCheckDataConflict() { dataConflictCheck_.Raise(); }

void DataService::OnDataConflict(const std::string& containerKey, const DataContainer::ConflictMap& conflicts,
                                 const DataContainer::Action& useCurrent, const DataContainer::Action& useAlternative,
                                 const DataContainer::Action& failed) {
  // The first report creates the object and later ones join it. A second report for the same
  // container replaces the earlier one.
  if (!pendingDataConflict_) pendingDataConflict_ = std::make_shared<Halvorn::Data::DataConflict>();
  pendingDataConflict_->DataContainersConflicts()[containerKey] =
      std::make_shared<DataContainerConflict>(&profiles_, conflicts, useCurrent, useAlternative, failed);
}

void DataService::OnDataConflictChecked() {
  // The lock test keeps an end without a matching start from releasing an unlocked semaphore. If
  // the semaphore is still locked afterwards, the announcement waits for a later call.
  if (dataConflictCheck_.IsLocked()) dataConflictCheck_.Release();
  if (dataConflictCheck_.IsUnlocked() && pendingDataConflict_) SignalPendingDataConflict();
}

void DataService::SignalPendingDataConflict() {
  std::vector<ReadonlyContainerPtr> copies;
  for (const auto& configuration : Configuration::GetAllDataContainers(dataConfigNode_.get())) {
    // Copies of containers without this setting are announced as they stand, so a handler may
    // receive them uninitialized.
    if (!configuration->initializeConflictingContainers) continue;
    auto it = pendingDataConflict_->DataContainersConflicts().find(configuration->key);
    if (it == pendingDataConflict_->DataContainersConflicts().end()) continue;
    for (auto& copy : Uninitialized(static_cast<const DataContainerConflict&>(*it->second))) copies.push_back(copy);
  }
  std::weak_ptr<void> alive = alive_;
  DataContainerUtility::InitializeContainersSequentially(copies, [this, alive](bool success) {
    // The expiry test must come first, because reading pendingDataConflict_ needs a living
    // service.
    if (alive.expired() || !pendingDataConflict_) return;
    if (!success) {
      Log::Error("Failed to initialize container during conflict resolution.");
      pendingDataConflict_->ConflictResolutionFailed();
      return;
    }
    // Emptying the member before any handler runs makes a conflict reported from a handler start a
    // new object instead of changing this one.
    std::shared_ptr<Halvorn::Data::DataConflict> conflict = std::exchange(pendingDataConflict_, nullptr);
    SignalDataConflictLegacy(conflict);
    // The status has to exist before DataConflict is raised: a handler may resolve at once, and a
    // report that finds no status is ignored.
    pendingDataConflictResolutionStatus_ = std::make_shared<DataConflictResolutionStatus>(*conflict);
    if (DataConflict.Empty())
      Log::ErrorFormat(NotSubscribed, std::string("DataService"), std::string("SignalPendingDataConflict"),
                       std::string("DataConflict"));
    Raise(DataConflict, std::shared_ptr<IDataConflict>(conflict));
  });
}

// The legacy event carries one current and one alternative container per key, with no profile. One
// container whose conflict does not involve the current profile therefore cancels the legacy
// announcement for all of them.
void DataService::SignalDataConflictLegacy(const std::shared_ptr<Halvorn::Data::DataConflict>& conflict) {
  if (DataConflictLegacy.Empty()) return;
  Log::Info("SignalDataConflictLegacy");
  const std::string profileKey = CurrentProfileKey();
  std::vector<ReadonlyContainerPtr> copies;
  for (const auto& [key, containerConflict] : conflict->DataContainersConflicts()) {
    if (!containerConflict->ProfileConflictExists(profileKey)) {
      Log::Error(
          "Unable to resolve conflict. DataConflictLegacy does not support projects with multiple profiles. "
          "Use DataConflict instead.");
      return;
    }
    for (auto& copy : Uninitialized(static_cast<const DataContainerConflict&>(*containerConflict)))
      copies.push_back(copy);
  }
  Log::InfoFormat("SignalDataConflictLegacy initialize '{0}' before signaling DataConflictLegacy.", copies.size());
  std::weak_ptr<void> alive = alive_;
  DataContainerUtility::InitializeContainersSequentially(copies, [this, alive, conflict, profileKey](bool success) {
    Log::InfoFormat("SignalDataConflictLegacy initialize result is '{0}'.", std::string(success ? "True" : "False"));
    if (!success) conflict->ConflictResolutionFailed();
    if (alive.expired()) return;
    for (const auto& [key, containerConflict] : conflict->DataContainersConflicts()) {
      // Handlers may keep the two actions for long. The weak reference stops them from keeping the
      // conflict alive, and an action called after it is gone does nothing.
      std::weak_ptr<IDataContainerConflict> weak = containerConflict;
      Raise(
          DataConflictLegacy, key, containerConflict->GetCurrentReadOnlyDataContainer(profileKey),
          containerConflict->GetAlternativeReadOnlyDataContainer(profileKey),
          [weak] {
            if (auto c = weak.lock()) c->UseCurrentData();
          },
          [weak] {
            if (auto c = weak.lock()) c->UseAlternativeData();
          });
    }
  });
}

void DataService::OnDataConflictResolutionFinished(const std::string& containerKey, bool requiresCoreRestart,
                                                   const std::string& error) {
  // A report after a failed initialization of the copies has no status to count it.
  if (!pendingDataConflictResolutionStatus_) return;
  pendingDataConflictResolutionStatus_->AddReport(containerKey, requiresCoreRestart, error);
  // With two conflicting containers, a resolved count of 1 returns here and a count of 2 goes on
  // to the event.
  if (pendingDataConflictResolutionStatus_->ResolvedConflictsCount() <
      static_cast<int>(pendingDataConflictResolutionStatus_->ConflictingDataContainersKeys().size()))
    return;
  // The status is taken out before the event, so a handler that sets off a new conflict does not
  // meet the finished one.
  auto status = std::exchange(pendingDataConflictResolutionStatus_, nullptr);
  if (DataConflictResolutionFinished.Empty())
    Log::ErrorFormat(NotSubscribed, std::string("DataService"), std::string("SignalPendingDataConflict"),
                     std::string("DataConflictResolutionFinished"));
  Raise(DataConflictResolutionFinished, std::shared_ptr<IDataConflictResolutionStatus>(status));
}

}  // namespace Halvorn::Data
