/*
 * Collects save requests in two lists, one of container callbacks and one of property records with
 * their callbacks, and turns them into a single call on the controller. The first batched request
 * opens a window and hooks the host's late-frame tick; the tick or an immediate request closes it
 * and takes both lists. One waiting container request makes the save cover the whole container,
 * otherwise just the listed records are saved. The controller's internal save methods are called,
 * since its public ones would lead back here.
 */
#include "framework/data/controller/SaveRequestBatcher.h"

#include "engine/time/Time.h"
#include "framework/core/logging/Log.h"
#include "framework/data/controller/DataContainerController.h"

namespace Halvorn::Data {
namespace {

const std::string& NoKey() {
  static const std::string empty;
  return empty;
}

}  // namespace

SaveRequestBatcher::SaveRequestBatcher() : realtime_([] { return Engine::Time::RealtimeSinceStartup(); }) {}

SaveRequestBatcher::~SaveRequestBatcher() = default;

void SaveRequestBatcher::Initialize(DataContainerController* dataContainerController, bool saveBatchingEnabled,
                                    float saveBatchingDuration) {
  dataContainerController_ = dataContainerController;
  isEnabled_ = saveBatchingEnabled;
  batchingDuration_ = saveBatchingDuration;
}

// Turning batching off first sends later saves straight to the controller. The lists are left
// alone, so the owner has to call EndBatchAndSave before the controller goes away if they should
// still be written.
void SaveRequestBatcher::Deinitialize() {
  isEnabled_ = false;
  EndBatch();
}

const std::string& SaveRequestBatcher::ControllerKey() const {
  return dataContainerController_ ? dataContainerController_->Key() : NoKey();
}

void SaveRequestBatcher::BatchContainerSave(SaveCallback saveCallback) {
  Log::InfoFormat("Batching save container request for container '{0}'", ControllerKey());
  BeginBatchIfNotStarted();
  // An empty callback is stored too: the entry itself is what marks that the whole container must
  // be saved.
  batchedSaveContainerCalls_.push_back(std::move(saveCallback));
}

void SaveRequestBatcher::BatchPropertySave(const PropertyDataPtr& propertyData, PropertySaveCallback saveCallback) {
  Log::InfoFormat("Batching save property request for property '{0}'", propertyData ? propertyData->Key() : NoKey());
  BeginBatchIfNotStarted();
  AddPropertyRequest(propertyData, std::move(saveCallback));
}

// Joins the waiting requests instead of saving beside them, so they are answered by this save and
// no second one follows for them.
void SaveRequestBatcher::SaveContainerImmediate(SaveCallback saveCallback) {
  Log::InfoFormat("Saving all batched request immediately for container '{0}'", ControllerKey());
  batchedSaveContainerCalls_.push_back(std::move(saveCallback));
  EndBatchAndSave(true);
}

void SaveRequestBatcher::SavePropertyImmediate(const PropertyDataPtr& propertyData, PropertySaveCallback saveCallback) {
  Log::InfoFormat("Saving all batched request immediately for container of property '{0}'",
                  propertyData ? propertyData->Key() : NoKey());
  AddPropertyRequest(propertyData, std::move(saveCallback));
  EndBatchAndSave(true);
}

// Requests for the same record share one entry: three saves of one property give one record with
// up to three callbacks. Records are compared by pointer, so two records with equal keys stay
// apart.
void SaveRequestBatcher::AddPropertyRequest(const PropertyDataPtr& propertyData, PropertySaveCallback saveCallback) {
  if (!propertyData) return;
  auto it = batchedSavePropertyCalls_.begin();
  while (it != batchedSavePropertyCalls_.end() && it->first != propertyData) ++it;
  if (it == batchedSavePropertyCalls_.end()) it = batchedSavePropertyCalls_.insert(it, {propertyData, {}});
  if (saveCallback) it->second.push_back(std::move(saveCallback));
}

// Without a scene host no tick arrives, and the window then stays open until an immediate request,
// EndBatchAndSave or Deinitialize closes it.
void SaveRequestBatcher::BeginBatch() {
  if (dataContainerController_)
    if (auto host = dataContainerController_->SceneHost())
      lateFrameTick_ = host->LateFrameTick.Connect([this] { OnLateFrameTick(); });
  isBatchInProgress_ = true;
  batchingStartTime_ = realtime_();
}

void SaveRequestBatcher::BeginBatchIfNotStarted() {
  if (!isBatchInProgress_) BeginBatch();
}

void SaveRequestBatcher::EndBatch() {
  lateFrameTick_.Disconnect();
  isBatchInProgress_ = false;
}

// The window is closed before saving, so a request made from a save callback opens a fresh window
// instead of joining one that is already over.
void SaveRequestBatcher::EndBatchAndSave(bool isImmediate) {
  EndBatch();
  SaveBatchedRequests(isImmediate);
}

void SaveRequestBatcher::OnLateFrameTick() {
  // Time counts from the first request and later ones do not extend it. With a duration of 0.5 and
  // a start at 10.0, a tick at 10.3 does nothing and one at 10.52 saves.
  if (realtime_() - batchingStartTime_ >= batchingDuration_) EndBatchAndSave(false);
}

void SaveRequestBatcher::SaveBatchedRequests(bool isImmediate) {
  if (!dataContainerController_ || !HasWaitingRequests()) return;
  // Taken now: what arrives while this save is in flight belongs to the next window.
  std::vector<SaveCallback> containerCalls = std::exchange(batchedSaveContainerCalls_, {});
  PropertyRequests propertyCalls = std::exchange(batchedSavePropertyCalls_, {});
  auto answerProperties = [](const PropertyRequests& calls, bool result, const std::string& error) {
    for (const auto& [record, callbacks] : calls)
      for (const auto& callback : callbacks) callback(record, result, error);
  };
  // A container save also writes the waiting properties, so both groups are answered with its one
  // result, property callbacks first.
  if (!containerCalls.empty()) {
    Log::InfoFormat("Executing batched save call for container '{0}'", ControllerKey());
    dataContainerController_->FilterAndSavePropertiesInternal(
        isImmediate, [containerCalls = std::move(containerCalls), propertyCalls = std::move(propertyCalls),
                      answerProperties](bool result, const std::string& error) {
          answerProperties(propertyCalls, result, error);
          for (const auto& callback : containerCalls)
            if (callback) callback(result, error);
        });
    return;
  }
  std::vector<PropertyDataPtr> records;
  for (const auto& request : propertyCalls) records.push_back(request.first);
  Log::InfoFormat("Executing batched save call for '{0}' {1} in container '{2}'", records.size(),
                  std::string(records.size() == 1 ? "property" : "properties"), ControllerKey());
  dataContainerController_->SaveProperties(
      records, isImmediate,
      [propertyCalls = std::move(propertyCalls), answerProperties](bool result, const std::string& error) {
        answerProperties(propertyCalls, result, error);
      });
}

}  // namespace Halvorn::Data
