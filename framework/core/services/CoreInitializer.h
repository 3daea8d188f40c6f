#pragma once
// The start-up behind a facade class: loads the local configuration, optionally starts a
// remote-configuration handler, discovers the service types of the type registry, chooses the
// implementation of each key-configured service interface, orders all services by their declared
// dependencies, checks the required ones, creates the instances, hands them to the facade's typed
// slots and starts them strictly one after another; stops them in reverse order.
//
// States: idle, initializing, initialized, deinitializing (still initialized). A failed start
// stops, in reverse order, the services that did start, clears the facade slots, drops the service
// list (GetService answers null until a start succeeds) and returns to idle. Each start builds new
// initializers and so new instances. Main thread only; asynchronous
// services answer through their events, possibly frames later.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/config/Config.h"
#include "framework/core/services/CoreServiceInitializer.h"
#include "framework/core/services/FacadeProperty.h"
#include "framework/core/services/IRemoteConfigHandler.h"
#include "framework/core/services/ServicesFacadeConfig.h"
#include "framework/core/services/StepSequence.h"

namespace Halvorn::Initialization {

// What the start-up needs of its facade class: its name for messages and its typed slots.
struct CoreFacade {
  std::string className;
  std::vector<FacadeProperty> serviceProperties;
  std::function<void(const std::shared_ptr<Config::Config>&)> setConfig;
  // Empty when the facade has no slot for a remote-configuration handler.
  std::function<void(const std::shared_ptr<IRemoteConfigHandler>&)> setRemoteConfigHandler;
};

class CoreInitializer {
 public:
  using ConfigPtr = std::shared_ptr<::Halvorn::Config::Config>;
  using ConfigLoader = std::function<ConfigPtr()>;
  // Real seconds, unaffected by the time scale.
  using RealClock = std::function<double()>;
  static constexpr double SlowServiceWarningSeconds = 10.0;

  CoreInitializer(CoreFacade facade, ConfigLoader loader, RealClock clock = {});
  ~CoreInitializer();
  CoreInitializer(const CoreInitializer&) = delete;
  CoreInitializer& operator=(const CoreInitializer&) = delete;

  bool IsInitialized() const { return isInitialized_; }
  bool IsInitializing() const { return isInitializing_; }
  bool IsDeinitializing() const { return isDeinitializing_; }
  const ConfigPtr& Config() const { return config_; }
  // Read from the loaded configuration on first use and kept until the configuration is reset.
  std::shared_ptr<Initialization::ServicesFacadeConfig> ServicesFacadeConfig();
  const std::vector<FacadeProperty>& CoreProperties() const { return facade_.serviceProperties; }

  // Loads the configuration unless one is loaded and hands it to the facade; a start without one
  // fails.
  void InitializeLocalConfig();
  // Calls back with the start's result. While started: a warning and true at once. While
  // starting: the callback waits for that start's result.
  void Initialize(std::function<void(bool)> callback);
  void Deinitialize(std::function<void()> callback) { Deinitialize(true, std::move(callback)); }
  void Deinitialize(bool clearServiceInstances, std::function<void()> callback);

  // The instance of the first service, in start order, whose implementation is or derives from
  // M; null before a start has built its service list, after a failed start or a stop, or when
  // none matches.
  template <class M>
  std::shared_ptr<M> GetService() const {
    const Engine::TypeInfo& wanted = Engine::Types::Of<M>();
    for (const InitializerPtr& initializer : initializers_)
      if (initializer->ServiceType() && initializer->ServiceType()->IsAssignableTo(wanted))
        return std::dynamic_pointer_cast<M>(initializer->ServiceInstance());
    return nullptr;
  }

  // Once per frame: names a service that has kept the start waiting for SlowServiceWarningSeconds,
  // and frees what earlier starts and stops left behind.
  void Update();

 private:
  using InitializerPtr = std::shared_ptr<CoreServiceInitializer>;

  void StartServices(std::uint64_t start);
  bool BuildServiceList();
  bool OnServiceFinished(std::size_t index, bool result);
  void StopStartedServices();
  void StopInReverse(std::vector<std::shared_ptr<CoreServiceInitializer>> services, std::function<void()> then);
  void Finish(bool result);
  void StopRemoteConfigHandler(std::function<void()> then);
  void FinishDeinitialization(bool clearServiceInstances);
  // Forgets the service list (keeping its objects until the next Update); with
  // clearServiceInstances also the instances, whose facade slots become null.
  void DropServiceList(bool clearServiceInstances);
  void ResetConfig();

  CoreFacade facade_;
  ConfigLoader loader_;
  RealClock clock_;
  ConfigPtr config_;
  std::shared_ptr<Initialization::ServicesFacadeConfig> servicesFacadeConfig_;
  std::shared_ptr<IRemoteConfigHandler> remoteConfigHandler_;
  std::vector<InitializerPtr> initializers_;
  std::vector<std::function<void(bool)>> initializationCallbacks_;
  std::function<void()> deinitializationCallback_;
  StepSequence sequence_;
  std::uint64_t start_ = 0;
  std::uint64_t servicesStartedFor_ = 0;
  double stepStartedAt_ = 0;
  bool slowServiceReported_ = false;
  // Objects released while their own calls may still be on the stack; freed by the next Update().
  std::vector<std::shared_ptr<void>> retired_;
  bool isInitialized_ = false;
  bool isInitializing_ = false;
  bool isDeinitializing_ = false;
};

}  // namespace Halvorn::Initialization
