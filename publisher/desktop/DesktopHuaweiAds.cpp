/*
 * Plays the native Huawei ads class on a desktop over the house ad client. Register publishes a
 * class whose one instance turns native method names into load, show and query calls on the
 * client's network. What the network reports comes back through the handlers set in the
 * constructor, which post named messages to the callback object. Both directions share one state,
 * which this object owns and the registered methods hold weakly. The native initialize has to come
 * before a show, as it stores the identifiers that a show passes on.
 */
#include "publisher/desktop/DesktopHuaweiAds.h"

#include <utility>

#include "engine/native/NativeClasses.h"
#include "engine/native/NativeMessageRouter.h"
#include "publisher/native/HuaweiAdsNative.h"

namespace Tarnwick::HyperCasual::Desktop {

using Bridge::HuaweiAdsNative;
using House::HouseAdFormat;
using House::HouseAdReport;

// The handlers point back into the state by plain pointer or reference. They are given to the
// house client, a member of this same state, so a shared pointer in them would form a cycle and
// keep the state alive for good.
struct DesktopHuaweiAds::State {
  explicit State(House::HouseAdClient::NetworkFactory makeNetwork) : house(std::move(makeNetwork)) {}

  // Static, so that handlers and the delayed banner message can post without holding the state.
  static void Callback(const char* name, const std::string& message = {}) {
    Engine::NativeMessageRouter::Main().Post(CallbackObject, name, message);
  }
  // The format's callback for each report: a name for each of them, empty for none.
  struct Names {
    // The constructor fills these by position, and as they all have one type, a swapped pair would
    // compile and send the wrong message.
    const char* loaded;
    const char* loadFailed;
    const char* shown;
    const char* clicked;
    const char* showFailed;
  };
  void Route(HouseAdFormat format, Names names, House::HouseAdClient::Handler closed) {
    // Only the two failure reports carry a message, the report's error; the others post an empty
    // one. The name is kept as a plain pointer, so it must outlive the client, as string literals
    // do.
    const auto send = [](const char* name, bool withError) -> House::HouseAdClient::Handler {
      return [name, withError](const HouseAdReport& r) { Callback(name, withError ? r.error : std::string()); };
    };
    house.On(format, {.loaded = send(names.loaded, false),
                      .loadFailed = send(names.loadFailed, true),
                      .shown = send(names.shown, false),
                      .clicked = send(names.clicked, false),
                      .closed = std::move(closed),
                      .showFailed = [this, failed = send(names.showFailed, true)](const HouseAdReport& r) {
                        // Without this, a loaded video that then failed to show would leave
                        // isRewardedVideoShown true. The format is checked because Route serves
                        // the other formats too, and a failed banner must not end a running video.
                        if (r.format == HouseAdFormat::Rewarded) videoShown = false;
                        failed(r);
                      }});
  }

