#pragma once
// The framework's single static entry point: starts and stops the framework, holds the loaded
// configuration, exposes each framework service through a typed property and any service through
// GetService<T>(), and announces the lifecycle through five events.
//
// Start order: WillInitialize; configuration loaded; start-up scene loaded additively (when the
// services-facade section names one); services created and started one at a time; start-up scene
// unload requested; on success States()->StartUp() (when a state service exists) and
// InitializationSucceeded, on failure InitializationFailed; then the caller's callback.
// Stop order (Deinitialize): WillDeinitialize; IsDeinitializing; the state service shut down
// (when one exists); the roots of the "Core" scene destroyed; services stopped in reverse start
// order; IsDeinitializing cleared; Deinitialized; the caller's callback.
//
// The program's start-up calls EnsureCreated() once the logger, the registered types and the first
// scene exist; it starts the framework when the configuration asks for an automatic start. Main
// thread only.

#include <functional>
#include <memory>

#include "engine/core/Event.h"
#include "engine/scene/Scene.h"
#include "framework/core/config/Config.h"
#include "framework/core/services/AbsentServiceInterfaces.h"
#include "framework/core/services/CoreInitializer.h"
#include "framework/core/services/IActivityService.h"
#include "framework/core/services/IAssetsService.h"
#include "framework/core/services/IDataService.h"
#include "framework/core/services/IInputService.h"
#include "framework/core/services/ILocalizationService.h"
#include "framework/core/services/ILoggerConfiguratorService.h"
#include "framework/core/services/IRemoteConfigHandler.h"
#include "framework/core/services/ISceneBehaviourHostService.h"

class Core {
 public:
  using ConfigLoader = Halvorn::Initialization::CoreInitializer::ConfigLoader;

  // Creates the start-up once and, when the services-facade section's initializeCoreAutomatically
  // is true (its default), starts the framework without a callback.
  static void EnsureCreated();

  // While started: a warning and callback(true). While starting: the callback gets that start's
  // result. While stopping: a warning and callback(false).
  static void Initialize(std::function<void(bool)> callback = nullptr);
  // Stops the framework and clears the service instances; checks no state itself.
  static void Deinitialize(std::function<void()> callback = nullptr);
  // Like Deinitialize, but leaves the state service and the "Core" scene alone and can keep the
  // service instances.
  static void ShutDown(bool clearServiceInstances, std::function<void()> callback = nullptr);

  static bool IsInitialized();
  static bool IsInitializing();
  static bool IsShuttingDown();
  static bool IsDeinitializing();
  // The loaded configuration, from which each service reads its section as a typed node; kept
  // after a stop until the next start loads it anew.
  static const std::shared_ptr<Halvorn::Config::Config>& Config();
  // The runtime scene "Core", created again when it is gone; invalid without a scene system.
  static Engine::Scene Scene();

  static const std::shared_ptr<Halvorn::Data::IDataService>& Data();
  static const std::shared_ptr<Halvorn::Hostix::ISceneBehaviourHostService>& SceneBehaviourHost();
  static const std::shared_ptr<Halvorn::IActivityService>& Activity();
  static const std::shared_ptr<Halvorn::States::IStateService>& States();
  static const std::shared_ptr<Halvorn::Input::IInputService>& Input();
  static const std::shared_ptr<Halvorn::Assets::IAssetsService>& Assets();
  static const std::shared_ptr<Halvorn::Advertisements::IAdvertsService>& Adverts();
  static const std::shared_ptr<Halvorn::Audio::IAudioService>& Audio();
  static const std::shared_ptr<Halvorn::Localization::ILocalizationService>& Localization();
  [[deprecated("Locale is obsolete and will be removed in the future. Use Localization instead.")]] static const std::
      shared_ptr<Halvorn::Localization::ILocalizationService>&
      Locale() {
    return Localization();
  }
  static const std::shared_ptr<Halvorn::Plugins::IPluginsService>& Plugins();
  static const std::shared_ptr<Halvorn::UI::IUIService>& UI();
  static const std::shared_ptr<Halvorn::Logging::ILoggerConfiguratorService>& LoggerConfigurator();
  static const std::shared_ptr<Halvorn::Initialization::IRemoteConfigHandler>& RemoteConfigHandler();

  // The first started service, in start order, whose implementation is T or derives from or
  // implements T; null before the first start, after a failed start, or when none matches.
  template <class T>
  static std::shared_ptr<T> GetService() {
    return Initializer().GetService<T>();
  }
  template <class M>
  [[deprecated("GetModule is obsolete. Use GetService instead.")]] static std::shared_ptr<M> GetModule() {
    return GetService<M>();
  }

  // The back-navigation request: the focused window's handler, else the state service, else the
  // window service hides its focused window. Does nothing without window and state services.
  static void RequestBack();

  static inline Engine::Event<Core> WillInitialize;
  static inline Engine::Event<Core> InitializationSucceeded;
  static inline Engine::Event<Core> InitializationFailed;
  static inline Engine::Event<Core> WillDeinitialize;
  static inline Engine::Event<Core> Deinitialized;

  // Where the configuration comes from; null restores the packaged configuration.
  static void SetConfigLoader(ConfigLoader loader);
  // Forgets every service, flag, handler, the loader and the start-up itself, stopping nothing.
  static void ResetForTests();

 private:
  struct State;
  static std::unique_ptr<State>& StateSlot();
  static State& GetState();
  static Halvorn::Initialization::CoreInitializer& Initializer();
  static void ContinueDeinitialization(std::function<void()> callback);
};
