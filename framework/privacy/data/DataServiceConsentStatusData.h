#pragma once
// Keeps each status as an integer property of the data service under the type's key, in its
// default local container. The data service is looked up at each use, never kept. Reads and
// writes are checked first (ValidateData): without a data service or a default local container
// key they give Unknown and do nothing, with an error.

#include <optional>

#include "engine/core/Event.h"
#include "framework/privacy/data/IConsentStatusData.h"

namespace Halvorn::Privacy::Data {

class DataServiceConsentStatusData final : public IConsentStatusData {
 public:
  // Without a data service: a programming error through Exceptions::Throw.
  DataServiceConsentStatusData();

  // Finishes once the default local container has loaded, or failed to (so that a broken
  // container cannot hold every ask); at once without a data service.
  Task<> WaitForInitialization() override;
  ConsentStatus GetConsentStatus(ConsentType consentType) override;
  void SetConsentStatus(ConsentType consentType, ConsentStatus consentStatus) override;
  // The container's save result; false without a data service.
  Task<bool> SaveConsentStatuses() override;

  static bool ValidateData();

 private:
  void StopWaiting();

  std::optional<TaskCompletionSource<>> dataContainerInitializationCompletionSource_;
  Engine::ScopedConnection containerInitialized_;
  Engine::ScopedConnection containerFailed_;
};

}  // namespace Halvorn::Privacy::Data
