#include "app/launch/GameRun.h"

#include <cstdlib>
#include <memory>
#include <optional>
#include <ostream>
#include <random>

#include "app/launch/DesktopNativeClasses.h"
#include "app/launch/DesktopPrivacyPopup.h"
#include "app/launch/DesktopWebViews.h"
#include "app/launch/HeadlessWebViews.h"
#include "app/launch/WindowPrivacyPopup.h"

#include "engine/audio/AudioSystem.h"
#include "engine/audio/AudioTypes.h"
#include "engine/audio/SdlMixerAudio.h"
#include "engine/device/DesktopDeviceFacts.h"
#include "engine/device/Device.h"
#include "engine/files/ApplicationPaths.h"
#include "engine/files/ContentFolder.h"
#include "engine/files/FileRead.h"
#include "engine/files/FolderLock.h"
#include "engine/input/InputScript.h"
#include "engine/loop/Application.h"
#include "engine/loop/MainLoop.h"
#include "engine/math/Random.h"
#include "engine/motion/MotionSystem.h"
#include "engine/motion/MotionTypes.h"
#include "engine/motion/animation/AnimationFiles.h"
#include "engine/motion/animation/AnimatorSystem.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Screen.h"
#include "engine/platform/SdlDeviceInfo.h"
#include "engine/platform/SdlWindow.h"
#include "engine/platform/StopSignals.h"
#include "engine/prefs/Preferences.h"
#include "engine/render/GlRenderDevice.h"
#include "engine/render/GltfMesh.h"
#include "engine/render/MaterialFile.h"
#include "engine/render/NullRenderDevice.h"
#include "engine/render/PngFile.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/SpriteSheet.h"
#include "engine/render/Texture2D.h"
#include "engine/resources/DataAsset.h"
#include "engine/resources/ImageData.h"
#include "engine/resources/Prefab.h"
#include "engine/scene/ContentScenes.h"
#include "engine/scene/LayerMask.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneTypes.h"
#include "engine/text/FontResources.h"
#include "engine/time/Clock.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTypes.h"
#include "engine/video/FfmpegVideoReader.h"
#include "engine/video/VideoSystem.h"
#include "engine/video/VideoTypes.h"
#include "framework/assets/AssetsTypes.h"
#include "framework/core/Core.h"
#include "framework/core/activity/ActivityTypes.h"
#include "framework/core/config/ConfigToolsTypes.h"
#include "framework/core/config/ConfigTypes.h"
#include "framework/core/hostix/Application.h"
#include "framework/core/hostix/HostixTypes.h"
#include "framework/core/input/InputTypes.h"
#include "framework/core/loggerconfig/LoggerConfiguratorTypes.h"
#include "framework/core/logging/Log.h"
#include "framework/core/services/ServiceTypes.h"
#include "framework/core/threads/ThreadUtility.h"
#include "framework/crosspromo/CrossPromoTypes.h"
#include "framework/data/DataTypes.h"
#include "framework/localization/LocalizationTypes.h"
#include "framework/privacy/PrivacyTypes.h"
#include "framework/privacy/locale/SystemLocaleProvider.h"
#include "publisher/PublisherTypes.h"
#include "publisher/desktop/DesktopPublisher.h"
#include "publisher/devid/DEVID.h"

