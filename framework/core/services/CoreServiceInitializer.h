#pragma once
// One service of a start: its implementation and identifying types, its declared dependencies,
// its instance and the facade slot that receives it, and the start and stop of that instance.
// An asynchronous instance is followed through its result and Deinitialized events.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/TypeRegistry.h"
#include "framework/core/services/CoreServiceInterfaces.h"
#include "framework/core/services/FacadeProperty.h"
#include "framework/core/services/ServiceAttributes.h"

namespace Halvorn::Initialization {

// A declared dependency: the type name as declared and the type it names (null when no registered
// type has that name, so that it matches no service).
struct ServiceDependency {
  std::string name;
  const Engine::TypeInfo* type = nullptr;
};
using ServiceDependencies = std::optional<std::vector<ServiceDependency>>;

class CoreServiceInitializer {
 public:
  virtual ~CoreServiceInitializer();
  CoreServiceInitializer(const CoreServiceInitializer&) = delete;
  CoreServiceInitializer& operator=(const CoreServiceInitializer&) = delete;

  // "<initializer class> - <implementation type>".
  virtual std::string ToString() const;
  // The implementation class; null when unknown.
  virtual const Engine::TypeInfo* ServiceType() const = 0;
  // The type the service is known by.
  virtual const Engine::TypeInfo* ServiceIdentifyingType() const = 0;
  virtual void Initialize() {}
  // Creates the instance unless there is one and hands it to the facade slot. False, with an
  // error logged and no instance kept, when the implementation is not of the identifying type.
  virtual bool CreateServiceInstance();
  // Forgets the instance and clears the facade slot.
  virtual void ClearServiceInstance();

  const std::shared_ptr<ICoreService>& ServiceInstance() const { return instance_; }
  const FacadeProperty* CorePropertyInfo() const { return coreProperty_; }
  void SetCorePropertyInfo(const FacadeProperty* property) { coreProperty_ = property; }
  // Unset when the implementation declares none.
  const ServiceDependencies& RequiredServices() const { return requiredServices_; }
  const ServiceDependencies& InitializeAfterServices() const { return initializeAfterServices_; }
  bool IsServiceInitialized() const { return isServiceInitialized_; }
  bool CanCreateInstance() const { return ServiceType() != nullptr; }
  // The attribute of the identifying type, else of the implementation, else null.
  const ServiceInitializationConfigurationAttribute* ServiceInitializationConfiguration() const;
  bool FailCoreInitializationOnServiceInitializationFail() const;
  // The instance as an asynchronous service; null for a synchronous one or without instance.
  IAsyncCoreService* AsyncService() const { return async_; }

  // Starts the instance and calls back with whether it is initialized. An exception from the
  // service's start is logged with the implementation's name and answers false.
  void InitializeService(std::function<void(bool)> callback);
  // Stops the instance; calls back when it has stopped (at once without instance).
  void DeinitializeService(std::function<void()> callback);
  // Reads the dependency attributes of the implementation class (own attributes only).
  void InitializeRequiredServicesTypesList();

 protected:
  CoreServiceInitializer() = default;
  virtual const char* InitializerClassName() const = 0;

 private:
  void OnAsyncResult(bool result);
  void OnAsyncDeinitialized();
  // Runs a call of the service; false, with the exception logged, when it threw.
  bool Guarded(const char* stage, const std::function<void()>& call);

  std::shared_ptr<ICoreService> instance_;
  IAsyncCoreService* async_ = nullptr;
  const FacadeProperty* coreProperty_ = nullptr;
  ServiceDependencies requiredServices_;
  ServiceDependencies initializeAfterServices_;
  bool isServiceInitialized_ = false;
  std::function<void(bool)> initializationCallback_;
  std::function<void()> deinitializationCallback_;
  Engine::ConnectionGroup asyncConnections_;
};

}  // namespace Halvorn::Initialization
