#pragma once
// The "CrossPromo" configuration section: the waterfall source by full type name, one record per
// ad format and the cap on parallel creative downloads. JSON keys are the field names; a missing
// section reads as a node with these defaults.

#include <cstdint>
#include <string>
#include <string_view>

#include "framework/core/config/ConfigNode.h"
#include "framework/crosspromo/ads/AdUnit.h"

namespace Halvorn::CrossPromo {

enum class EmbeddedSquareBehaviourOnClick { DoNothing = 0, ShowNextVideo = 1, Hide = 2 };

struct AdUnitConfiguration {
  std::string defaultPlacementIdentifier = "default";
  // How many ads of each placement queue are pre-downloaded when waterfall data arrives.
  std::int32_t adsDownloadedInAdvance = 1;
};

struct BannerAdUnitConfiguration : AdUnitConfiguration {};
struct InterstitialConfiguration : AdUnitConfiguration {};
struct RewardedConfiguration : AdUnitConfiguration {};

struct EmbeddedSquareAdUnitConfiguration : AdUnitConfiguration {
  EmbeddedSquareAdUnitConfiguration() { adsDownloadedInAdvance = 2; }
  EmbeddedSquareBehaviourOnClick behaviourOnClick = EmbeddedSquareBehaviourOnClick::ShowNextVideo;
};

class CrossPromoConfigNode : public Config::ConfigNode {
 public:
  static constexpr std::string_view ConfigKey = "CrossPromo";

  static void RegisterTypes();

  std::string Key() const override { return std::string(ConfigKey); }

  // The format's record; nothing for a value outside the four formats.
  const AdUnitConfiguration* GetAdUnitConfiguration(AdUnit adUnit) const;

  std::string waterfallsSource;
  EmbeddedSquareAdUnitConfiguration embeddedSquareConfiguration;
  BannerAdUnitConfiguration bannerConfiguration;
  InterstitialConfiguration interstitialConfiguration;
  RewardedConfiguration rewardedConfiguration;
  // Carried for configurations that set it; nothing on this platform reads it.
  std::string iosSchemaTranslationUrl;
  std::int32_t maximumConcurrentDownloads = 3;
};

}  // namespace Halvorn::CrossPromo
