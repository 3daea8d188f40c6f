#pragma once
// The contracts the start-up talks to. A synchronous service is ready when its Initialize()
// returns. An asynchronous service (one that is also an IAsyncCoreService) reports the end of its
// start and of its stop through its events, on the main thread, possibly frames later.
// Every service has a public parameterless constructor and is created only by the start-up.

#include <string>

#include "engine/core/Event.h"

namespace Halvorn {

class ICoreServiceBase {
 public:
  ICoreServiceBase() = default;
  ICoreServiceBase(const ICoreServiceBase&) = delete;
  ICoreServiceBase& operator=(const ICoreServiceBase&) = delete;
  virtual ~ICoreServiceBase() = default;
  virtual bool IsInitialized() const = 0;
  virtual void Initialize() = 0;
  virtual void Deinitialize() = 0;
};

// Marks a class as a service that the start-up discovers and starts.
class ICoreService : public virtual ICoreServiceBase {};

class IAsyncCoreService : public virtual ICoreServiceBase, public Engine::EventSource<IAsyncCoreService> {
 public:
  // After WillInitialize exactly one of the two result events follows; IsInitialized() already
  // has its new value when it runs. WillDeinitialize is followed by Deinitialized.
  Engine::Event<IAsyncCoreService> WillInitialize;
  Engine::Event<IAsyncCoreService> InitializationSucceeded;
  Engine::Event<IAsyncCoreService> InitializationFailed;
  Engine::Event<IAsyncCoreService> WillDeinitialize;
  Engine::Event<IAsyncCoreService> Deinitialized;
};

// The registered name of the object's run-time type, for messages.
std::string RuntimeTypeName(const ICoreServiceBase& service);

// Older names, kept so that code written against them still compiles.
using ICoreModuleBase [[deprecated("Use ICoreServiceBase")]] = ICoreServiceBase;
using ICoreModule [[deprecated("Use ICoreService")]] = ICoreService;
using IAsyncCoreModule [[deprecated("Use IAsyncCoreService")]] = IAsyncCoreService;

}  // namespace Halvorn
