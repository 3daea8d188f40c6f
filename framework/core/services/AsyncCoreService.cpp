/*
 * Wraps a concrete service's asynchronous start and stop in state checks and events. The overloads
 * without parameters announce the step and pass a callback, which records the new state before
 * raising the result event.
 */
#include "framework/core/services/AsyncCoreService.h"

#include "framework/core/logging/Log.h"

namespace Halvorn {

void AsyncCoreService::Initialize() {
  if (isInitialized_) {
    Log::WarningFormat("Cannot initialize service of type '{0}'. It's already initialized.", RuntimeTypeName(*this));
    return;
  }
  Raise(WillInitialize);
  // The callback captures a bare `this`, so the service must still exist when it runs.
  Initialize([this](bool result) { OnInitializationFinished(result); });
}

void AsyncCoreService::OnInitializationFinished(bool result) {
  isInitialized_ = result;
  if (result)
    Raise(InitializationSucceeded);
  else
    Raise(InitializationFailed);
}

void AsyncCoreService::Deinitialize() {
  if (!isInitialized_) {
    Log::WarningFormat("Cannot deinitialize service of type '{0}'. It is not initialized.", RuntimeTypeName(*this));
    Raise(Deinitialized);
    return;
  }
  Raise(WillDeinitialize);
  Deinitialize([this] { OnDeinitialized(); });
}

void AsyncCoreService::OnDeinitialized() {
  isInitialized_ = false;
  Raise(Deinitialized);
}

}  // namespace Halvorn
