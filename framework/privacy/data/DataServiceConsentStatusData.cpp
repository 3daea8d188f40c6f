/*
 * Stores consent statuses as integers in the data service and turns that service's load and save
 * events into tasks. A read or write first passes a check for the service and a container key,
 * then goes through an integer property looked up by the type's key. Callers that wait while the
 * container loads share one completion source, and the first event for that container, success or
 * failure, ends the wait and drops both subscriptions.
 */
#include "framework/privacy/data/DataServiceConsentStatusData.h"

#include <memory>
#include <stdexcept>

#include "framework/core/Core.h"
#include "framework/core/Exceptions.h"
#include "framework/core/logging/Log.h"
#include "framework/privacy/data/ConsentStatusDataUtility.h"

namespace Halvorn::Privacy::Data {
namespace {

std::shared_ptr<Halvorn::Data::IDataService> DataService() { return Core::GetService<Halvorn::Data::IDataService>(); }

// Takes a reference, so callers must have made sure that the service exists. Unknown is handed
// over as the property's default, for a type that has no value yet.
std::shared_ptr<SmartProperty<int>> StatusProperty(Halvorn::Data::IDataService& data, ConsentType consentType) {
  const std::string container = data.DefaultLocalContainerKey();
  return data.GetIntegerProperty(ConsentStatusDataUtility::GetConsentStatusPrefKey(consentType),
                                 static_cast<int>(ConsentStatus::Unknown), Halvorn::Data::ContainerKey{container});
}

}  // namespace

DataServiceConsentStatusData::DataServiceConsentStatusData() {
  if (!DataService()) {
    Exceptions::Throw(std::runtime_error(
        "DataServiceConsentStatusData requires Data module that is not installed. Either install Data module or "
        "change '$consentStatusDataTypeName' in '$ConsentConfigNode'."));
  }
}

bool DataServiceConsentStatusData::ValidateData() {
  const auto data = DataService();
  if (!data) {
    Log::ErrorFormat("{0} not found. Make sure Data module is installed when using '{1}'.", "IDataService",
                     "DataServiceConsentStatusData");
    return false;
  }
  if (data->DefaultLocalContainerKey().empty()) {
    Log::ErrorFormat("{0} requires '{1}' to be set. Setting/Getting status of consents will not work.",
                     "DataServiceConsentStatusData", "DefaultLocalContainerKey");
    return false;
  }
  return true;
}

ConsentStatus DataServiceConsentStatusData::GetConsentStatus(ConsentType consentType) {
  if (!ValidateData()) return ConsentStatus::Unknown;
  const int stored = StatusProperty(*DataService(), consentType)->Value();
  // An integer that matches no status becomes Unknown instead of being cast to an enumerator that
  // does not exist.
  return ConsentStatusFromInteger(stored).value_or(ConsentStatus::Unknown);
}

void DataServiceConsentStatusData::SetConsentStatus(ConsentType consentType, ConsentStatus consentStatus) {
  if (!ValidateData()) return;
  StatusProperty(*DataService(), consentType)->SetValue(static_cast<int>(consentStatus));
}

Task<> DataServiceConsentStatusData::WaitForInitialization() {
  const auto data = DataService();
  if (!data) return Task<>::Completed();
  const std::string container = data->DefaultLocalContainerKey();
  if (data->IsContainerInitialized(container)) return Task<>::Completed();
  // The first waiter creates the source and subscribes; later ones get a task of the same source.
  // Three calls during one load thus make one pair of subscriptions.
  if (!dataContainerInitializationCompletionSource_) {
    dataContainerInitializationCompletionSource_.emplace();
    // The events name the container they concern, so one for another container must not end the
    // wait. The key is captured by value because it is compared after this method has returned.
    const auto settled = [this, container](const std::string& key) {
      if (key == container) StopWaiting();
    };
    containerInitialized_ = data->ContainerInitializationSucceeded.Connect(settled);
    containerFailed_ = data->ContainerInitializationFailed.Connect(settled);
  }
  return dataContainerInitializationCompletionSource_->GetTask();
}

void DataServiceConsentStatusData::StopWaiting() {
  containerInitialized_.Disconnect();
  containerFailed_.Disconnect();
  // The member is emptied before the result is set, so that a waiter resumed by it can call
  // WaitForInitialization again without finding the finished source.
  auto source = std::move(dataContainerInitializationCompletionSource_);
  dataContainerInitializationCompletionSource_.reset();
  if (source) source->TrySetResult();
}

Task<bool> DataServiceConsentStatusData::SaveConsentStatuses() {
  const auto data = DataService();
  if (!data) return Task<bool>::FromResult(false);
  // The callback takes its own copy of the source, since the answer may come after this method has
  // returned and a reference would dangle.
  TaskCompletionSource<bool> saved;
  // The data service may answer from the thread that saved; the task hands the answer on.
  data->Save(data->DefaultLocalContainerKey(),
             [saved](const std::string&, bool success) mutable { saved.TrySetResult(success); });
  return saved.GetTask();
}

}  // namespace Halvorn::Privacy::Data
