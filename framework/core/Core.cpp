/*
 * Runs the framework's start and stop around one lazily built State, which holds the service
 * pointers, the configuration, the lifecycle flags and the CoreInitializer that does the actual
 * service work. Initialize and Deinitialize hand the initializer a completion callback, and the
 * closing steps (flags, events, the caller's callback) run there, possibly after the call itself
 * has returned. In between, a watch object in the "Core" scene passes each frame's Update to the
 * initializer. The accessors only read State, so what they return changes as the initializer fills
 * or clears its fields.
 */
#include "framework/core/Core.h"

#include <string>
#include <utility>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "framework/core/config/ConfigTools.h"
#include "framework/core/logging/Log.h"

namespace {

using Halvorn::Initialization::CoreFacade;
using Halvorn::Initialization::CoreInitializer;
using Halvorn::Initialization::FacadeProperty;

constexpr const char* kCoreSceneName = "Core";
constexpr const char* kWatchObjectName = "Core Initialization Watch";

// Gives the start-up its per-frame call while it is in the "Core" scene.
class CoreInitializationWatch final : public Engine::Component {
 public:
  void Update() override {
    // The weak pointer keeps the watch from prolonging the initializer's life: once State has been
    // dropped, a watch still in the scene does nothing.
    if (auto initializer = watched_.lock()) initializer->Update();
  }
  void Watch(std::weak_ptr<CoreInitializer> initializer) { watched_ = std::move(initializer); }

 private:
  std::weak_ptr<CoreInitializer> watched_;
};

// A watch already marked for destruction does not count. Deinitialize destroys the roots of the
// scene, and a start that follows while they are still listed must get a watch of its own.
bool HasWatch(const Engine::Scene& scene) {
  for (Engine::GameObject* root : scene.GetRootGameObjects())
    if (root->Name() == kWatchObjectName && !root->IsDestroyRequested()) return true;
  return false;
}

}  // namespace

// The setters built in MakeInitializer capture this, so a State must stay at one address, which
// the unique_ptr in StateSlot ensures. The initializer is declared last so that the fields it is
// bound to are constructed before it and destroyed after it.
struct Core::State {
  std::shared_ptr<Halvorn::Config::Config> config;
  std::shared_ptr<Halvorn::Data::IDataService> data;
  std::shared_ptr<Halvorn::Hostix::ISceneBehaviourHostService> sceneBehaviourHost;
  std::shared_ptr<Halvorn::IActivityService> activity;
  std::shared_ptr<Halvorn::States::IStateService> states;
  std::shared_ptr<Halvorn::Input::IInputService> input;
  std::shared_ptr<Halvorn::Assets::IAssetsService> assets;
  std::shared_ptr<Halvorn::Advertisements::IAdvertsService> adverts;
  std::shared_ptr<Halvorn::Audio::IAudioService> audio;
  std::shared_ptr<Halvorn::Localization::ILocalizationService> localization;
  std::shared_ptr<Halvorn::Plugins::IPluginsService> plugins;
  std::shared_ptr<Halvorn::UI::IUIService> ui;
  std::shared_ptr<Halvorn::Logging::ILoggerConfiguratorService> loggerConfigurator;
  std::shared_ptr<Halvorn::Initialization::IRemoteConfigHandler> remoteConfigHandler;
  Engine::Scene scene;
  ConfigLoader configLoader;
  bool created = false;
  bool isShuttingDown = false;
  bool isDeinitializing = false;
  std::shared_ptr<CoreInitializer> initializer;

  State() { initializer = MakeInitializer(); }

  std::shared_ptr<CoreInitializer> MakeInitializer() {
    CoreFacade facade;
    facade.className = "Core";
    facade.serviceProperties = {
        FacadeProperty::For(data),         FacadeProperty::For(sceneBehaviourHost),
        FacadeProperty::For(activity),     FacadeProperty::For(states),
        FacadeProperty::For(input),        FacadeProperty::For(assets),
        FacadeProperty::For(adverts),      FacadeProperty::For(audio),
        FacadeProperty::For(localization), FacadeProperty::For(plugins),
        FacadeProperty::For(ui),           FacadeProperty::For(loggerConfigurator),
    };
    facade.setConfig = [this](const std::shared_ptr<Halvorn::Config::Config>& value) { config = value; };
    facade.setRemoteConfigHandler =
        [this](const std::shared_ptr<Halvorn::Initialization::IRemoteConfigHandler>& value) {
          remoteConfigHandler = value;
        };
    // The loader is looked up at each load, not when the initializer is built, so one set later
    // through SetConfigLoader still takes effect at the next load.
    return std::make_shared<CoreInitializer>(std::move(facade), [this] {
      return configLoader ? configLoader() : Halvorn::Config::ConfigTools::LoadConfig();
    });
  }
};

