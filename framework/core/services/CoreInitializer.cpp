/*
 * Runs start-up and shutdown as chains of asynchronous steps, each continuing from the previous
 * one's callback. Initialize loads the configuration and may wait for a remote handler;
 * StartServices then builds the ordered list and feeds it to the one shared StepSequence, whose
 * outcome reaches Finish, after a reverse stop if the start failed. Deinitialize runs that
 * sequence backwards, stops the handler and resets the configuration. State flags turn away
 * overlapping calls, and a start number filters out stale handler answers. Released objects wait
 * in retired_ until Update.
 */
#include "framework/core/services/CoreInitializer.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "engine/time/Time.h"
#include "framework/core/Exceptions.h"
#include "framework/core/config/Config.h"
#include "framework/core/logging/Log.h"
#include "framework/core/reflection/ReflectionUtility.h"
#include "framework/core/services/ServiceDependencyOrder.h"
#include "framework/core/services/TypeConfigurableCoreServiceInitializer.h"
#include "framework/core/services/TypeCoreServiceInitializer.h"

namespace Halvorn::Initialization {
namespace {

using Engine::TypeInfo;
using Utility::ReflectionUtility;

std::shared_ptr<IRemoteConfigHandler> CreateRemoteConfigHandler(const std::string& typeName) {
  // The default handler may be missing from a program; only a type that is one is used.
  const TypeInfo* type = typeName.empty() ? nullptr : ReflectionUtility::GetTypeIncludingFormerNames(typeName);
  // An unknown or unsuitable type gives null, and Initialize then goes on to the services without
  // a handler.
  if (!type || !type->CanCreate() || !type->IsAssignableTo(Engine::Types::Of<IRemoteConfigHandler>())) return nullptr;
  return Engine::Types::Create<IRemoteConfigHandler>(*type);
}

}  // namespace

CoreInitializer::CoreInitializer(CoreFacade facade, ConfigLoader loader, RealClock clock)
    : facade_(std::move(facade)), loader_(std::move(loader)), clock_(std::move(clock)) {
  if (!clock_) clock_ = [] { return Engine::Time::RealtimeSinceStartup(); };
}

// The sequence's callbacks capture `this`, so it is cancelled before the members go.
CoreInitializer::~CoreInitializer() { sequence_.Cancel(); }

std::shared_ptr<ServicesFacadeConfig> CoreInitializer::ServicesFacadeConfig() {
  if (!servicesFacadeConfig_) servicesFacadeConfig_ = ServicesFacadeConfig::Read(config_);
  return servicesFacadeConfig_;
}

void CoreInitializer::InitializeLocalConfig() {
  // A failed start keeps its configuration, so the next start reuses it; a completed stop resets
  // it and makes the next start load again.
  if (config_) return;
  config_ = loader_ ? loader_() : nullptr;
  if (config_ && facade_.setConfig) facade_.setConfig(config_);
}

void CoreInitializer::Initialize(std::function<void(bool)> callback) {
  if (isInitialized_) {
    Log::Warning("Core is already initialized. Cannot initialize it again until it's deinitialized.");
    if (callback) callback(true);
    return;
  }
  if (isInitializing_) {
    Log::Warning(
        "Core is in process of initialization. Cannot Initialize it again until current initialization process fails "
        "or until it's deinitialized.");
    if (callback) initializationCallbacks_.push_back(std::move(callback));
    return;
  }
  // Set before the loader or a handler runs, so that a nested Initialize call is queued instead of
  // beginning a second start.
  isInitializing_ = true;
  const std::uint64_t start = ++start_;
  if (callback) initializationCallbacks_.push_back(std::move(callback));
  InitializeLocalConfig();
  if (!config_) {
    Log::Error("Core cannot be initialized without its configuration.");
    Finish(false);
    return;
  }

  if (facade_.setRemoteConfigHandler) {
    if (auto handler = CreateRemoteConfigHandler(ServicesFacadeConfig()->remoteConfigHandlerTypeName)) {
      remoteConfigHandler_ = handler;
      facade_.setRemoteConfigHandler(handler);
      if (ServicesFacadeConfig()->waitForRemoteConfig) {
        // The start number travels with the callback so that StartServices can tell this start's
        // answer from an older one. The return below keeps the services from starting before the
        // handler has answered.
        handler->Initialize([this, start] { StartServices(start); });
        return;
      }
      handler->Initialize(nullptr);
    }
  }
  StartServices(start);
}

void CoreInitializer::StartServices(std::uint64_t start) {
  // A handler that answers late or twice starts nothing more.
  if (start != start_ || !isInitializing_ || servicesStartedFor_ == start) return;
  // Recorded before any service starts, so a repeated answer is turned away while this start is
  // still running. Start numbers begin at 1, so the initial 0 blocks none.
  servicesStartedFor_ = start;
  Exceptions::Initialize(config_->GetPropertyTree("diagnostics"));
  if (!BuildServiceList()) {
    // No service has been started yet, so there is nothing to stop first.
    Finish(false);
    return;
  }
  sequence_.Start(
      initializers_.size(),
      [this](std::size_t index, StepSequence::Done done) {
        // Both values are reset for each step, so the waiting time is measured per service and a
        // slow one is reported once.
        stepStartedAt_ = clock_();
        slowServiceReported_ = false;
        initializers_[index]->InitializeService(std::move(done));
      },
      [this](std::size_t index, bool result) { return OnServiceFinished(index, result); },
      [this](bool completed) {
        // An incomplete start reports its failure after the services that did start have been
        // stopped.
        if (completed)
          Finish(true);
        else
          StopStartedServices();
      });
}

bool CoreInitializer::BuildServiceList() {
  const std::vector<const TypeInfo*> types =
      ReflectionUtility::GetInheritingTypes(Engine::Types::Of<ICoreService>(), true, true);

  std::vector<InitializerPtr> configurable;
  std::vector<const TypeInfo*> configuredTypes;
  for (const TypeInfo* type : types) {
    if (!type->IsInterface() || !type->HasAttribute<ServiceTypeKeyAttribute>()) continue;
    auto initializer = std::make_shared<TypeConfigurableCoreServiceInitializer>(*type, config_);
    initializer->Initialize();
    configurable.push_back(initializer);
    configuredTypes.push_back(type);
  }

  std::vector<InitializerPtr> list;
  for (const TypeInfo* type : types) {
    if (type->IsInterface() || type->IsAbstract()) continue;
    // A class that implements a key-configured interface gets no entry of its own; otherwise it
    // would be listed beside the implementation chosen through the configuration.
    const bool configured = std::any_of(configuredTypes.begin(), configuredTypes.end(),
                                        [&](const TypeInfo* key) { return type->IsAssignableTo(*key); });
    if (configured) continue;
    auto initializer = std::make_shared<TypeCoreServiceInitializer>(*type);
    initializer->InitializeRequiredServicesTypesList();
    list.push_back(initializer);
  }
  // An interface whose initializer cannot create an instance is left out of the list but stays in
  // configuredTypes, which OrderServices also receives.
  for (const InitializerPtr& initializer : configurable)
    if (initializer->CanCreateInstance()) list.push_back(initializer);

  // The initializers receive pointers into the facade's property list, so that vector must not be
  // resized while they may still use them.
  for (const InitializerPtr& initializer : list)
    for (const FacadeProperty& property : facade_.serviceProperties)
      if (property.type == initializer->ServiceIdentifyingType()) initializer->SetCorePropertyInfo(&property);

  ServiceOrder order;
  // An exception becomes a failed start here. If it escaped, isInitializing_ would stay true and
  // the queued callbacks would not get a result.
  try {
    order = OrderServices(list, configuredTypes);
  } catch (const std::exception& exception) {
    Log::Error(exception.what());
    return false;
  }
  if (!order.requirementsMet) return false;

  // An instance of the wrong type is left out of the start rather than waited for.
  std::erase_if(order.initializers,
                [](const InitializerPtr& initializer) { return !initializer->CreateServiceInstance(); });
  for (const InitializerPtr& initializer : initializers_) retired_.push_back(initializer);
  initializers_ = std::move(order.initializers);
  return true;
}

// Returns whether the start may go on. A failed service ends it when its initializer treats
// failure as fatal and its exact full type name is not in the configured ignore list.
bool CoreInitializer::OnServiceFinished(std::size_t index, bool result) {
  const CoreServiceInitializer& initializer = *initializers_[index];
  const std::string name = initializer.ServiceType()->FullName();
  Log::InfoFormat("Initialize service of type '{0}'", name);
  if (result || !initializer.FailCoreInitializationOnServiceInitializationFail()) return true;
  const auto& ignored = ServicesFacadeConfig()->ignoredInitializationFailureTypes;
  if (std::find(ignored.begin(), ignored.end(), name) != ignored.end()) return true;
  Log::ErrorFormat("Core initialization failed. Service that failed to initialize is '{0}'", name);
  return false;
}

void CoreInitializer::StopStartedServices() {
  // Each service is asked for its state because tolerated failures leave gaps: if A started, B
  // failed but was ignored and C failed fatally, only A is stopped.
  std::vector<InitializerPtr> started;
  for (const InitializerPtr& initializer : initializers_)
    if (initializer->IsServiceInitialized()) started.push_back(initializer);
  // This restarts sequence_ from within its own completion callback, which StepSequence must
  // allow. The list is dropped before Finish so that the callbacks already find no services.
  StopInReverse(std::move(started), [this] {
    // Stopped services are not handed out: GetService answers null until a start succeeds.
    DropServiceList(true);
    Finish(false);
  });
}

void CoreInitializer::StopInReverse(std::vector<InitializerPtr> services, std::function<void()> then) {
  // The count is taken before the vector is moved into the lambda, which leaves the parameter
  // without its elements.
  const std::size_t count = services.size();
  sequence_.Start(
      count,
      [services = std::move(services)](std::size_t index, StepSequence::Done done) {
        // With three services, step 0 takes position 2 and step 2 takes position 0.
        const InitializerPtr& initializer = services[services.size() - 1 - index];
        Log::InfoFormat("Deinitialize service of type '{0}'", initializer->ServiceType()->FullName());
        // A stop has no result of its own, so the step always counts as successful and the
        // remaining services are stopped too.
        initializer->DeinitializeService([done] { done(true); });
      },
      nullptr, [then = std::move(then)](bool) { then(); });
}

void CoreInitializer::Finish(bool result) {
  Log::InfoFormat("'{0}' initialization finished with {1}.", facade_.className, result ? "success" : "failure");
  // The flags are settled before the callbacks run, so a callback may call Initialize or
  // Deinitialize at once.
  isInitializing_ = false;
  isInitialized_ = result;
  // Taking the list out first lets a callback queue a new one without changing the vector being
  // walked.
  std::vector<std::function<void(bool)>> callbacks = std::exchange(initializationCallbacks_, {});
  for (auto& callback : callbacks) callback(result);
}

void CoreInitializer::Deinitialize(bool clearServiceInstances, std::function<void()> callback) {
  // This also refuses a stop while a start is still running; that start goes on.
  if (!isInitialized_) {
    Log::Warning("Cannot start deinitialization process until Core is initialized.");
    if (callback) callback();
    return;
  }
  if (isDeinitializing_) {
    Log::Warning(
        "Core is being deinitialized. Cannot start another deinitialization process until current one is finished.");
    // Runs at once and does not wait for the stop in progress to end.
    if (callback) callback();
    return;
  }
  isDeinitializing_ = true;
  deinitializationCallback_ = std::move(callback);
  Log::InfoFormat("Deinitializing Core class of type '{0}'", facade_.className);
  // The sequence gets a copy of the list; initializers_ stays filled, so GetService can still find
  // services while they are being stopped.
  StopInReverse(initializers_, [this, clearServiceInstances] {
    StopRemoteConfigHandler([this, clearServiceInstances] { FinishDeinitialization(clearServiceInstances); });
  });
}

void CoreInitializer::StopRemoteConfigHandler(std::function<void()> then) {
  std::shared_ptr<IRemoteConfigHandler> handler = std::exchange(remoteConfigHandler_, nullptr);
  if (!handler) {
    then();
    return;
  }
  // The member no longer holds the handler, so retired_ keeps it beyond this call. The facade slot
  // is emptied once the handler has answered.
  retired_.push_back(handler);
  handler->Deinitialize([this, then = std::move(then)] {
    if (facade_.setRemoteConfigHandler) facade_.setRemoteConfigHandler(nullptr);
    then();
  });
}

void CoreInitializer::FinishDeinitialization(bool clearServiceInstances) {
  DropServiceList(clearServiceInstances);
  ResetConfig();
  isInitialized_ = false;
  isDeinitializing_ = false;
  // The state is already idle and the member already empty, so the callback may start the system
  // again, and a later stop can store its own callback.
  if (auto callback = std::exchange(deinitializationCallback_, nullptr)) callback();
}

void CoreInitializer::DropServiceList(bool clearServiceInstances) {
  for (const InitializerPtr& initializer : initializers_) {
    if (clearServiceInstances) {
      // The instance is retained before the initializer lets go of it, because one of its own
      // calls may have led here.
      if (initializer->ServiceInstance()) retired_.push_back(initializer->ServiceInstance());
      initializer->ClearServiceInstance();
    }
    retired_.push_back(initializer);
  }
  initializers_.clear();
}

void CoreInitializer::ResetConfig() {
  if (config_) config_->ClearWeakReferences();
  config_.reset();
  servicesFacadeConfig_.reset();
}

void CoreInitializer::Update() {
  // This comes before the checks so that objects are freed in any state. Update must not be called
  // from inside a service's or handler's call, as it could destroy the object still running.
  retired_.clear();
  if (!isInitializing_ || !sequence_.Waiting() || slowServiceReported_ || initializers_.empty()) return;
  // At 9.9 seconds nothing is logged; from 10 on the warning appears once, and the start is not
  // aborted.
  if (clock_() - stepStartedAt_ < SlowServiceWarningSeconds) return;
  slowServiceReported_ = true;
  const std::size_t index = sequence_.Index();
  if (index >= initializers_.size()) return;
  Log::WarningFormat(
      "Service of type '{0}' has not finished its initialization after {1} seconds; Core initialization keeps waiting "
      "for it.",
      initializers_[index]->ServiceType()->FullName(), SlowServiceWarningSeconds);
}

}  // namespace Halvorn::Initialization
