/*
 * Binds the C++ members of the request and answer bodies to the JSON names used on the wire. The
 * strings are the contract with the backend: a member can be renamed freely, but a changed string
 * alters what is sent or what is found in an answer. RegisterPayloadTypes has to run before the
 * first body is written or read.
 */
#include "framework/crosspromo/brisel/BriselPayloads.h"

#include <string>

#include "engine/core/TypeRegistry.h"

namespace Halvorn::CrossPromo::Brisel {

namespace {

// One template serves the three element kinds, which differ only in the type behind "assets", so a
// field added here reaches all of them.
template <class Assets>
void RegisterElement(std::string name) {
  using Element = QueueResponseElement<Assets>;
  Engine::Types::Register<Element>(std::move(name))
      .Field("app_id", &Element::appId)
      .Field("app_name", &Element::appName)
      .Field("click_url", &Element::clickUrl)
      .Field("impression_url", &Element::impressionUrl)
      .Field("app_type", &Element::mediaType)
      .Field("assets", &Element::assets);
}

}  // namespace

void RegisterPayloadTypes() {
  using Engine::Types;
  Types::Register<QueuePayload>("Halvorn.CrossPromo.Brisel.QueuePayload")
      .Field("idfa", &QueuePayload::idfa)
      .Field("idfv", &QueuePayload::idfv)
      .Field("app_id", &QueuePayload::appId)
      .Field("ad_units", &QueuePayload::adUnits);
  // The identifiers are named differently in the two requests: "idfa" in the queue request,
  // "tracking_idfa" in the event.
  Types::Register<PayloadBase>("Halvorn.CrossPromo.Brisel.PayloadBase")
      .Field("tracking_idfa", &PayloadBase::idfa)
      .Field("tracking_idfv", &PayloadBase::idfv)
      .Field("app_id", &PayloadBase::appId);
  // Base brings in the three PayloadBase fields, so a banner event holds "tracking_idfa",
  // "tracking_idfv" and "app_id" beside "event_type": "display" and "placement_name": "banner".
  Types::Register<EventPayload>("Halvorn.CrossPromo.Brisel.EventPayload")
      .Base<PayloadBase>()
      .Field("event_type", &EventPayload::eventType)
      .Field("placement_name", &EventPayload::adUnitType)
      .Field("promoted_app_name", &EventPayload::promotedAppName)
      .Field("promoted_app_id", &EventPayload::promotedAppId)
      .Field("promoted_app_type", &EventPayload::promotedAppType)
      .Field("url", &EventPayload::clickTrackingUrl)
      .Field("asset", &EventPayload::assetUrl);
  Types::Register<BannerAssetCollection>("Halvorn.CrossPromo.Brisel.BannerAssetCollection")
      .Field("standard", &BannerAssetCollection::standardBannerUrl)
      .Field("ipad", &BannerAssetCollection::ipadBannerUrl);
  Types::Register<EmbeddedSquareAssetCollection>("Halvorn.CrossPromo.Brisel.EmbeddedSquareAssetCollection")
      .Field("video", &EmbeddedSquareAssetCollection::videoUrl);
  Types::Register<WebViewAssetCollection>("Halvorn.CrossPromo.Brisel.WebViewAssetCollection")
      .Field("html", &WebViewAssetCollection::htmlUrl)
      .Field("video", &WebViewAssetCollection::videoUrl);
  RegisterElement<BannerAssetCollection>("Halvorn.CrossPromo.Brisel.BannerQueueResponseElement");
  RegisterElement<EmbeddedSquareAssetCollection>("Halvorn.CrossPromo.Brisel.EmbeddedSquareQueueResponseElement");
  RegisterElement<WebViewAssetCollection>("Halvorn.CrossPromo.Brisel.WebViewQueueResponseElement");
  // Embedded squares arrive under "video", the name the queue request asks for them by, although
  // display events call the same unit "default". Interstitials and rewarded ads share the web view
  // element.
  Types::Register<QueueAdUnits>("Halvorn.CrossPromo.Brisel.QueueAdUnits")
      .Field("banner", &QueueAdUnits::banners)
      .Field("interstitial", &QueueAdUnits::interstitials)
      .Field("rewarded", &QueueAdUnits::rewarded)
      .Field("video", &QueueAdUnits::embeddedSquares);
  Types::Register<QueueResponse>("Halvorn.CrossPromo.Brisel.QueueResponse")
      .Field("app", &QueueResponse::appId)
      .Field("ad_units", &QueueResponse::queueAdUnits);
}

}  // namespace Halvorn::CrossPromo::Brisel