std::unique_ptr<Core::State>& Core::StateSlot() {
  static std::unique_ptr<State> state;
  return state;
}

Core::State& Core::GetState() {
  std::unique_ptr<State>& state = StateSlot();
  if (!state) state = std::make_unique<State>();
  return *state;
}

CoreInitializer& Core::Initializer() { return *GetState().initializer; }

void Core::EnsureCreated() {
  State& s = GetState();
  if (s.created) return;
  // Set before Initialize is called below, because Initialize calls EnsureCreated again; that
  // nested call must return here instead of recursing.
  s.created = true;
  s.initializer->InitializeLocalConfig();
  if (s.initializer->ServicesFacadeConfig()->initializeCoreAutomatically) Initialize();
}

void Core::Initialize(std::function<void(bool)> callback) {
  // May itself run a complete automatic start, or begin one. The check of IsInitialized and
  // IsInitializing further down then passes this caller's callback to that start instead of
  // beginning a second one.
  EnsureCreated();
  State& s = GetState();
  CoreInitializer& initializer = *s.initializer;
  if (s.isDeinitializing) {
    Halvorn::Log::Warning("Core is being deinitialized. Cannot initialize it until the deinitialization has finished.");
    if (callback) callback(false);
    return;
  }
  if (initializer.IsInitialized() || initializer.IsInitializing()) {
    initializer.Initialize(std::move(callback));
    return;
  }
  WillInitialize.Raise();
  // An automatic start gets here for the second time: EnsureCreated needed the configuration to
  // read its flag, and this call comes after the WillInitialize handlers have run.
  initializer.InitializeLocalConfig();
  // A copy, since the completion callback below captures the path and may need it long after this
  // function has returned.
  const std::string startScene = initializer.ServicesFacadeConfig()->coreInitScenePath;
  Engine::SceneManager* scenes = Engine::SceneManager::CurrentOrNull();
  if (!startScene.empty() && scenes) scenes->LoadScene(startScene, Engine::LoadSceneMode::Additive);
  // Scene() creates the "Core" scene when needed, and HasWatch keeps repeated starts from adding a
  // second watch, which would run Update twice a frame. Without a scene manager no watch is made.
  if (Engine::Scene core = Scene(); core.IsValid() && scenes && !HasWatch(core)) {
    Engine::GameObject& watch = scenes->CreateGameObject(kWatchObjectName);
    watch.AddComponent<CoreInitializationWatch>().Watch(s.initializer);
    scenes->MoveGameObjectToScene(watch, core);
  }
  // The scene manager is fetched again because the start may end in a later frame, when the
  // earlier pointer could be stale. The state service starts before InitializationSucceeded is
  // raised, so handlers find it already started up.
  initializer.Initialize([startScene, callback = std::move(callback)](bool result) {
    if (Engine::SceneManager* current = Engine::SceneManager::CurrentOrNull(); current && !startScene.empty())
      if (Engine::Scene scene = current->GetSceneByName(startScene); scene.IsValid()) current->UnloadSceneAsync(scene);
    if (result) {
      if (States()) States()->StartUp();
      InitializationSucceeded.Raise();
    } else {
      InitializationFailed.Raise();
    }
    if (callback) callback(result);
  });
}

void Core::Deinitialize(std::function<void()> callback) {
  EnsureCreated();
  WillDeinitialize.Raise();
  // Stays set across the whole stop, including the wait for the state service, so that Initialize
  // refuses to start in the meantime. Only the final callback in ContinueDeinitialization clears
  // it.
  GetState().isDeinitializing = true;
  if (States()) {
    // The lambda is mutable so that the captured callback can be moved onward; a const capture
    // would be copied.
    States()->ShutDown([callback = std::move(callback)]() mutable { ContinueDeinitialization(std::move(callback)); });
    return;
  }
  ContinueDeinitialization(std::move(callback));
}

void Core::ContinueDeinitialization(std::function<void()> callback) {
  // The watch is one of these roots, so it goes too, and the next Initialize creates a new one.
  if (Engine::Scene core = Scene(); core.IsValid())
    for (Engine::GameObject* root : core.GetRootGameObjects()) Engine::Object::Destroy(root);
  Initializer().Deinitialize(true, [callback = std::move(callback)] {
    GetState().isDeinitializing = false;
    Deinitialized.Raise();
    if (callback) callback();
  });
}

