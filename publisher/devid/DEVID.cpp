/*
 * Serves text settings from a packaged property list and from fetched remote values, over
 * process-wide state held in one DEVIDState. The packaged list is read lazily, by the first local
 * lookup, unless it was loaded or set beforehand. A destroyed flag in the same state makes the
 * lookups answer with empty text.
 */
#include "publisher/devid/DEVID.h"

#include "engine/core/TypeRegistry.h"
#include "framework/core/logging/Log.h"
#include "publisher/devid/DEVIDState.h"
#include "publisher/remoteconfig/FirebaseRemoteConfig.h"

namespace Tarnwick::HyperCasual {
namespace {

const std::optional<PropertyListValues>& Configuration() {
  if (!DEVIDState::Current().configurationLoaded) DEVID::LoadConfiguration(Engine::ContentFolder::Application());
  return DEVIDState::Current().configuration;
}

}  // namespace

DEVIDState& DEVIDState::Current() {
  static DEVIDState state;
  return state;
}

void DEVID::LoadConfiguration(const Engine::ContentFolder& content) {
  DEVIDState& state = DEVIDState::Current();
  // Set before the read, so a missing or unreadable resource also counts as loaded: later lookups
  // give "" without reading again or repeating the error.
  state.configurationLoaded = true;
  // Dropped first, so a failed reload leaves no configuration instead of the earlier values.
  state.configuration.reset();
  const auto text = content.ReadResourceText(ConfigurationResource);
  if (!text) {
    Halvorn::Log::ErrorFormat(
        "The packaged publisher configuration '{0}' is missing from '{1}'; every packaged "
        "setting reads as empty",
        ConfigurationResource, content.Root().string());
    return;
  }
  std::string error;
  state.configuration = ReadPropertyListText(*text, error);
  if (!state.configuration)
    Halvorn::Log::ErrorFormat(
        "The packaged publisher configuration '{0}' cannot be read: {1}; every packaged "
        "setting reads as empty",
        ConfigurationResource, error);
}

void DEVID::SetConfiguration(std::optional<PropertyListValues> configuration) {
  DEVIDState::Current().configurationLoaded = true;
  DEVIDState::Current().configuration = std::move(configuration);
}

std::string DEVID::GetLocalParameter(std::string_view key) {
  // Tested before Configuration(), so a lookup after destruction does not set off the lazy read.
  if (WasDestroyed()) return {};
  const auto& configuration = Configuration();
  if (!configuration) return {};
  const auto it = configuration->find(key);
  return it == configuration->end() ? std::string() : it->second;
}

std::string DEVID::GetRemoteParameter(std::string_view key) {
  if (WasDestroyed()) return {};
  return FirebaseRemoteConfig::GetValueForKey(key);
}

std::string DEVID::GetParameter(std::string_view key) {
  std::string remote = GetRemoteParameter(key);
  // With an empty remote value and a packaged "MP" the result is "MP", so a remote value cannot
  // blank out a packaged one.
  return remote.empty() ? GetLocalParameter(key) : remote;
}

std::string DEVID::GetAppId() { return GetLocalParameter("appId"); }

bool DEVID::WasDestroyed() { return DEVIDState::Current().wasDestroyed; }

void DEVID::MarkDestroyed() { DEVIDState::Current().wasDestroyed = true; }

bool DEVID::InitializationComplete() { return DEVIDState::Current().initializationComplete; }

void DEVID::RegisterTypes() { Engine::Types::Register<DEVID>("Tarnwick.HyperCasual.DEVID").Base<Engine::Component>(); }

void DEVID::ResetForTests() {
  // Replacing the whole state also clears configurationLoaded, so the next local lookup reads the
  // packaged resource again. The events are statics outside that state and have to be disconnected
  // one by one.
  DEVIDState::Current() = DEVIDState();
  for (Engine::Event<DEVID>* event :
       {&VideoDisplayEvent, &VideoSuccessEvent, &VideoCancelEvent, &VideoFailEvent, &VideoClickEvent,
        &InterstitialDisplayEvent, &InterstitialCloseEvent, &InterstitialClickEvent, &InterstitialFailEvent,
        &InitializationStartEvent, &BannerDisplayEvent, &BackFromBackgroundEvent, &FbInitComplete,
        &LoginInGCSuccessfullEvent, &LoginInGCFailEvent, &LoggedOutGC})
    event->DisconnectAll();
}

}  // namespace Tarnwick::HyperCasual
