/*
 * Splits a conflict into two levels: IDataConflict spans all containers and holds one
 * IDataContainerConflict per container key, which in turn holds the pairs of copies per profile. A
 * choice made on the upper level is passed down, while a choice on the lower level settles one
 * container alone. The status object is built from a conflict, copies its container keys and keeps
 * no reference to it. It must then be fed one report per container before it can count as
 * successful.
 */
#pragma once
// The objects of a data conflict: for each container whose provider found two versions of its
// data, the two read-only copies per profile and the three choices (current, alternative,
// failure); the conflict over all containers; and the status of its resolution.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/data/containers/DataContainer.h"
#include "framework/data/service/Profiles.h"

namespace Halvorn::Data {

using ReadonlyContainerPtr = std::shared_ptr<IReadonlyDataContainer>;

// What code that picks a version gets to see of one container. The three choices exclude each
// other: in DataContainerConflict the first one made takes effect and later ones are ignored.
class IDataContainerConflict {
 public:
  virtual ~IDataContainerConflict() = default;
  virtual bool IsResolved() const = 0;
  virtual void UseCurrentData() = 0;
  virtual void UseAlternativeData() = 0;
  virtual void ConflictResolutionFailed() = 0;
  // Here and for the alternative copy, the overload without a profile key stands for the first
  // profile. The result may be null.
  virtual ReadonlyContainerPtr GetCurrentReadOnlyDataContainer() const = 0;
  virtual ReadonlyContainerPtr GetCurrentReadOnlyDataContainer(std::string_view profileKey) const = 0;
  virtual ReadonlyContainerPtr GetAlternativeReadOnlyDataContainer() const = 0;
  virtual ReadonlyContainerPtr GetAlternativeReadOnlyDataContainer(std::string_view profileKey) const = 0;
  virtual bool ProfileConflictExists(std::string_view profileKey) const = 0;
};

// Holds the choices as callbacks, so that this class needs to know nothing of how a container
// keeps or replaces its data.
class DataContainerConflict : public IDataContainerConflict {
 public:
  using Action = std::function<void()>;

  // The profiles are not owned and must outlive this object if given; the map and the callbacks
  // are taken by value and moved in.
  DataContainerConflict(const Profiles* profiles, DataContainer::ConflictMap conflictingDataContainers,
                        Action useCurrentContainer, Action useAlternativeContainer, Action conflictResolutionFailed);

  bool IsResolved() const override { return isResolved_; }
  // Changes the flag alone and runs no action. Setting it to false opens the conflict again, so
  // that the next choice runs its callback.
  void SetIsResolved(bool value) { isResolved_ = value; }
  void UseCurrentData() override { Resolve(useCurrentContainer_); }
  void UseAlternativeData() override { Resolve(useAlternativeContainer_); }
  void ConflictResolutionFailed() override { Resolve(conflictResolutionFailed_); }
  ReadonlyContainerPtr GetCurrentReadOnlyDataContainer() const override;
  ReadonlyContainerPtr GetCurrentReadOnlyDataContainer(std::string_view profileKey) const override;
  ReadonlyContainerPtr GetAlternativeReadOnlyDataContainer() const override;
  ReadonlyContainerPtr GetAlternativeReadOnlyDataContainer(std::string_view profileKey) const override;
  bool ProfileConflictExists(std::string_view profileKey) const override;

  // Profile unique identifier to the two copies.
  DataContainer::ConflictMap& ConflictingDataContainers() { return conflictingDataContainers_; }
  const DataContainer::ConflictMap& ConflictingDataContainers() const { return conflictingDataContainers_; }

 private:
  // The single gate for all three choices; it keeps a second callback from running while
  // isResolved_ is set.
  void Resolve(const Action& action);
  // The result points into conflictingDataContainers_ and is good only while that entry stays
  // there.
  const Data::ConflictingDataContainers* ForIdentifier(std::string_view identifier) const;
  // Null, logged, for a key that no profile has.
  const Data::ConflictingDataContainers* ForProfile(std::string_view profileKey, bool& profileFound) const;