void Core::ShutDown(bool clearServiceInstances, std::function<void()> callback) {
  EnsureCreated();
  State& s = GetState();
  s.isShuttingDown = true;
  WillDeinitialize.Raise();
  s.isDeinitializing = true;
  Initializer().Deinitialize(clearServiceInstances, [callback = std::move(callback)] {
    // Both flags are cleared before Deinitialized is raised, so a handler or the callback may call
    // Initialize without being refused.
    State& state = GetState();
    state.isDeinitializing = false;
    state.isShuttingDown = false;
    Deinitialized.Raise();
    if (callback) callback();
  });
}

bool Core::IsInitialized() { return Initializer().IsInitialized(); }
bool Core::IsInitializing() { return Initializer().IsInitializing(); }
bool Core::IsShuttingDown() { return GetState().isShuttingDown; }
bool Core::IsDeinitializing() { return GetState().isDeinitializing; }
const std::shared_ptr<Halvorn::Config::Config>& Core::Config() { return GetState().config; }

Engine::Scene Core::Scene() {
  State& s = GetState();
  // The cached handle is reused only while its scene is both valid and loaded. After an unload the
  // next call creates a new "Core" scene and caches that.
  if (s.scene.IsValid() && s.scene.IsLoaded()) return s.scene;
  Engine::SceneManager* scenes = Engine::SceneManager::CurrentOrNull();
  s.scene = scenes ? scenes->CreateScene(kCoreSceneName) : Engine::Scene();
  return s.scene;
}

// Like the accessors below, returns a reference to the field in State, not a copy. A held
// reference therefore follows later starts and stops and dangles after ResetForTests; copy the
// pointer to keep a service alive.
const std::shared_ptr<Halvorn::Data::IDataService>& Core::Data() { return GetState().data; }
const std::shared_ptr<Halvorn::Hostix::ISceneBehaviourHostService>& Core::SceneBehaviourHost() {
  return GetState().sceneBehaviourHost;
}
const std::shared_ptr<Halvorn::IActivityService>& Core::Activity() { return GetState().activity; }
const std::shared_ptr<Halvorn::States::IStateService>& Core::States() { return GetState().states; }
const std::shared_ptr<Halvorn::Input::IInputService>& Core::Input() { return GetState().input; }
const std::shared_ptr<Halvorn::Assets::IAssetsService>& Core::Assets() { return GetState().assets; }
const std::shared_ptr<Halvorn::Advertisements::IAdvertsService>& Core::Adverts() { return GetState().adverts; }
const std::shared_ptr<Halvorn::Audio::IAudioService>& Core::Audio() { return GetState().audio; }
const std::shared_ptr<Halvorn::Localization::ILocalizationService>& Core::Localization() {
  return GetState().localization;
}
const std::shared_ptr<Halvorn::Plugins::IPluginsService>& Core::Plugins() { return GetState().plugins; }
const std::shared_ptr<Halvorn::UI::IUIService>& Core::UI() { return GetState().ui; }
const std::shared_ptr<Halvorn::Logging::ILoggerConfiguratorService>& Core::LoggerConfigurator() {
  return GetState().loggerConfigurator;
}
const std::shared_ptr<Halvorn::Initialization::IRemoteConfigHandler>& Core::RemoteConfigHandler() {
  return GetState().remoteConfigHandler;
}

void Core::RequestBack() {
  if (!UI()) {
    if (States()) States()->ProcessBackRequest();
    return;
  }
  // dynamic_cast turns a null window into null, so having no focused window takes the same path as
  // a window without a handler.
  if (auto* handler = dynamic_cast<Halvorn::UI::IBackRequestHandler*>(UI()->GetCurrentFocusedWindow()))
    handler->ProcessBackRequest();
  else if (States())
    States()->ProcessBackRequest();
  else
    UI()->HideCurrentFocusedWindow();
}

// To affect the first load, this must run before EnsureCreated.
void Core::SetConfigLoader(ConfigLoader loader) { GetState().configLoader = std::move(loader); }

void Core::ResetForTests() {
  StateSlot().reset();
  // The events are static members outside State, so dropping State leaves their handlers
  // connected.
  for (Engine::Event<Core>* event :
       {&WillInitialize, &InitializationSucceeded, &InitializationFailed, &WillDeinitialize, &Deinitialized})
    event->DisconnectAll();
}
