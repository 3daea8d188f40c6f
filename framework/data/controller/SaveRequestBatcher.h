#pragma once
// Merges the save requests that reach one container controller within a short window of real time
// into one save, and answers every waiting callback with that save's result. The window opens
// with the first request and closes on the first late-frame tick at least `batchingDuration`
// seconds of real time later; an immediate request closes it at once. The waiting requests are
// taken when a save begins, so a request that arrives while a save is in flight waits for the
// next window. Main thread only.

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Event.h"
#include "framework/data/containers/DataContainer.h"

namespace Halvorn::Data {

class DataContainerController;

class SaveRequestBatcher {
 public:
  using SaveCallback = DataContainer::SaveCallback;
  using PropertySaveCallback = DataContainer::PropertySaveCallback;
  // Real seconds since start-up.
  using Clock = std::function<double()>;

  SaveRequestBatcher();
  ~SaveRequestBatcher();
  SaveRequestBatcher(const SaveRequestBatcher&) = delete;
  SaveRequestBatcher& operator=(const SaveRequestBatcher&) = delete;

  // The controller outlives its batcher.
  void Initialize(DataContainerController* dataContainerController, bool saveBatchingEnabled,
                  float saveBatchingDuration);
  // Disables batching and closes the window; waiting requests stay for the owner to flush.
  void Deinitialize();
  bool IsEnabled() const { return isEnabled_; }
  // Engine::Time::RealtimeSinceStartup unless set.
  void SetClock(Clock realtime) { realtime_ = std::move(realtime); }
  bool IsBatchInProgress() const { return isBatchInProgress_; }
  bool HasWaitingRequests() const { return !batchedSaveContainerCalls_.empty() || !batchedSavePropertyCalls_.empty(); }

  void BatchContainerSave(SaveCallback saveCallback);
  void BatchPropertySave(const PropertyDataPtr& propertyData, PropertySaveCallback saveCallback);
  void SaveContainerImmediate(SaveCallback saveCallback);
  void SavePropertyImmediate(const PropertyDataPtr& propertyData, PropertySaveCallback saveCallback);
  // Ends the window and saves what waits with `isImmediate`; nothing happens when nothing waits.
  void EndBatchAndSave(bool isImmediate);

 private:
  using PropertyRequests = std::vector<std::pair<PropertyDataPtr, std::vector<PropertySaveCallback>>>;

  void BeginBatch();
  void BeginBatchIfNotStarted();
  void EndBatch();
  void AddPropertyRequest(const PropertyDataPtr& propertyData, PropertySaveCallback saveCallback);
  void OnLateFrameTick();
  void SaveBatchedRequests(bool isImmediate);
  const std::string& ControllerKey() const;

  float batchingDuration_ = 0;
  double batchingStartTime_ = 0;
  bool isBatchInProgress_ = false;
  DataContainerController* dataContainerController_ = nullptr;
  std::vector<SaveCallback> batchedSaveContainerCalls_;
  // Keyed by the record object itself, in first-request order.
  PropertyRequests batchedSavePropertyCalls_;
  bool isEnabled_ = false;
  Clock realtime_;
  Engine::ScopedConnection lateFrameTick_;
};

}  // namespace Halvorn::Data