  // May be null, in which case a lookup by profile key ends as if the profile did not exist.
  const Profiles* profiles_;
  Action useCurrentContainer_;
  Action useAlternativeContainer_;
  Action conflictResolutionFailed_;
  DataContainer::ConflictMap conflictingDataContainers_;
  // Turns true when a choice starts its callback, not when the work behind it is done; the outcome
  // is reported separately through the resolution status.
  bool isResolved_ = false;
};

class IDataConflict {
 public:
  using ConflictMap = std::map<std::string, std::shared_ptr<IDataContainerConflict>, std::less<>>;
  virtual ~IDataConflict() = default;
  virtual bool IsResolved() const = 0;
  virtual const ConflictMap& DataContainersConflicts() const = 0;
  virtual void UseCurrentData() = 0;
  virtual void UseAlternativeData() = 0;
  virtual void ConflictResolutionFailed() = 0;
  virtual ReadonlyContainerPtr GetCurrentReadOnlyDataContainer(std::string_view dataContainerKey) const = 0;
  virtual ReadonlyContainerPtr GetCurrentReadOnlyDataContainer(std::string_view dataContainerKey,
                                                               std::string_view profileKey) const = 0;
  virtual ReadonlyContainerPtr GetAlternativeReadOnlyDataContainer(std::string_view dataContainerKey) const = 0;
  virtual ReadonlyContainerPtr GetAlternativeReadOnlyDataContainer(std::string_view dataContainerKey,
                                                                   std::string_view profileKey) const = 0;
};

// Owns no policy of its own: it walks the container conflicts in key order and leaves each
// decision's effect to them.
class DataConflict : public IDataConflict {
 public:
  bool IsResolved() const override;
  const ConflictMap& DataContainersConflicts() const override { return dataContainersConflicts_; }
  // Writable so that container conflicts can be added from outside. Entries must not be null, as
  // the loops over the map use them unchecked.
  ConflictMap& DataContainersConflicts() { return dataContainersConflicts_; }
  void UseCurrentData() override;
  void UseAlternativeData() override;
  void ConflictResolutionFailed() override;
  ReadonlyContainerPtr GetCurrentReadOnlyDataContainer(std::string_view dataContainerKey) const override;
  ReadonlyContainerPtr GetCurrentReadOnlyDataContainer(std::string_view dataContainerKey,
                                                       std::string_view profileKey) const override;
  ReadonlyContainerPtr GetAlternativeReadOnlyDataContainer(std::string_view dataContainerKey) const override;
  ReadonlyContainerPtr GetAlternativeReadOnlyDataContainer(std::string_view dataContainerKey,
                                                           std::string_view profileKey) const override;

 private:
  // The map compares with std::less<>, so a string_view is looked up without building a string.
  // The returned pointer is borrowed from the map entry.
  const IDataContainerConflict* Find(std::string_view dataContainerKey) const;

  ConflictMap dataContainersConflicts_;
};

// Read-only side of the status; AddReport and the setter exist only on the concrete class.
class IDataConflictResolutionStatus {
 public:
  virtual ~IDataConflictResolutionStatus() = default;
  virtual bool IsCoreRestartRequired() const = 0;
  virtual bool IsSuccessful() const = 0;
  virtual const std::vector<std::string>& ConflictingDataContainersKeys() const = 0;
  virtual bool IsDataContainerConflictResolutionSuccessful(std::string_view dataContainerKey) const = 0;
  // Null when none was recorded.
  virtual const std::string* GetDataContainerConflictResolutionError(std::string_view dataContainerKey) const = 0;
};

class DataConflictResolutionStatus : public IDataConflictResolutionStatus {
 public:
  explicit DataConflictResolutionStatus(const IDataConflict& conflict);

  bool IsCoreRestartRequired() const override { return isCoreRestartRequired_; }
  // Overwrites the flag, so false can clear a restart that a report asked for, whereas AddReport
  // can only raise it.
  void SetIsCoreRestartRequired(bool value) { isCoreRestartRequired_ = value; }
  bool IsSuccessful() const override;
  const std::vector<std::string>& ConflictingDataContainersKeys() const override { return keys_; }
  bool IsDataContainerConflictResolutionSuccessful(std::string_view dataContainerKey) const override;
  const std::string* GetDataContainerConflictResolutionError(std::string_view dataContainerKey) const override;

  // The number of reports so far, failed ones included.
  int ResolvedConflictsCount() const { return resolvedConflictsCount_; }
  // One container reported its resolution; an empty error is a success.
  void AddReport(const std::string& dataContainerKey, bool requiresCoreRestart, const std::string& error);

 private:
  // Holds an entry only for a container that reported a non-empty error, which is why a missing
  // entry reads as no failure.
  std::map<std::string, std::string, std::less<>> conflictResolutionErrors_;
  int resolvedConflictsCount_ = 0;
  bool isCoreRestartRequired_ = false;
  // Filled by the constructor alone; its size is the number of reports that IsSuccessful waits
  // for.
  std::vector<std::string> keys_;
};

}  // namespace Halvorn::Data
