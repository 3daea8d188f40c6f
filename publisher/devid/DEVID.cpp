#include "publisher/devid/DEVID.h"

#include "framework/core/logging/Log.h"
#include "publisher/remoteconfig/FirebaseRemoteConfig.h"

namespace Tarnwick::HyperCasual {
namespace {

struct State {
  bool loaded = false;
  std::optional<PropertyListValues> configuration;
  bool wasDestroyed = false;
};

State& Current() {
  static State state;
  return state;
}

const std::optional<PropertyListValues>& Configuration() {
  if (!Current().loaded) DEVID::LoadConfiguration(Engine::ContentFolder::Application());
  return Current().configuration;
}

}  // namespace

void DEVID::LoadConfiguration(const Engine::ContentFolder& content) {
  State& state = Current();
  state.loaded = true;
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
  Current().loaded = true;
  Current().configuration = std::move(configuration);
}

std::string DEVID::GetLocalParameter(std::string_view key) {
  if (Current().wasDestroyed) return {};
  const auto& configuration = Configuration();
  if (!configuration) return {};
  const auto it = configuration->find(key);
  return it == configuration->end() ? std::string() : it->second;
}

std::string DEVID::GetRemoteParameter(std::string_view key) {
  if (Current().wasDestroyed) return {};
  return FirebaseRemoteConfig::GetValueForKey(key);
}

std::string DEVID::GetParameter(std::string_view key) {
  std::string remote = GetRemoteParameter(key);
  return remote.empty() ? GetLocalParameter(key) : remote;
}

std::string DEVID::GetAppId() { return GetLocalParameter("appId"); }

bool DEVID::WasDestroyed() { return Current().wasDestroyed; }

void DEVID::MarkDestroyed() { Current().wasDestroyed = true; }

void DEVID::ResetForTests() {
  Current() = State();
  for (Engine::Event<DEVID>* event :
       {&VideoDisplayEvent, &VideoSuccessEvent, &VideoCancelEvent, &VideoFailEvent, &VideoClickEvent,
        &InterstitialDisplayEvent, &InterstitialCloseEvent, &InterstitialClickEvent, &InterstitialFailEvent,
        &InitializationStartEvent, &BannerDisplayEvent, &BackFromBackgroundEvent, &FbInitComplete,
        &LoginInGCSuccessfullEvent, &LoginInGCFailEvent, &LoggedOutGC})
    event->DisconnectAll();
}

}  // namespace Tarnwick::HyperCasual
