/*
 * Carries a choice between two versions of data from the whole conflict down to single containers,
 * and tallies how the resolutions went. DataConflict forwards a choice to its unresolved container
 * conflicts, and each of these runs the matching callback through Resolve. Lookups go from
 * container key to container conflict, then from profile to its pair of copies, and give null when
 * a step finds nothing. DataConflictResolutionStatus stands apart from this path and learns
 * results only through AddReport.
 */
#include "framework/data/service/DataConflict.h"

#include "framework/core/logging/Log.h"

namespace Halvorn::Data {

DataContainerConflict::DataContainerConflict(const Profiles* profiles,
                                             DataContainer::ConflictMap conflictingDataContainers,
                                             Action useCurrentContainer, Action useAlternativeContainer,
                                             Action conflictResolutionFailed)
    : profiles_(profiles),
      useCurrentContainer_(std::move(useCurrentContainer)),
      useAlternativeContainer_(std::move(useAlternativeContainer)),
      conflictResolutionFailed_(std::move(conflictResolutionFailed)),
      conflictingDataContainers_(std::move(conflictingDataContainers)) {}

void DataContainerConflict::Resolve(const Action& action) {
  if (isResolved_) return;
  // Set before the action runs, so that a second choice made from inside the action returns at
  // once instead of running another. An empty action still marks the conflict as resolved.
  isResolved_ = true;
  if (action) action();
}

const ConflictingDataContainers* DataContainerConflict::ForIdentifier(std::string_view identifier) const {
  auto it = conflictingDataContainers_.find(identifier);
  return it == conflictingDataContainers_.end() ? nullptr : &it->second;
}

const ConflictingDataContainers* DataContainerConflict::ForProfile(std::string_view profileKey,
                                                                   bool& profileFound) const {
  ProfilePtr profile = profiles_ ? profiles_->GetProfile(profileKey) : nullptr;
  // Separates an unknown profile from a known one that has no conflict, as both give a null
  // result.
  profileFound = profile != nullptr;
  if (!profile) {
    Log::ErrorFormat("Profile with id '{0}' not found. Unable to get container.", std::string(profileKey));
    return nullptr;
  }
  // Callers name a profile by key, but the copies are kept by unique identifier, so the key has to
  // be translated first.
  return ForIdentifier(profile->UniqueIdentifier());
}

ReadonlyContainerPtr DataContainerConflict::GetCurrentReadOnlyDataContainer() const {
  // Without a profile key the first profile's copies are meant, whichever profile is current.
  const auto* pair = ForIdentifier(Profiles::FirstProfileUniqueId);
  return pair ? pair->CurrentDataContainer : nullptr;
}

ReadonlyContainerPtr DataContainerConflict::GetCurrentReadOnlyDataContainer(std::string_view profileKey) const {
  bool found = false;
  const auto* pair = ForProfile(profileKey, found);
  return pair ? pair->CurrentDataContainer : nullptr;
}

ReadonlyContainerPtr DataContainerConflict::GetAlternativeReadOnlyDataContainer() const {
  const auto* pair = ForIdentifier(Profiles::FirstProfileUniqueId);
  return pair ? pair->AlternativeDataContainer : nullptr;
}

ReadonlyContainerPtr DataContainerConflict::GetAlternativeReadOnlyDataContainer(std::string_view profileKey) const {
  bool found = false;
  const auto* pair = ForProfile(profileKey, found);
  return pair ? pair->AlternativeDataContainer : nullptr;
}

bool DataContainerConflict::ProfileConflictExists(std::string_view profileKey) const {
  bool found = false;
  // An unknown profile key gives false and also logs an error, because the lookup goes through
  // ForProfile.
  return ForProfile(profileKey, found) != nullptr;
}

bool DataConflict::IsResolved() const {
  // With no conflicts at all the loop finds nothing open, and the answer is true.
  for (const auto& [key, conflict] : dataContainersConflicts_)
    if (!conflict->IsResolved()) return false;
  return true;
}

void DataConflict::UseCurrentData() {
  // Choices already made for single containers stand: if one of two containers was decided before,
  // only the other one's action runs here. An action must not erase the entry being visited, as
  // the loop still needs it.
  for (const auto& [key, conflict] : dataContainersConflicts_)
    if (!conflict->IsResolved()) conflict->UseCurrentData();
}

void DataConflict::UseAlternativeData() {
  for (const auto& [key, conflict] : dataContainersConflicts_)
    if (!conflict->IsResolved()) conflict->UseAlternativeData();
}

void DataConflict::ConflictResolutionFailed() {
  for (const auto& [key, conflict] : dataContainersConflicts_)
    if (!conflict->IsResolved()) conflict->ConflictResolutionFailed();
}

const IDataContainerConflict* DataConflict::Find(std::string_view dataContainerKey) const {
  auto it = dataContainersConflicts_.find(dataContainerKey);
  return it == dataContainersConflicts_.end() ? nullptr : it->second.get();
}

ReadonlyContainerPtr DataConflict::GetCurrentReadOnlyDataContainer(std::string_view dataContainerKey) const {
  const auto* conflict = Find(dataContainerKey);
  return conflict ? conflict->GetCurrentReadOnlyDataContainer() : nullptr;
}

ReadonlyContainerPtr DataConflict::GetCurrentReadOnlyDataContainer(std::string_view dataContainerKey,
                                                                   std::string_view profileKey) const {
  // An unknown container key ends here, before any profile is looked up, so nothing is logged for
  // it.
  const auto* conflict = Find(dataContainerKey);
  return conflict ? conflict->GetCurrentReadOnlyDataContainer(profileKey) : nullptr;
}

ReadonlyContainerPtr DataConflict::GetAlternativeReadOnlyDataContainer(std::string_view dataContainerKey) const {
  const auto* conflict = Find(dataContainerKey);
  return conflict ? conflict->GetAlternativeReadOnlyDataContainer() : nullptr;
}

ReadonlyContainerPtr DataConflict::GetAlternativeReadOnlyDataContainer(std::string_view dataContainerKey,
                                                                       std::string_view profileKey) const {
  const auto* conflict = Find(dataContainerKey);
  return conflict ? conflict->GetAlternativeReadOnlyDataContainer(profileKey) : nullptr;
}

DataConflictResolutionStatus::DataConflictResolutionStatus(const IDataConflict& conflict) {
  // The keys are copied once, in the map's sorted order; conflicts added later are not expected by
  // this status.
  for (const auto& [key, containerConflict] : conflict.DataContainersConflicts()) keys_.push_back(key);
}

bool DataConflictResolutionStatus::IsSuccessful() const {
  // With three keys, two clean reports give 2 against 3 and so false; a clean third report makes
  // it true. With no keys it is true from the start.
  return conflictResolutionErrors_.empty() && resolvedConflictsCount_ == static_cast<int>(keys_.size());
}

bool DataConflictResolutionStatus::IsDataContainerConflictResolutionSuccessful(
    std::string_view dataContainerKey) const {
  // Says only that no error is recorded, which also holds for a container that has not reported
  // yet.
  return conflictResolutionErrors_.find(dataContainerKey) == conflictResolutionErrors_.end();
}

const std::string* DataConflictResolutionStatus::GetDataContainerConflictResolutionError(
    std::string_view dataContainerKey) const {
  auto it = conflictResolutionErrors_.find(dataContainerKey);
  return it == conflictResolutionErrors_.end() ? nullptr : &it->second;
}

void DataConflictResolutionStatus::AddReport(const std::string& dataContainerKey, bool requiresCoreRestart,
                                             const std::string& error) {
  // Failures count as well, since this tells how many containers have answered, not how many
  // succeeded.
  ++resolvedConflictsCount_;
  // A later error for the same container replaces the earlier one, but a later success does not
  // erase it.
  if (!error.empty()) conflictResolutionErrors_[dataContainerKey] = error;
  // One container that needs a restart is enough; a later report without that need does not take
  // it back.
  if (requiresCoreRestart) isCoreRestartRequired_ = true;
}

}  // namespace Halvorn::Data
