/*
 * Enters the cross-promotion classes into the engine's type registry under fixed text names.
 * RegisterCrossPromoTypes is the entry point and calls the helpers in a set order, with the
 * interfaces registered here placed ahead of the classes that list them in Implements. The backend
 * connector comes last and has a module object of its own.
 */
#include "framework/crosspromo/CrossPromoTypes.h"

#include <string>

#include "engine/core/TypeRegistry.h"
#include "framework/crosspromo/ads/Banner.h"
#include "framework/crosspromo/ads/EmbeddedSquare.h"
#include "framework/crosspromo/ads/Interstitial.h"
#include "framework/crosspromo/ads/Rewarded.h"
#include "framework/crosspromo/brisel/BriselConfigNode.h"
#include "framework/crosspromo/brisel/BriselImpressionTarget.h"
#include "framework/crosspromo/brisel/BriselPayloads.h"
#include "framework/crosspromo/brisel/BriselWaterfallSource.h"
#include "framework/crosspromo/config/CrossPromoConfigNode.h"
#include "framework/crosspromo/controllers/AdProxies.h"
#include "framework/crosspromo/service/CrossPromoService.h"
#include "framework/crosspromo/targets/DefaultClickTarget.h"
#include "framework/crosspromo/targets/DefaultImpressionTarget.h"
#include "framework/crosspromo/targets/RedirectAndOpenStoreClickTarget.h"
#include "framework/crosspromo/waterfall/IWaterfallsSource.h"

namespace Halvorn::CrossPromo {

namespace {

void RegisterTargets() {
  using Engine::Types;
  // Both interfaces come before the targets that name them in Implements; keep a new target below
  // its interface.
  Types::RegisterInterface<IImpressionTarget>("Halvorn.CrossPromo.IImpressionTarget");
  Types::RegisterInterface<IClickTarget>("Halvorn.CrossPromo.IClickTarget");
  Types::Register<DefaultImpressionTarget>("Halvorn.CrossPromo.DefaultImpressionTarget")
      .Implements<IImpressionTarget>();
  Types::Register<RedirectAndOpenStoreClickTarget>("Halvorn.CrossPromo.RedirectAndOpenStoreClickTarget")
      .Implements<IClickTarget>();
  Types::Register<DefaultClickTarget>("Halvorn.CrossPromo.DefaultClickTarget").Implements<IClickTarget>();
}

// The ad classes by the names the service's generic forms know them by.
void RegisterAds() {
  using Engine::Types;
  Types::Register<EmbeddedSquare>("Halvorn.CrossPromo.EmbeddedSquare");
  Types::Register<Banner>("Halvorn.CrossPromo.Banner");
  Types::Register<Interstitial>("Halvorn.CrossPromo.Interstitial");
  Types::Register<Rewarded>("Halvorn.CrossPromo.Rewarded");
  RegisterAdProxyTypes();
}

void RegisterBackendConnector() {
  // The braces matter: with parentheses around std::string(BackendConnectorModule) this line would
  // declare a function, and no module object would exist. The object lives until the helper
  // returns, within the lifetime of the one in RegisterCrossPromoTypes.
  const Engine::TypeModule module{std::string(BackendConnectorModule)};
  Brisel::BriselConfigNode::RegisterTypes();
  Brisel::RegisterPayloadTypes();
  Engine::Types::Register<Brisel::BriselImpressionTarget>("Halvorn.CrossPromo.Brisel.BriselImpressionTarget")
      .Implements<IImpressionTarget>();
  Engine::Types::Register<Brisel::BriselWaterfallSource>("Halvorn.CrossPromo.Brisel.BriselWaterfallSource")
      .Implements<IWaterfallsSource>();
}

}  // namespace

void RegisterCrossPromoTypes() {
  Engine::TypeModule module("Halvorn.CrossPromo");
  RegisterTargets();
  RegisterAds();
  CrossPromoConfigNode::RegisterTypes();
  // Kept ahead of RegisterBackendConnector, which registers BriselWaterfallSource as implementing
  // this interface.
  Engine::Types::RegisterInterface<IWaterfallsSource>("Halvorn.CrossPromo.IWaterfallsSource");
  CrossPromoService::RegisterTypes();
  RegisterBackendConnector();
}

}  // namespace Halvorn::CrossPromo
