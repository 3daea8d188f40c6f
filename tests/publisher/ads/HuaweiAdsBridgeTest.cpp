// The native Huawei Ads class as the ads service reaches it: its instance, the proxy object its
// static field names, and every callback arriving at the handler set on that proxy. The scripted
// class answers loads and shows through the same road.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/native/NativeMessageRouter.h"
#include "publisher/ads/huawei/HuaweiAdsComponent.h"
#include "publisher/native/HuaweiAdsNative.h"
#include "tests/publisher/PublisherFixture.h"
#include "tests/support/ScriptedHuaweiAds.h"

namespace Tarnwick::HyperCasual {
namespace {

class HuaweiAdsBridge : public Testing::PublisherTest {
 protected:
  // Every callback the proxy named by the class passes on, in order of arrival.
  std::vector<std::string>& AttachRecordingProxy() {
    HuaweiAdsComponent& proxy = AttachProxy<HuaweiAdsComponent>(Bridge::HuaweiAdsNative::CallbackObjectName());
    for (const char* callback : Bridge::HuaweiAdsNative::Callbacks)
      proxy.SetHandler(callback, [this, callback](const std::string&) { reached_.emplace_back(callback); });
    return reached_;
  }

  Halvorn::Testing::ScriptedHuaweiAds huawei_;
  std::vector<std::string> reached_;
};

TEST_F(HuaweiAdsBridge, EveryCallbackReachesItsHandlerThroughTheNamedProxy) {
  EXPECT_EQ(Bridge::HuaweiAdsNative::CallbackObjectName(), "HuaweiAdsProxy");
  const auto& reached = AttachRecordingProxy();
  for (const char* callback : Bridge::HuaweiAdsNative::Callbacks)
    Engine::NativeMessageRouter::Main().Post("HuaweiAdsProxy", callback, "");
  RunFrames(2);
  EXPECT_EQ(reached, std::vector<std::string>(Bridge::HuaweiAdsNative::Callbacks.begin(),
                                              Bridge::HuaweiAdsNative::Callbacks.end()));
}

TEST_F(HuaweiAdsBridge, ScriptedLoadsAndShowsAnswerThroughTheProxy) {
  const auto& reached = AttachRecordingProxy();
  const auto ads = Bridge::HuaweiAdsNative::GetInstance();
  ASSERT_TRUE(ads);
  huawei_.interstitialFills = {false};
  huawei_.videoEnd = Halvorn::Testing::ScriptedHuaweiAds::VideoEnd::Cancelled;

  ads->LoadInterstitial();
  ads->LoadRewardedVideo();
  EXPECT_FALSE(ads->IsRewardedVideoLoaded());  // not before its callback
  RunFrames(3);
  EXPECT_FALSE(ads->IsInterstitialLoaded());
  ASSERT_TRUE(ads->IsRewardedVideoLoaded());
  ads->ShowRewardedVideo();
  RunFrames(2);
  EXPECT_TRUE(ads->IsRewardedVideoShown());
  RunFrames(3);
  EXPECT_FALSE(ads->IsRewardedVideoShown());
  EXPECT_EQ(reached, (std::vector<std::string>{"OnInterstitialLoadFailed", "OnVideoLoadSucceeded", "OnVideoOpened",
                                               "OnVideoCancelled", "OnVideoClosed"}));
  EXPECT_EQ(huawei_.InstanceCalls(),
            (std::vector<std::string>{"loadInterstitial", "loadRewardedVideo", "isRewardedVideoLoaded",
                                      "isInterstitialLoaded", "isRewardedVideoLoaded", "showRewardedVideo",
                                      "isRewardedVideoShown", "isRewardedVideoShown"}));
}

}  // namespace
}  // namespace Tarnwick::HyperCasual
