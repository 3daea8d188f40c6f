/*
 * Records what the web-view classes report back as one text line per report. The constructor gives
 * each receiver handlers that append to a shared list, then makes the receivers reachable: banner
 * and interstitial by name through the main message router, rewarded through a listener passed
 * along with its show call. A test makes a show call, calls Deliver to have the posted reports
 * handed over, and then reads the list.
 */
#pragma once
// The ad side of the web-view classes for tests of their forms: receivers under the banner and
// interstitial receiver names and a rewarded listener, each logging the reports it is delivered
// ("OnBannerShown b1", "rewarded r1 hidden true"), and the show calls as the ads make them.

#include <memory>
#include <string>
#include <vector>

#include "engine/native/NativeClasses.h"
#include "engine/native/NativeListener.h"
#include "engine/native/NativeMessageRouter.h"
#include "framework/crosspromo/webview/WebViewContent.h"
#include "framework/crosspromo/webview/WebViewNames.h"

namespace Halvorn::Testing {

// Use one instance at a time: it registers on the process-wide router under fixed names, and its
// destructor clears that router.
class WebViewReportLog {
 public:
  WebViewReportLog() {
    namespace W = CrossPromo::WebView;
    // The handler keeps the pointer m, not a copy of its text, so the name constants must outlive
    // the receivers. With id b1 the shown handler adds "OnBannerShown b1".
    for (const char* m :
         {W::OnBannerShown, W::OnBannerFailedToShow, W::OnBannerClicked, W::OnBannerOverriden, W::OnBannerUnloaded})
      banner_->SetMethod(m, [this, m](const std::string& id) { lines.push_back(std::string(m) + " " + id); });
    for (const char* m : {W::OnAdShown, W::OnAdFailedToShow, W::OnAdClicked, W::OnAdHidden})
      interstitial_->SetMethod(m, [this, m](const std::string& id) { lines.push_back(std::string(m) + " " + id); });
    // Reads the id, the event and a detail. An empty detail adds no trailing space: r1, shown and
    // "" give "rewarded r1 shown".
    rewarded_->SetMethod(W::OnAdEventReceived, 3, [this](std::span<const std::string> a) {
      lines.push_back("rewarded " + a[0] + " " + a[1] + (a[2].empty() ? "" : " " + a[2]));
    });
    Engine::NativeMessageRouter::Main().Register(W::BannerProxyName, banner_);
    Engine::NativeMessageRouter::Main().Register(W::InterstitialProxyName, interstitial_);
    listener_ = std::make_shared<Engine::NativeListener>(W::ListenerInterface, rewarded_);
  }
  // The handlers hold a plain pointer to this object, so they must not stay registered once it is
  // gone.
  ~WebViewReportLog() { Engine::NativeMessageRouter::Main().Clear(); }
  // A copy would share the receivers, whose handlers would still write to the original's lines.
  WebViewReportLog(const WebViewReportLog&) = delete;
  WebViewReportLog& operator=(const WebViewReportLog&) = delete;

  // Delivers what was posted so far.
  void Deliver() { Engine::NativeMessageRouter::Main().DeliverPosted(); }

  // Can be static because banner reports come back through the registered name, not through an
  // object passed in the call.
  static void ShowBanner(const std::string& id, const std::string& content) {
    namespace W = CrossPromo::WebView;
    Engine::NativeClasses::CallStatic(W::BannerClass, W::ShowBannerMethod,
                                      {id, std::string("/cache/host.html"), W::ContentJson(content)});
  }
  static void CallBanner(const char* method) {
    Engine::NativeClasses::CallStatic(CrossPromo::WebView::BannerClass, method);
  }
  static void ShowInterstitial(const std::string& id, const std::string& content) {
    namespace W = CrossPromo::WebView;
    Engine::NativeClasses::CallStatic(W::InterstitialClass, W::ShowInterstitialMethod,
                                      {id, std::string("/cache/host.html"), W::ContentJson(content)});
  }
  // Needs the instance, unlike the other show calls, because the listener travels as the last
  // argument.
  void ShowRewarded(const std::string& id, const std::string& content) const {
    namespace W = CrossPromo::WebView;
    Engine::NativeClasses::CallStatic(W::RewardedClass, W::ShowRewardedMethod,
                                      {id, std::string("/cache/host.html"), W::ContentJson(content), listener_});
  }

  // In the order the handlers ran. Nothing here empties it, so a test that checks in stages clears
  // it itself.
  std::vector<std::string> lines;

 private:
  std::shared_ptr<Engine::NativeReceiver> banner_ = std::make_shared<Engine::NativeReceiver>();
  std::shared_ptr<Engine::NativeReceiver> interstitial_ = std::make_shared<Engine::NativeReceiver>();
  std::shared_ptr<Engine::NativeReceiver> rewarded_ = std::make_shared<Engine::NativeReceiver>();
  std::shared_ptr<Engine::NativeListener> listener_;
};

}  // namespace Halvorn::Testing
