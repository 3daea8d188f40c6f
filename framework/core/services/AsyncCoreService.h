#pragma once
// Base of the asynchronous services: a concrete service writes its start and stop as
// Initialize(callback) and Deinitialize(callback) and calls the callback exactly once when each
// has ended (on the main thread, possibly in a later frame). The base raises the events of
// IAsyncCoreService around them and keeps IsInitialized, which has its new value when the result
// event runs. Stopping a stopped service warns and still raises Deinitialized, so that a caller
// waiting for the event goes on.

#include <functional>

#include "framework/core/services/CoreServiceInterfaces.h"

namespace Halvorn {

class AsyncCoreService : public virtual ICoreService, public virtual IAsyncCoreService {
 public:
  bool IsInitialized() const override { return isInitialized_; }

 protected:
  AsyncCoreService() = default;
  virtual void Initialize(std::function<void(bool)> callback) = 0;
  virtual void Deinitialize(std::function<void()> callback) = 0;

  void OnInitializationFinished(bool result);
  void OnDeinitialized();

 private:
  // Callers outside the class go through ICoreServiceBase.
  void Initialize() final;
  void Deinitialize() final;

  bool isInitialized_ = false;
};

class [[deprecated("Use AsyncCoreService")]] AsyncCoreModule : public AsyncCoreService{};

}  // namespace Halvorn
