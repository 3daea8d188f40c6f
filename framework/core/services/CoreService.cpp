/*
 * Guards a service's start and stop with one flag, so that a repeated start or stop logs a warning
 * and never reaches the derived hooks.
 */
#include "framework/core/services/CoreService.h"

#include "framework/core/logging/Log.h"

namespace Halvorn {

void CoreService::Initialize() {
  if (isInitialized_) {
    Log::WarningFormat("Cannot initialize service of type '{0}'. It's already initialized.", RuntimeTypeName(*this));
    return;
  }
  OnInitialize();
  isInitialized_ = true;
}

void CoreService::Deinitialize() {
  if (!isInitialized_) {
    Log::WarningFormat("Cannot deinitialize service of type '{0}'. It is not initialized.", RuntimeTypeName(*this));
    return;
  }
  OnDeinitialize();
  // Cleared last: a stop that throws leaves the service initialized.
  isInitialized_ = false;
}

}  // namespace Halvorn
