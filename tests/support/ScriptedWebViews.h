#pragma once
// The three web-view ad classes for tests: every call is recorded (with its arguments as readable
// text), and the test answers as the native views would, when it chooses: a banner or
// interstitial report is posted to its receiver from the test's thread, a rewarded report calls
// the show's listener, from the test's thread or from a worker thread (as the native player does).
// Either way the report reaches the ad side at the next delivery of the message router.

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/native/NativeListener.h"
#include "engine/native/NativeMessageRouter.h"
#include "framework/crosspromo/webview/WebViewNames.h"
#include "tests/support/ScriptedNativeClass.h"

namespace Halvorn::Testing {

class ScriptedWebViews {
 public:
  ScriptedWebViews() {
    namespace W = CrossPromo::WebView;
    for (const char* method : {W::ShowBannerMethod, W::HideBannerMethod, W::UnloadBannerMethod}) banner_.Answer(method);
    interstitial_.Answer(W::ShowInterstitialMethod);
    rewarded_.Answer(W::ShowRewardedMethod);
  }

  ScriptedNativeClass& Banner() { return banner_; }
  ScriptedNativeClass& Interstitial() { return interstitial_; }
  ScriptedNativeClass& Rewarded() { return rewarded_; }

  // The identifier of the last show of the class; empty when none.
  static std::string LastId(ScriptedNativeClass& views, const char* showMethod) {
    std::string id;
    for (const auto& call : views.Calls())
      if (call.method == showMethod && !call.values.empty())
        if (const auto* text = call.values[0].If<std::string>()) id = *text;
    return id;
  }
  std::string LastBannerId() { return LastId(banner_, CrossPromo::WebView::ShowBannerMethod); }
  std::string LastInterstitialId() { return LastId(interstitial_, CrossPromo::WebView::ShowInterstitialMethod); }
  std::string LastRewardedId() { return LastId(rewarded_, CrossPromo::WebView::ShowRewardedMethod); }

  static void BannerReport(const char* message, const std::string& id) {
    Engine::NativeMessageRouter::Main().Post(CrossPromo::WebView::BannerProxyName, message, id);
  }
  static void InterstitialReport(const char* message, const std::string& id) {
    Engine::NativeMessageRouter::Main().Post(CrossPromo::WebView::InterstitialProxyName, message, id);
  }
  // Calls the listener of the last rewarded show; false when there was none.
  bool RewardedReport(const std::string& id, const std::string& event, const std::string& data,
                      bool fromWorker = false) {
    std::shared_ptr<Engine::NativeListener> listener;
    for (const auto& call : rewarded_.Calls())
      if (call.values.size() > 3)
        if (const auto* l = call.values[3].If<std::shared_ptr<Engine::NativeListener>>()) listener = *l;
    if (!listener) return false;
    const auto invoke = [&] { listener->Invoke(CrossPromo::WebView::OnAdEventReceived, {id, event, data}); };
    if (fromWorker)
      std::thread(invoke).join();
    else
      invoke();
    return true;
  }

 private:
  ScriptedNativeClass banner_{CrossPromo::WebView::BannerClass};
  ScriptedNativeClass interstitial_{CrossPromo::WebView::InterstitialClass};
  ScriptedNativeClass rewarded_{CrossPromo::WebView::RewardedClass};
};

}  // namespace Halvorn::Testing
