/*
 * Describes the service contracts to the type registry, so that the start-up can look them up by
 * full name and read their attributes. Interfaces with a configurable implementation go through
 * RegisterKeyed and carry a configuration path, a default type name and a failure flag;
 * TypeConfigurableCoreServiceInitializer later reads the path and the default. Interfaces
 * registered by RegisterIdentifying carry a marker instead, which TypeCoreServiceInitializer looks
 * for among the bases of a discovered class. Default implementations are given as text, so their
 * classes are not needed here.
 */
#include "framework/core/services/ServiceTypes.h"

#include <string>

#include "engine/core/TypeRegistry.h"
#include "framework/core/config/ConfigTypes.h"
#include "framework/core/services/AbsentServiceInterfaces.h"
#include "framework/core/services/AsyncCoreService.h"
#include "framework/core/services/CoreService.h"
#include "framework/core/services/IActivityService.h"
#include "framework/core/services/IAssetsService.h"
#include "framework/core/services/IConsentService.h"
#include "framework/core/services/IDataService.h"
#include "framework/core/services/IFirebaseCrashlyticsService.h"
#include "framework/core/services/IFirebaseInAppMessagingService.h"
#include "framework/core/services/IFirebaseMessagingService.h"
#include "framework/core/services/IInputService.h"
#include "framework/core/services/ILocalizationService.h"
#include "framework/core/services/ILoggerConfiguratorService.h"
#include "framework/core/services/IRemoteConfigHandler.h"
#include "framework/core/services/ISceneBehaviourHostService.h"
#include "framework/core/services/ServiceAttributes.h"
#include "framework/core/services/ServicesFacadeConfig.h"

