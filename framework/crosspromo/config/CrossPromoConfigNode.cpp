/*
 * Picks the settings record of one ad format and describes the whole configuration section to the
 * type registry. Both work on the same members: the registry binds each text name to a member
 * pointer, and the lookup later hands out the address of one of the format records.
 */
#include "framework/crosspromo/config/CrossPromoConfigNode.h"

#include "engine/core/TypeRegistry.h"

namespace Halvorn::CrossPromo {

// The result points into this node, so it stays valid only as long as the node does and the caller
// must not delete it.
const AdUnitConfiguration* CrossPromoConfigNode::GetAdUnitConfiguration(AdUnit adUnit) const {
  // With no default case, a compiler that warns about unhandled enumerators can point out a new
  // AdUnit value here; until it has a case, such a value falls through to null.
  switch (adUnit) {
    case AdUnit::EmbeddedSquare:
      return &embeddedSquareConfiguration;
    case AdUnit::Banner:
      return &bannerConfiguration;
    case AdUnit::Interstitial:
      return &interstitialConfiguration;
    case AdUnit::Rewarded:
      return &rewardedConfiguration;
  }
  return nullptr;
}

void CrossPromoConfigNode::RegisterTypes() {
  using Engine::Types;
  Types::RegisterEnum<EmbeddedSquareBehaviourOnClick>("Halvorn.CrossPromo.EmbeddedSquareBehaviourOnClick")
      .Value("DoNothing", EmbeddedSquareBehaviourOnClick::DoNothing)
      .Value("ShowNextVideo", EmbeddedSquareBehaviourOnClick::ShowNextVideo)
      .Value("Hide", EmbeddedSquareBehaviourOnClick::Hide);
  // These two fields are registered once here and reach the four format records through Base, so a
  // setting shared by the formats belongs in this registration.
  Types::Register<AdUnitConfiguration>("Halvorn.CrossPromo.AdUnitConfiguration")
      .Field("defaultPlacementIdentifier", &AdUnitConfiguration::defaultPlacementIdentifier)
      .Field("adsDownloadedInAdvance", &AdUnitConfiguration::adsDownloadedInAdvance);
  Types::Register<BannerAdUnitConfiguration>("Halvorn.CrossPromo.BannerAdUnitConfiguration")
      .Base<AdUnitConfiguration>();
  Types::Register<InterstitialConfiguration>("Halvorn.CrossPromo.InterstitialConfiguration")
      .Base<AdUnitConfiguration>();
  Types::Register<RewardedConfiguration>("Halvorn.CrossPromo.RewardedConfiguration").Base<AdUnitConfiguration>();
  // Only behaviourOnClick is added here. adsDownloadedInAdvance comes with the base, though this
  // record's constructor raises its default from 1 to 2.
  Types::Register<EmbeddedSquareAdUnitConfiguration>("Halvorn.CrossPromo.EmbeddedSquareAdUnitConfiguration")
      .Base<AdUnitConfiguration>()
      .Field("behaviourOnClick", &EmbeddedSquareAdUnitConfiguration::behaviourOnClick);
  Types::Register<CrossPromoConfigNode>("Halvorn.CrossPromo.CrossPromoConfigNode")
      .Base<Config::ConfigNode>()
      .Field("waterfallsSource", &CrossPromoConfigNode::waterfallsSource)
      .Field("embeddedSquareConfiguration", &CrossPromoConfigNode::embeddedSquareConfiguration)
      .Field("bannerConfiguration", &CrossPromoConfigNode::bannerConfiguration)
      .Field("interstitialConfiguration", &CrossPromoConfigNode::interstitialConfiguration)
      .Field("rewardedConfiguration", &CrossPromoConfigNode::rewardedConfiguration)
      .Field("iosSchemaTranslationUrl", &CrossPromoConfigNode::iosSchemaTranslationUrl)
      .Field("maximumConcurrentDownloads", &CrossPromoConfigNode::maximumConcurrentDownloads);
}

}  // namespace Halvorn::CrossPromo
