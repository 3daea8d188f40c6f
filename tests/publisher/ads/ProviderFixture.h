#pragma once
// Tests of a mediation provider: the native classes its start and its impressions reach
// (analytics, attribution, the Audience Network options), its ending, display, and banner events
// stamped with their frames, the real time its last rewarded video ended, and the stored counters.

#include <algorithm>
#include <optional>
#include <string>

#include "engine/prefs/Preferences.h"
#include "engine/time/Time.h"
#include "publisher/ads/IAdsProvider.h"
#include "publisher/native/AttributionNative.h"
#include "publisher/native/AudienceNetworkNative.h"
#include "tests/publisher/ads/AdsFixture.h"
#include "tests/support/ScriptedPublisherNatives.h"

namespace Tarnwick::HyperCasual::Testing {

class ProviderTest : public AdsTest {
 protected:
  ProviderTest() : analytics_(posts_) {
    attribution_.Answer("getDeviceId", Engine::NativeResult("af-1"));
    attribution_.Answer("startAdRevenueReporting");
    audienceNetwork_.Answer(Bridge::AudienceNetworkNative::SetDataProcessingOptionsMethod);
  }

  void Watch(IAdsProvider& provider) {
    Stamp(provider.VideoSuccessEvent, "success");
    Stamp(provider.VideoCaneceledEvent, "cancel");
    Stamp(provider.VideoFailEvent, "video fail");
    Stamp(provider.VideoDisplayEvent, "video display");
    Stamp(provider.AdFailEvent, "ad fail");
    Stamp(provider.EndOfAdEvent, "end of ad");
    Stamp(provider.BannerShowEvent, "banner show");
    Stamp(provider.BannerHideEvent, "banner hide");
    const auto ended = [this] { videoEndedAt_ = Engine::Time::RealtimeSinceStartup(); };
    videoEndings_ += provider.VideoSuccessEvent.Connect(ended);
    videoEndings_ += provider.VideoCaneceledEvent.Connect(ended);
  }

  static int Stored(const char* key) { return Engine::Preferences::Store().GetInt(key, 0); }
  // How many raises seen begin with `name`.
  long SeenCount(const std::string& name) const {
    return std::count_if(Seen().begin(), Seen().end(), [&](const std::string& s) { return s.rfind(name, 0) == 0; });
  }

  Halvorn::Testing::LaterPosts posts_;
  Halvorn::Testing::ScriptedAnalytics analytics_;
  Halvorn::Testing::ScriptedNativeClass attribution_{Bridge::AttributionNative::ClassName};
  Halvorn::Testing::ScriptedNativeClass audienceNetwork_{Bridge::AudienceNetworkNative::ClassName};
  // When the last rewarded video ended with its reward or without.
  std::optional<double> videoEndedAt_;

 private:
  Engine::ConnectionGroup videoEndings_;
};

}  // namespace Tarnwick::HyperCasual::Testing
