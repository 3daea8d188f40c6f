/*
 * Gathers the player's segment in one pass over remote configuration, stored counters, device data
 * and installed applications. MakeSegment appends name and value pairs in a fixed order, leaves
 * out the optional ones that have no data, and uses the two text helpers for the cancel share and
 * the version. Nothing is kept between calls, so the result shows the values as they stand at the
 * call.
 */
#include "publisher/ads/ironsource/IronSourceSegment.h"

#include <algorithm>
#include <charconv>
#include <system_error>

#include "engine/device/Device.h"
#include "engine/prefs/Preferences.h"
#include "publisher/PublisherVersion.h"
#include "publisher/ads/VideoCounters.h"
#include "publisher/attribution/AppsFlyerProvider.h"
#include "publisher/device/WhitelistMechanism.h"
#include "publisher/remoteconfig/FirebaseRemoteConfig.h"

namespace Tarnwick::HyperCasual::IronSource {

// Both counts must be at least 1, which also keeps zero out of the divisor. With 8 shown and 2
// cancelled the text is "25"; with 3 and 1 it is "33.333332".
std::string CancelPercent(int showed, int canceled) {
  float percent = 0;
  if (showed >= 1 && canceled >= 1)
    // In double first, so 3 of 10 reads 30, not the float product's 30.000002.
    percent = canceled > showed ? 100.0f : static_cast<float>(100.0 * canceled / showed);
  char text[32];
  // to_chars writes no terminating zero, so the returned pointer marks where the text ends.
  const auto result = std::to_chars(text, text + sizeof text, percent);
  return result.ec == std::errc() ? std::string(text, result.ptr) : std::string("0");
}

std::string VersionText(std::string_view version) {
  std::string text;
  for (const char c : version)
    if (c == '.')
      text += "dot";
    else
      text += c;
  return text;
}

Segment MakeSegment() {
  Segment segment;
  auto& parameters = segment.customParameters;
  const std::string name = FirebaseRemoteConfig::GetValueForKey(CustomPropertyNameKey);
  const std::string value = FirebaseRemoteConfig::GetValueForKey(CustomPropertyValueKey);
  if (!name.empty() && !value.empty()) parameters.emplace_back(name, value);

  const Engine::IPreferenceStore& store = Engine::Preferences::Store();
  parameters.emplace_back("CancelPercent", CancelPercent(store.GetInt(VideoCounters::ShowedKey, 0),
                                                         store.GetInt(VideoCounters::CanceledKey, 0)));
  parameters.emplace_back("RAMMemory", std::to_string(Engine::Device::Info().SystemMemorySize()));
  parameters.emplace_back("DEVIDVersion", VersionText(PublisherVersion));
  if (store.HasKey(AppsFlyerProvider::AdSourceKey)) {
    std::string source = store.GetString(AppsFlyerProvider::AdSourceKey, "");
    std::erase_if(source, [](char c) { return c == '-' || c == '_' || c == ' '; });
    // A source made up only of the removed characters is still added, with an empty value.
    parameters.emplace_back("AdSource", source);
  }
  parameters.emplace_back("FbInstalled", WhitelistMechanism::IsFbInstalled() ? "TRUE" : "FALSE");
  return segment;
}

}  // namespace Tarnwick::HyperCasual::IronSource
