#include "framework/core/services/AsyncCoreService.h"

#include "framework/core/logging/Log.h"

namespace Halvorn {

void AsyncCoreService::Initialize() {
  if (isInitialized_) {
    Log::WarningFormat("Cannot initialize service of type '{0}'. It's already initialized.", RuntimeTypeName(*this));
    return;
  }
  WillInitialize.Raise();
  Initialize([this](bool result) { OnInitializationFinished(result); });
}

void AsyncCoreService::OnInitializationFinished(bool result) {
  isInitialized_ = result;
  if (result) InitializationSucceeded.Raise();
  else InitializationFailed.Raise();
}

void AsyncCoreService::Deinitialize() {
  if (!isInitialized_) {
    Log::WarningFormat("Cannot deinitialize service of type '{0}'. It is not initialized.", RuntimeTypeName(*this));
    Deinitialized.Raise();
    return;
  }
  WillDeinitialize.Raise();
  Deinitialize([this] { OnDeinitialized(); });
}

void AsyncCoreService::OnDeinitialized() {
  isInitialized_ = false;
  Deinitialized.Raise();
}

}  // namespace Halvorn
