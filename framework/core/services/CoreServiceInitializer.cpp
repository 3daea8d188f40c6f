/*
 * Carries one service from creation through start and stop to release, and gives its caller the
 * same callbacks whether the service is synchronous or asynchronous. The instance is created
 * first, then started, stopped and cleared. A synchronous service is answered before the call
 * returns; for an asynchronous one the callback is kept until the service's event arrives or its
 * call throws. The dependency lists are only read here from the type's attributes; starting a
 * service does not check them.
 */
#include "framework/core/services/CoreServiceInitializer.h"

#include <exception>
#include <utility>

#include "framework/core/logging/Log.h"
#include "framework/core/reflection/ReflectionUtility.h"

namespace Halvorn::Initialization {
namespace {

std::string NameOf(const Engine::TypeInfo* type) { return type ? type->DisplayName() : std::string("null"); }

// Gives one entry for each name in declared order, duplicates included; a name that resolves to no
// type stays in the list.
std::vector<ServiceDependency> Resolve(const std::vector<std::string>& names) {
  std::vector<ServiceDependency> dependencies;
  for (const std::string& name : names)
    dependencies.push_back({name, Utility::ReflectionUtility::GetTypeIncludingFormerNames(name)});
  return dependencies;
}

// The editor's logger configurator announces its own start.
bool AnnouncesItsOwnStart(const Engine::TypeInfo* type) {
  const std::string name = type ? type->FullName() : std::string();
  const std::string quiet = "EditorLoggerConfiguratorService";
  // The dot makes this a match on the whole class name: "A.EditorLoggerConfiguratorService"
  // matches, "MyEditorLoggerConfiguratorService" does not.
  return name == quiet || name.ends_with("." + quiet);
}

}  // namespace

CoreServiceInitializer::~CoreServiceInitializer() = default;

std::string CoreServiceInitializer::ToString() const {
  return std::string(InitializerClassName()) + " - " + NameOf(ServiceType());
}

bool CoreServiceInitializer::CreateServiceInstance() {
  if (instance_) return true;
  const Engine::TypeInfo* type = ServiceType();
  const Engine::TypeInfo* identifying = ServiceIdentifyingType();
  if (!type || !identifying) return false;
  if (!type->IsAssignableTo(*identifying) || !type->IsAssignableTo(Engine::Types::Of<ICoreService>())) {
    Log::ErrorFormat("'{0}' is not an implementation of '{1}'. Invalid 'Services Facade Config'.", NameOf(type),
                     NameOf(identifying));
    return false;
  }
  instance_ = Engine::Types::Create<ICoreService>(*type);
  if (!instance_) return true;  // the registry has reported why; starting it answers false
  async_ = dynamic_cast<IAsyncCoreService*>(instance_.get());
  if (async_) {
    // Connected before any start, because the service may answer from inside its own Initialize().
    asyncConnections_ += async_->InitializationSucceeded.Connect([this] { OnAsyncResult(true); });
    asyncConnections_ += async_->InitializationFailed.Connect([this] { OnAsyncResult(false); });
    asyncConnections_ += async_->Deinitialized.Connect([this] { OnAsyncDeinitialized(); });
  }
  if (coreProperty_) coreProperty_->assign(instance_);
  return true;
}

void CoreServiceInitializer::ClearServiceInstance() {
  // The connections go first, so that a late event no longer reaches this object. async_ points
  // into the instance and is dropped before its owner. isServiceInitialized_ is left as it is, so
  // the stop has to come before this call.
  asyncConnections_.Clear();
  async_ = nullptr;
  instance_.reset();
  if (coreProperty_) coreProperty_->assign(nullptr);
}

const ServiceInitializationConfigurationAttribute* CoreServiceInitializer::ServiceInitializationConfiguration() const {
  if (const Engine::TypeInfo* identifying = ServiceIdentifyingType())
    if (auto* attribute = identifying->GetAttribute<ServiceInitializationConfigurationAttribute>()) return attribute;
  if (const Engine::TypeInfo* type = ServiceType())
    return type->GetAttribute<ServiceInitializationConfigurationAttribute>();
  return nullptr;
}

bool CoreServiceInitializer::FailCoreInitializationOnServiceInitializationFail() const {
  const auto* attribute = ServiceInitializationConfiguration();
  return attribute && attribute->FailCoreInitializationOnServiceInitializationFail;
}

void CoreServiceInitializer::InitializeService(std::function<void(bool)> callback) {
  if (isServiceInitialized_) {
    if (callback) callback(true);
    return;
  }
  if (async_) {
    // Kept before the call, since the service may raise its result event inside Initialize(). If
    // it answers and then throws, the callback is already empty, so the exception is logged but
    // the first answer stands.
    initializationCallback_ = std::move(callback);
    Log::InfoFormat("Will initialize service async: {0}", NameOf(ServiceIdentifyingType()));
    // A service that threw before answering has failed its start.
    if (!Guarded("initializing", [&] { static_cast<ICoreServiceBase&>(*instance_).Initialize(); }) &&
        initializationCallback_)
      OnAsyncResult(false);
    return;
  }
  if (!instance_) {
    if (callback) callback(false);
    return;
  }
  if (!AnnouncesItsOwnStart(ServiceType()))
    Log::InfoFormat("Will initialize service synch: {0}", NameOf(ServiceIdentifyingType()));
  Guarded("initializing", [&] { static_cast<ICoreServiceBase&>(*instance_).Initialize(); });
  // The service's own state decides, not the lack of an exception: one that returns without being
  // initialized answers false.
  isServiceInitialized_ = instance_->IsInitialized();
  if (callback) callback(isServiceInitialized_);
}

void CoreServiceInitializer::OnAsyncResult(bool result) {
  // Set before the callback runs, so that the callback sees the new value. A later event still
  // updates it, even with no callback left.
  isServiceInitialized_ = result;
  // Only the first answer of a start counts; the kept callback is cleared before it runs.
  if (auto callback = std::exchange(initializationCallback_, nullptr)) callback(result);
}

void CoreServiceInitializer::DeinitializeService(std::function<void()> callback) {
  if (!instance_) {
    if (callback) callback();
    return;
  }
  if (async_) {
    // A stop that throws before reporting its end counts as finished, so the caller is not left
    // waiting.
    deinitializationCallback_ = std::move(callback);
    if (!Guarded("deinitializing", [&] { static_cast<ICoreServiceBase&>(*instance_).Deinitialize(); }) &&
        deinitializationCallback_)
      OnAsyncDeinitialized();
    return;
  }
  Guarded("deinitializing", [&] { static_cast<ICoreServiceBase&>(*instance_).Deinitialize(); });
  isServiceInitialized_ = false;
  if (callback) callback();
}

void CoreServiceInitializer::OnAsyncDeinitialized() {
  isServiceInitialized_ = false;
  if (auto callback = std::exchange(deinitializationCallback_, nullptr)) callback();
}

// True means only that the call returned; an asynchronous service may still fail later.
bool CoreServiceInitializer::Guarded(const char* stage, const std::function<void()>& call) {
  try {
    call();
    return true;
  } catch (const std::exception& exception) {
    Log::ErrorFormat("Service of type '{0}' threw an exception while {1}: {2}", NameOf(ServiceType()), stage,
                     exception.what());
  } catch (...) {
    Log::ErrorFormat("Service of type '{0}' threw an exception while {1}.", NameOf(ServiceType()), stage);
  }
  return false;
}

void CoreServiceInitializer::InitializeRequiredServicesTypesList() {
  const Engine::TypeInfo* type = ServiceType();
  if (!type) return;
  // The older attribute is read only when the newer one is absent; the two are not merged. An
  // attribute without names gives an empty list, not an unset one.
  if (const auto* required = type->GetAttribute<RequiredServicesAttribute>())
    requiredServices_ = Resolve(required->RequiredServicesTypeNames);
  else if (const auto* older = type->GetAttribute<RequiredModulesAttribute>())
    requiredServices_ = Resolve(older->RequiredModulesTypeNames);
  else
    requiredServices_.reset();
  if (const auto* after = type->GetAttribute<InitializeAfterServicesAttribute>())
    initializeAfterServices_ = Resolve(after->ServicesTypeNames);
  else if (const auto* older = type->GetAttribute<InitializeAfterModulesAttribute>())
    initializeAfterServices_ = Resolve(older->ModulesTypeNames);
  else
    initializeAfterServices_.reset();
}

}  // namespace Halvorn::Initialization
