#pragma once
// Base of the synchronous services: a concrete service writes only its own Initialize() and
// Deinitialize(); the base keeps IsInitialized and warns about starting a started service or
// stopping a stopped one. An exception from Initialize() leaves the service not initialized and
// passes to the caller.

#include "framework/core/services/CoreServiceInterfaces.h"

namespace Halvorn {

class CoreService : public virtual ICoreService {
 public:
  bool IsInitialized() const override { return isInitialized_; }

 protected:
  CoreService() = default;
  virtual void OnInitialize() = 0;
  virtual void OnDeinitialize() = 0;

 private:
  // Callers outside the class go through ICoreServiceBase.
  void Initialize() final;
  void Deinitialize() final;

  bool isInitialized_ = false;
};

class [[deprecated("Use CoreService")]] CoreModule : public CoreService{};

}  // namespace Halvorn
