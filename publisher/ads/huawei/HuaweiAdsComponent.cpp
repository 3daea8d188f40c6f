/*
 * Makes the callback object known to the engine's type registry, with each of its callbacks bound
 * to a text name. The table ties that text to the member function that forwards the message to its
 * handler.
 */
#include "publisher/ads/huawei/HuaweiAdsComponent.h"

#include "engine/core/TypeRegistry.h"

namespace Tarnwick::HyperCasual {

void HuaweiAdsComponent::RegisterTypes() {
  // Each string must equal the method's name in the header and the name the ads service passes to
  // SetHandler: a callback goes from this table to the method, then through Forward to the handler
  // of the same name. A new callback needs an entry here, a forwarding method and a handler.
  Engine::Types::Register<HuaweiAdsComponent>("Tarnwick.HyperCasual.HuaweiAdsComponent")
      .Base<NativeMessageProxy>()
      .Method("OnInterstitialLoadSucceeded", &HuaweiAdsComponent::OnInterstitialLoadSucceeded)
      .Method("OnInterstitialLoadFailed", &HuaweiAdsComponent::OnInterstitialLoadFailed)
      .Method("OnInterstitialOpened", &HuaweiAdsComponent::OnInterstitialOpened)
      .Method("OnInterstitialClicked", &HuaweiAdsComponent::OnInterstitialClicked)
      .Method("OnInterstitialClosed", &HuaweiAdsComponent::OnInterstitialClosed)
      .Method("OnInterstitialFailed", &HuaweiAdsComponent::OnInterstitialFailed)
      .Method("OnVideoLoadSucceeded", &HuaweiAdsComponent::OnVideoLoadSucceeded)
      .Method("OnVideoLoadFailed", &HuaweiAdsComponent::OnVideoLoadFailed)
      .Method("OnVideoOpened", &HuaweiAdsComponent::OnVideoOpened)
      .Method("OnVideoClicked", &HuaweiAdsComponent::OnVideoClicked)
      .Method("OnVideoClosed", &HuaweiAdsComponent::OnVideoClosed)
      .Method("OnVideoFinished", &HuaweiAdsComponent::OnVideoFinished)
      .Method("OnVideoCancelled", &HuaweiAdsComponent::OnVideoCancelled)
      .Method("OnVideoRewarded", &HuaweiAdsComponent::OnVideoRewarded)
      .Method("OnVideoFailed", &HuaweiAdsComponent::OnVideoFailed)
      .Method("OnBannerLoadSucceeded", &HuaweiAdsComponent::OnBannerLoadSucceeded)
      .Method("OnBannerLoadFailed", &HuaweiAdsComponent::OnBannerLoadFailed)
      .Method("OnBannerOpened", &HuaweiAdsComponent::OnBannerOpened)
      .Method("OnBannerClicked", &HuaweiAdsComponent::OnBannerClicked)
      .Method("OnBannerClosed", &HuaweiAdsComponent::OnBannerClosed)
      .Method("OnBannerFailed", &HuaweiAdsComponent::OnBannerFailed);
}

}  // namespace Tarnwick::HyperCasual