namespace Halvorn {
namespace {

using Engine::Types;

// A service interface whose implementation the configuration names under `keyName`.
template <class I>
void RegisterKeyed(std::string fullName, const char* keyName, std::string defaultType, bool fatal) {
  // The path is the shared prefix plus keyName: for dataServiceType it becomes
  // "servicesFacade/servicesConfig/dataServiceType". The prefix is wrapped in std::string because
  // two plain character pointers cannot be added.
  Types::RegisterInterface<I>(std::move(fullName))
      .template Implements<ICoreService>()
      .Attribute(ServiceTypeKeyAttribute(std::string(Initialization::ServicesFacadeConfig::CoreServicesConfigPath) +
                                             "/" + keyName,
                                         std::move(defaultType)))
      .Attribute(ServiceInitializationConfigurationAttribute(fatal));
}

// The interface by which a service that no configuration names is known.
template <class I>
void RegisterIdentifying(std::string fullName) {
  // No ServiceTypeKeyAttribute is attached, so a TypeConfigurableCoreServiceInitializer given such
  // an interface would log an error and resolve no implementation.
  Types::RegisterInterface<I>(std::move(fullName))
      .template Implements<ICoreService>()
      .Attribute(ServiceIdentifyingTypeAttribute{});
}

}  // namespace

void RegisterServiceTypes() {
  Engine::TypeModule module("Halvorn.Core");
  Types::RegisterInterface<ICoreServiceBase>("Halvorn.ICoreServiceBase");
  Types::RegisterInterface<ICoreService>("Halvorn.ICoreService").Implements<ICoreServiceBase>();
  Types::RegisterInterface<IAsyncCoreService>("Halvorn.IAsyncCoreService").Implements<ICoreServiceBase>();
  Types::Register<CoreService>("Halvorn.CoreService").Implements<ICoreService>();
  // IAsyncCoreService extends ICoreServiceBase and not ICoreService, so this class has to list
  // both interfaces to count as an ICoreService as well.
  Types::Register<AsyncCoreService>("Halvorn.AsyncCoreService")
      .Implements<ICoreService>()
      .Implements<IAsyncCoreService>();
  Types::RegisterInterface<Initialization::IRemoteConfigHandler>("Halvorn.Initialization.IRemoteConfigHandler");
  // Has to come before the facade section on the next line, whose type has a configuration node as
  // its base.
  Config::RegisterConfigTypes();
  Initialization::ServicesFacadeConfig::RegisterTypes();

  // In this order the start-up meets them, and so it orders services that do not depend on each other.
  RegisterKeyed<Data::IDataService>("Halvorn.Data.IDataService", "dataServiceType", "Halvorn.Data.DataService", true);
  RegisterKeyed<Plugins::IPluginsService>("Halvorn.Plugins.IPluginsService", "pluginsServiceType",
                                          "Halvorn.TestPlugins.TestPluginsService", false);
  // The configuration is read under exactly this text, although it says "module" where the
  // interface says "service". Changing it to match would make existing configurations lose their
  // entry.
  RegisterKeyed<IActivityService>("Halvorn.IActivityService", "activityModuleType", "Halvorn.ActivityService", true);
  // Among the keyed services, only this one and the plugins service pass false, so their failed
  // start does not by itself fail the whole start.
  RegisterKeyed<IDateTimeProviderService>("Halvorn.IDateTimeProviderService", "dateTimeServiceType", "", false);
  RegisterKeyed<States::IStateService>("Halvorn.States.IStateService", "stateServiceType",
                                       "Halvorn.States.StateService", true);
  RegisterKeyed<UI::IUIService>("Halvorn.UI.IUIService", "uiModuleType", "Halvorn.UI.UIService", true);
  RegisterKeyed<Hostix::ISceneBehaviourHostService>("Halvorn.Hostix.ISceneBehaviourHostService",
                                                    "sceneBehaviourHostServiceType",
                                                    "Halvorn.Hostix.SceneBehaviourHostService", true);
  RegisterKeyed<Logging::ILoggerConfiguratorService>(
      "Halvorn.Logging.ILoggerConfiguratorService", "loggerConfiguratorServiceType",
      "Halvorn.FilteredLoggerConfigurator.LoggerConfiguratorService", true);
  RegisterKeyed<Localization::ILocalizationService>("Halvorn.Localization.ILocalizationService",
                                                    "localizationServiceType",
                                                    "Halvorn.Localization.LocalizationService", true);
  RegisterKeyed<Input::IInputService>("Halvorn.Input.IInputService", "inputServiceType", "Halvorn.Input.InputService",
                                      true);
  RegisterKeyed<Audio::IAudioService>("Halvorn.Audio.IAudioService", "audioServiceType", "Halvorn.Audio.AudioService",
                                      true);
  RegisterKeyed<Assets::IAssetsService>("Halvorn.Assets.IAssetsService", "assetsServiceType",
                                        "Halvorn.Assets.AssetsService", true);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  // The registration names a type marked as deprecated, so the warning is silenced around this
  // statement alone. The type is linked to IAssetsService as its base and gets no type key or
  // failure flag of its own here.
  Types::RegisterInterface<Assets::AssetsModule>("Halvorn.Assets.AssetsModule").Implements<Assets::IAssetsService>();
#pragma GCC diagnostic pop
  RegisterKeyed<Advertisements::IAdvertsService>("Halvorn.Advertisements.IAdvertsService", "advertsServiceType",
                                                 "Halvorn.Advertisements.AdvertsService", true);
  // These interfaces have no configuration key; a class that implements one is known by it. The
  // search stops at the first marked interface it meets, so a class implementing two of them is
  // known by only one.
  RegisterIdentifying<Native::IFirebaseMessagingService>("Halvorn.Native.IFirebaseMessagingService");
  RegisterIdentifying<Native::IFirebaseInAppMessagingService>("Halvorn.Native.IFirebaseInAppMessagingService");
  RegisterIdentifying<Native::IFirebaseCrashlyticsService>("Halvorn.Native.IFirebaseCrashlyticsService");
  RegisterIdentifying<Privacy::IConsentService>("Halvorn.Privacy.IConsentService");
}

}  // namespace Halvorn