namespace App {
namespace {

// A headless run advances this much per frame, whatever the machine's speed, so it repeats exactly.
constexpr double kHeadlessFrameSeconds = 1.0 / 60.0;

// The first scene of a run.
constexpr const char* kBootSceneName = "Boot";

bool LoadInputScript(const std::filesystem::path& file, Engine::InputScript& script, std::string& error) {
  const auto text = Engine::ReadFileText(file);
  if (!text) {
    error = "cannot read the input script '" + file.string() + "'";
    return false;
  }
  std::string problem;
  auto parsed = Engine::InputScript::Parse(*text, problem);
  if (!parsed) {
    error = "input script '" + file.string() + "', " + problem;
    return false;
  }
  script = std::move(*parsed);
  return true;
}

bool IsInvisibleDriver(const std::string& driver) { return driver == "offscreen" || driver == "dummy"; }

}  // namespace

int RunGame(const LaunchOptions& options, std::ostream& out, std::ostream& err) {
  Engine::InputScript script;
  if (!options.inputScript.empty()) {
    std::string error;
    if (!LoadInputScript(options.inputScript, script, error)) {
      err << "velmora: " << error << "\n";
      return kExitUsage;
    }
  }

  Engine::PathOverrides overrides;
  overrides.dataDir = options.dataDir;
  overrides.contentDir = options.contentDir;
  const Engine::ApplicationPaths paths = Engine::ResolveApplicationPaths(overrides, Engine::PathEnvironment::Current());
  if (paths.persistentDataPath.empty()) {
    err << "velmora: no home folder is known (HOME is not set to an absolute path) to keep the data in; pass "
           "--data-dir DIR\n";
    return kExitUsage;
  }
  if (!Engine::CreateWritableFolders(paths)) {
    err << "velmora: cannot use the data folder '" << paths.persistentDataPath.string() << "'\n";
    return kExitUsage;
  }
  // A stale second instance would write its old data over the newer data of the first.
  bool inUse = false;
  std::string lockError;
  const auto instanceLock = Engine::FolderLock::Acquire(paths.persistentDataPath, inUse, lockError);
  if (!instanceLock) {
    if (inUse) {
      err << "velmora: another instance of the program is using the data folder '" << paths.persistentDataPath.string()
          << "'; quit it first, or pass another --data-dir\n";
    } else {
      err << "velmora: cannot use the data folder '" << paths.persistentDataPath.string() << "': " << lockError << "\n";
    }
    return kExitFailure;
  }
  Engine::Paths::Set(paths);
  Engine::Preferences::SetStore(Engine::Preferences::OpenInFolder(paths.persistentDataPath));

  const std::uint64_t seed = options.seed ? *options.seed : std::random_device{}();
  Engine::Random::InitState(seed);

  std::unique_ptr<Engine::SdlWindow> window;
  if (!options.headless) {
    std::string error;
    window = Engine::SdlWindow::Create({}, error);
    // SDL falls back to drawing off screen when there is no display; nobody would see that
    // window, unless that driver was asked for by name.
    if (window && IsInvisibleDriver(Engine::SdlWindow::VideoDriver()) && !std::getenv("SDL_VIDEODRIVER")) {
      window.reset();
      error = "no display";
    }
    if (!window) err << "velmora: no window (" << error << "); running headless\n";
  }
  const bool headless = window == nullptr;
  if (headless && !options.screenshot.empty()) {
    err << "velmora: --screenshot needs a window, and this run is headless (try SDL_VIDEODRIVER=offscreen)\n";
    return kExitUsage;
  }
  Engine::Application::SetHeadless(headless);
  // The window's GL device draws; a headless run, or a window without usable GL, records on the
  // null device.
  std::unique_ptr<Engine::RenderDevice> device;
  Engine::GlRenderDevice* glDevice = nullptr;
  if (window) {
    std::string error;
    auto gl = Engine::GlRenderDevice::Create(error);
    if (gl) {
      glDevice = gl.get();
      device = std::move(gl);
    } else {
      err << "velmora: the window cannot draw (" << error << "); it shows its clear colour only\n";
    }
  }
  if (!device) device = std::make_unique<Engine::NullRenderDevice>(Engine::Screen::Width(), Engine::Screen::Height());
  Engine::DeviceFacts facts = Engine::ReadDesktopDeviceFacts();
  facts.graphicsMemoryMegabytes = device->GraphicsMemoryMegabytes();
  facts.graphicsShaderLevel = device->ShaderLevel();
  Engine::Device::SetInfo(std::make_shared<Engine::SdlDeviceInfo>(std::move(facts)));
  // Headless runs keep the recording opener: addresses are logged, not opened.
  if (!headless) Engine::Device::SetUrlOpener(std::make_shared<Engine::XdgUrlOpener>());
  RegisterDesktopNativeClasses();
  // The publisher layer's outside SDKs, as desktop forms; they read their settings from the packaged
  // publisher configuration.
  Tarnwick::HyperCasual::Desktop::DesktopPublisherOptions publisherOptions;
  publisherOptions.dataDir = paths.persistentDataPath;
  publisherOptions.content = Engine::ContentFolder::Application();
  publisherOptions.intentExtrasFile = options.intentExtras;
  publisherOptions.windowedAds = !headless;
  Tarnwick::HyperCasual::Desktop::DesktopPublisher desktopPublisher(publisherOptions);
  // The privacy popup as a dialog in the window; a run without one prints it on the console.
  std::optional<DesktopPrivacyPopup> consolePrivacyPopup;
  std::optional<WindowPrivacyPopup> windowPrivacyPopup;
  if (headless)
    consolePrivacyPopup.emplace(out, options.acceptConsent);
  else
    windowPrivacyPopup.emplace(out, options.acceptConsent);
  // The device's culture, once, before the first scene.
  Halvorn::Privacy::SystemLocaleProvider::Initialize();

  Engine::SteadyClock realClock;
  Engine::ManualClock simulatedClock(Engine::SecondsToDuration(kHeadlessFrameSeconds));
  Engine::IClock& clock = headless ? static_cast<Engine::IClock&>(simulatedClock) : realClock;

  // Sound through the device in a window run; headless, or without a device, clips still decode
  // and play on frame time, unheard.
  std::unique_ptr<Engine::SdlMixerAudio> audioDevice;
  {
    std::string error;
    if (!headless) audioDevice = Engine::SdlMixerAudio::Open(Engine::SdlMixerAudio::Mode::Device, error);
    if (!audioDevice) {
      if (!headless) err << "velmora: no sound (" << error << "); sounds play unheard\n";
      audioDevice = Engine::SdlMixerAudio::Open(Engine::SdlMixerAudio::Mode::DecodeOnly, error);
      if (!audioDevice) err << "velmora: sounds cannot be decoded (" << error << ")\n";
    }
  }

  Engine::SceneManager scenes;
  auto render = std::make_unique<Engine::RenderSystem>(scenes, *device);
  auto ui = std::make_unique<Engine::UiSystem>(scenes, render.get());
  Engine::AudioSystem audio(scenes,
                            audioDevice ? audioDevice->MakeOutput() : std::make_unique<Engine::NullAudioOutput>());
  Engine::VideoSystem video(scenes, *device);
  Engine::MotionSystem motion(scenes);
  Engine::AnimatorSystem animators(scenes);
  // The cross-promotion ads' web views: drawn on the ad overlay in a window, answered on frame time
  // headless.
  std::unique_ptr<WebViewForm> webViews;
  if (headless)
    webViews = std::make_unique<HeadlessWebViews>(scenes);
  else
    webViews = std::make_unique<DesktopWebViews>();
  // The first scene is a scene file of the content folder, built from the engine's registered types.
  const Engine::ContentFolder content = Engine::ContentFolder::Application();
  Engine::RegisterSceneTypes();
  Engine::RegisterMotionTypes();
  Engine::RegisterAnimationTypes();
  Engine::RegisterDataAssetTypes();
  Engine::RegisterImageDataKind();
  Engine::RegisterPrefabKind();
  Engine::RegisterTexture2DKind();
  Engine::RegisterMaterialKind();
  Engine::RegisterSpriteKinds();
  Engine::RegisterGltfMeshKind();
  Engine::RegisterFontKinds();
  Engine::RegisterRenderTypes();
  Engine::RegisterUiTypes();
  Engine::SdlMixerAudio::RegisterClipKind();
  Engine::RegisterAudioTypes();
  Engine::RegisterFfmpegVideoReader();
  Engine::RegisterVideoTypes();
  Engine::Layers::Load(content);           // a broken table is reported and the built-in one kept
  Engine::QualitySettings::Load(content);  // a broken file is reported and the built-in levels kept
  Engine::RegisterPhysicsTypes();
  Engine::PhysicsSettings physicsSettings;
  Engine::PhysicsSettings::Load(content, physicsSettings);  // a broken file is reported, the defaults kept
  Engine::PhysicsWorld physics(scenes, physicsSettings);
  scenes.SetSceneSource(std::make_shared<Engine::FileSceneSource>(content));
  if (!scenes.LoadScene(kBootSceneName)) {
    err << "velmora: the first scene '" << kBootSceneName << "' could not be loaded from "
        << (content.Root() / "Scenes").string() << "\n";
    return kExitFailure;
  }
  const int bootObjects = scenes.GetActiveScene().RootCount();

  // Work handed to the main thread runs at once from here on; before the first scene it queued.
  Halvorn::Utility::ThreadUtility::SetMainThreadId();

  // The framework, once the first scene exists: its types, then the facade, which starts itself when
  // the packaged configuration asks for it. Until the game's boot scene starts it when its splash
  // ends, the start-up does.
  Halvorn::Hostix::Application::CacheRuntimeValues(headless);
  Halvorn::RegisterServiceTypes();
  Halvorn::Hostix::RegisterHostixTypes();
  Halvorn::Input::RegisterInputTypes();
  Halvorn::RegisterActivityTypes();
  Halvorn::Config::RegisterConfigTypes();
  Halvorn::Config::RegisterConfigToolsTypes();
  Halvorn::FilteredLoggerConfigurator::RegisterLoggerConfiguratorTypes();
  Halvorn::Data::RegisterDataTypes();
  Halvorn::Localization::RegisterLocalizationTypes();
  Halvorn::Assets::RegisterAssetsTypes();
  Tarnwick::HyperCasual::RegisterPublisherTypes();
  Halvorn::Privacy::RegisterPrivacyTypes();
  Halvorn::CrossPromo::RegisterCrossPromoTypes();
  // Made here, on the main thread, once its configuration loader can read the packaged
  // configuration and the stored patch: the folders cached, the checksum and node types known.
  // Until then messages go straight to the console.
  Halvorn::Log::Create();
  // The start's answer: a failed start, or one without the data service, ends the run unsaved.
  // Either way the publisher layer starts once the framework has answered, as the game's boot
  // scene will do when it exists.
  std::optional<bool> started;
  bool withoutDataService = false;
  Engine::ScopedConnection startSucceeded = Core::InitializationSucceeded.Connect([&] {
    withoutDataService = Core::Data() == nullptr;
    started = !withoutDataService;
    Tarnwick::HyperCasual::DEVID::StartDEVID();
  });
  Engine::ScopedConnection startFailed = Core::InitializationFailed.Connect([&] {
    started = false;
    Tarnwick::HyperCasual::DEVID::StartDEVID();
  });
  // From the data service's start on, a stop signal quits in order, with the quit-time save.
  Engine::StopSignals::DeferToOrderlyQuit();
  Core::EnsureCreated();
  if (!Core::IsInitialized() && !Core::IsInitializing()) Core::Initialize();

  Engine::StopSignalHost host(window.get());
  Engine::LoopSettings settings;
  settings.frameLimit = options.frames;
  settings.endCondition = [&] { return started == false; };
  Engine::MainLoop loop(scenes, clock, settings, &host);
  loop.SetInputScript(std::move(script));

  out << "velmora: " << (headless ? "headless run" : "window run (" + window->Description() + ")") << ", seed " << seed
      << ", first scene " << kBootSceneName << " (" << bootObjects
      << (bootObjects == 1 ? " root object" : " root objects") << "), data in " << paths.persistentDataPath.string()
      << "\n"
      << std::flush;
  const std::int64_t frames = started == false ? 0 : loop.Run();
  if (started == false) {
    window.reset();
    if (withoutDataService) {
      err << "velmora: the framework started without its data service (the configured type is missing or is not a "
             "data service); nothing was saved\n";
    } else {
      err << "velmora: the framework did not start; nothing was saved\n";
    }
    return kExitFailure;
  }
  const bool saved = Engine::Preferences::Store().Save();
  bool pictured = true;
  if (!options.screenshot.empty()) {
    // The scene as the last frame left it, drawn once more and read back before it is shown.
    render->RenderFrame();
    std::vector<std::uint8_t> rgba;
    std::string error;
    if (!glDevice) {
      error = "the window cannot draw";
    } else if (!window->ReadPixels(rgba)) {
      error = "the window's pixels could not be read";
    } else {
      Engine::WritePng(options.screenshot.string(), window->DrawableWidth(), window->DrawableHeight(), rgba, error);
    }
    pictured = error.empty();
    if (pictured)
      out << "velmora: picture saved to " << options.screenshot.string() << "\n";
    else
      err << "velmora: no picture saved to " << options.screenshot.string() << ": " << error << "\n";
  }
  // GL objects go before the context that holds them.
  webViews.reset();
  ui.reset();
  render.reset();
  device.reset();
  window.reset();
  out << "velmora: ran " << frames << " frames\n" << std::flush;
  if (!saved) {
    const Engine::IPreferenceStore& store = Engine::Preferences::Store();
    if (store.IsReadOnly()) {
      err << "velmora: nothing was saved, because the saved preferences could not be read whole ("
          << store.ReadOnlyReason() << "); they are kept as they were\n";
    } else {
      err << "velmora: the preferences could not be saved\n";
    }
    return kExitFailure;
  }
  return pictured ? kExitOk : kExitFailure;
}

}  // namespace App