  House::HouseAdClient house;
  std::string interstitialId;
  std::string videoId;
  std::string bannerId;
  bool testMode = false;
  bool consent = false;
  bool videoShown = false;
};

DesktopHuaweiAds::DesktopHuaweiAds(House::HouseAdClient::NetworkFactory makeNetwork)
    : state_(std::make_shared<State>(std::move(makeNetwork))) {
  State& s = *state_;
  s.Route(HouseAdFormat::Interstitial,
          {"OnInterstitialLoadSucceeded", "OnInterstitialLoadFailed", "OnInterstitialOpened", "OnInterstitialClicked",
           "OnInterstitialFailed"},
          [](const HouseAdReport&) { State::Callback("OnInterstitialClosed"); });
  s.Route(HouseAdFormat::Rewarded,
          {"OnVideoLoadSucceeded", "OnVideoLoadFailed", "OnVideoOpened", "OnVideoClicked", "OnVideoFailed"},
          [&s](const HouseAdReport& r) {
            // The flag falls before the messages are posted, so a receiver that asks
            // isRewardedVideoShown gets false. A rewarded video then posts OnVideoFinished,
            // OnVideoRewarded and OnVideoClosed in that order; one closed without the reward posts
            // OnVideoCancelled and OnVideoClosed.
            s.videoShown = false;
            if (r.rewarded) {
              State::Callback("OnVideoFinished");
              State::Callback("OnVideoRewarded");
            } else {
              State::Callback("OnVideoCancelled");
            }
            State::Callback("OnVideoClosed");
          });
  // The banner has no closed handler, since the native hideBanner posts OnBannerClosed itself.
  s.Route(HouseAdFormat::Banner,
          {"OnBannerLoadSucceeded", "OnBannerLoadFailed", "OnBannerOpened", "OnBannerClicked", "OnBannerFailed"},
          nullptr);
}

void DesktopHuaweiAds::Register() {
  auto nativeClass = std::make_shared<Engine::NativeClass>(HuaweiAdsNative::ClassName);
  auto instance = std::make_shared<Engine::NativeObject>(HuaweiAdsNative::ClassName);
  // A strong pointer here would keep the house client alive for as long as somebody holds the
  // native class or its instance.
  const std::weak_ptr<State> weak = state_;
  // A method over the state; none once the owner is gone.
  const auto method = [weak](auto body) {
    return [weak, body](const Engine::NativeArguments& arguments) -> Engine::NativeResult {
      // The lock keeps the state alive until the body has returned; after the owner is gone,
      // queries give an empty result rather than false.
      const std::shared_ptr<State> state = weak.lock();
      if (!state) return {};
      return body(*state, arguments);
    };
  };
  const auto text = [](const Engine::NativeArguments& arguments, std::size_t i) {
    const std::string* value = i < arguments.size() ? arguments[i].If<std::string>() : nullptr;
    return value ? *value : std::string();
  };
  const auto flag = [](const Engine::NativeArguments& arguments) {
    const bool* value = arguments.empty() ? nullptr : arguments[0].If<bool>();
    return value && *value;
  };
  const auto nothing = Engine::NativeResult();

  // The identifiers come by position: interstitial, video, banner. One that is missing or no text
  // is stored as "".
  instance->SetMethod("initialize", method([text, nothing](State& s, const Engine::NativeArguments& a) {
                        s.interstitialId = text(a, 0);
                        s.videoId = text(a, 1);
                        s.bannerId = text(a, 2);
                        return nothing;
                      }));
  instance->SetMethod("setTestMode", method([flag, nothing](State& s, const Engine::NativeArguments& a) {
                        s.testMode = flag(a);
                        return nothing;
                      }));
  instance->SetMethod("setConsent", method([flag, nothing](State& s, const Engine::NativeArguments& a) {
                        s.consent = flag(a);
                        return nothing;
                      }));
  struct FormatMethods {
    const char* load;
    const char* isLoaded;
    HouseAdFormat format;
  };
  for (const FormatMethods& m : {FormatMethods{"loadInterstitial", "isInterstitialLoaded", HouseAdFormat::Interstitial},
                                 FormatMethods{"loadRewardedVideo", "isRewardedVideoLoaded", HouseAdFormat::Rewarded},
                                 FormatMethods{"loadBanner", "isBannerLoaded", HouseAdFormat::Banner}}) {
    // Copied out because `m` refers to a list that is gone after the loop, while the methods run
    // later.
    const HouseAdFormat format = m.format;
    instance->SetMethod(m.load, method([format, nothing](State& s, const Engine::NativeArguments&) {
                          s.house.Network().Load(format);
                          return nothing;
                        }));
    instance->SetMethod(m.isLoaded, method([format](State& s, const Engine::NativeArguments&) {
                          return Engine::NativeResult(s.house.Network().IsLoaded(format));
                        }));
  }
  instance->SetMethod("isInterstitialLoading", method([](State& s, const Engine::NativeArguments&) {
                        return Engine::NativeResult(s.house.Network().IsLoading(HouseAdFormat::Interstitial));
                      }));
  instance->SetMethod("isRewardedVideoShown", method([](State& s, const Engine::NativeArguments&) {
                        return Engine::NativeResult(s.videoShown);
                      }));
  instance->SetMethod("showInterstitial", method([nothing](State& s, const Engine::NativeArguments&) {
                        s.house.Network().Show(HouseAdFormat::Interstitial, s.interstitialId);
                        return nothing;
                      }));
  instance->SetMethod("showRewardedVideo", method([nothing](State& s, const Engine::NativeArguments&) {
                        // The flag is set before Show, from whether a video is loaded. If Show
                        // reports a failure before it returns, the handler's reset stands; setting
                        // the flag afterwards would overwrite it. Show is called even with nothing
                        // loaded, and the flag is then false.
                        s.videoShown = s.house.Network().IsLoaded(HouseAdFormat::Rewarded);
                        s.house.Network().Show(HouseAdFormat::Rewarded, s.videoId);
                        return nothing;
                      }));
  instance->SetMethod("showBanner", method([nothing](State& s, const Engine::NativeArguments&) {
                        s.house.Network().Show(HouseAdFormat::Banner, s.bannerId);
                        return nothing;
                      }));
  instance->SetMethod("hideBanner", method([nothing](State& s, const Engine::NativeArguments&) {
                        s.house.Network().HideBanner();
                        s.house.Network().Later(0, [] { State::Callback("OnBannerClosed"); });
                        return nothing;
                      }));

  nativeClass->SetMethod("getInstance", [instance](const Engine::NativeArguments&) {
    return Engine::NativeResult(std::shared_ptr<Engine::NativeObject>(instance));
  });
  // Gives the name of the object that Callback posts to, so a receiver that takes its name from
  // here gets the messages.
  nativeClass->SetMethod(HuaweiAdsNative::CallbackObjectField, [](const Engine::NativeArguments&) {
    return Engine::NativeResult(std::string(CallbackObject));
  });
  Engine::NativeClasses::Register(std::move(nativeClass));
}

}  // namespace Tarnwick::HyperCasual::Desktop
