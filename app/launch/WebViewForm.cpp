/*
 * Routes the native calls of the three ad classes into shared bookkeeping, which then asks a
 * derived form to draw. A show call is read first; an unusable one is reported failed, a good one
 * is stored in banner_ or fullScreen_ and then passed to the derived Present method. The derived
 * form reports back through the stored ad, or ends it with the Failed and Hidden methods. Banner
 * and full-screen ad are stored apart, so one of each can be on show together.
 */
#include "app/launch/WebViewForm.h"

#include <memory>
#include <utility>

#include "engine/native/NativeClasses.h"
#include "framework/core/logging/Log.h"
#include "framework/crosspromo/webview/WebViewNames.h"

namespace App {
namespace WebView = Halvorn::CrossPromo::WebView;

namespace {

// Runs `action` for each call of `method`, answering nothing.
void On(Engine::NativeClass& nativeClass, const char* method,
        std::function<void(const Engine::NativeArguments&)> action) {
  nativeClass.SetMethod(method, [action = std::move(action)](const Engine::NativeArguments& arguments) {
    action(arguments);
    return Engine::NativeResult();
  });
}

}  // namespace

WebViewForm::WebViewForm(std::string formName) : formName_(std::move(formName)) {
  auto banner = std::make_shared<Engine::NativeClass>(WebView::BannerClass);
  On(*banner, WebView::ShowBannerMethod, [this](const auto& a) { Show(WebViewKind::Banner, a); });
  On(*banner, WebView::HideBannerMethod, [this](const auto&) { HideBanner(); });
  On(*banner, WebView::UnloadBannerMethod, [this](const auto&) { UnloadBanner(); });
  auto interstitial = std::make_shared<Engine::NativeClass>(WebView::InterstitialClass);
  On(*interstitial, WebView::ShowInterstitialMethod, [this](const auto& a) { Show(WebViewKind::Interstitial, a); });
  auto rewarded = std::make_shared<Engine::NativeClass>(WebView::RewardedClass);
  On(*rewarded, WebView::ShowRewardedMethod, [this](const auto& a) { Show(WebViewKind::Rewarded, a); });
  // Registered once their methods are set, so that a lookup by name finds each class complete.
  Engine::NativeClasses::Register(std::move(banner));
  Engine::NativeClasses::Register(std::move(interstitial));
  Engine::NativeClasses::Register(std::move(rewarded));
}

WebViewForm::~WebViewForm() {
  Engine::NativeClasses::Unregister(WebView::BannerClass);
  Engine::NativeClasses::Unregister(WebView::InterstitialClass);
  Engine::NativeClasses::Unregister(WebView::RewardedClass);
}

void WebViewForm::Show(WebViewKind kind, const Engine::NativeArguments& arguments) {
  std::string error;
  WebViewShow show = ReadWebViewShow(kind, arguments, error);
  if (!error.empty()) {
    Halvorn::Log::Error("[CP] The " + formName_ + " " + WebViewKindName(kind) + " " + show.id +
                        " cannot be shown: " + error);
    // Reported through a temporary: banner_ and fullScreen_ stay as they are, so a bad show call
    // does not disturb an ad already on show.
    WebViewReports(show).Shown(false);
    return;
  }
  LogWebViewShow(show, formName_.c_str());
  if (kind == WebViewKind::Banner)
    ShowBanner(show);
  else
    ShowFullScreen(show);
}

void WebViewForm::ShowBanner(const WebViewShow& show) {
  // If A is on show and B comes, A is reported replaced, then unloaded, before B is presented.
  // WithdrawBanner is not called on this path, so PresentBanner has to replace whatever the form
  // still draws.
  if (banner_ && banner_->Id() != show.id) {
    banner_->Overridden();
    banner_->Unloaded();
  }
  // Stored before presenting, so that a form that fails while drawing can call BannerFailed at
  // once and find the banner there.
  banner_.emplace(show);
  PresentBanner(show);
}

// banner_ is kept, so an unload that follows can still report the hidden banner.
void WebViewForm::HideBanner() { WithdrawBanner(); }

void WebViewForm::UnloadBanner() {
  WithdrawBanner();
  if (banner_) banner_->Unloaded();
  banner_.reset();
}

void WebViewForm::ShowFullScreen(const WebViewShow& show) {
  if (fullScreen_) fullScreen_->Hidden(false);
  fullScreen_.emplace(show);
  PresentFullScreen(show);
}

void WebViewForm::BannerFailed(const std::string& error) {
  if (!banner_) return;
  Halvorn::Log::Error("[CP] The " + formName_ + " banner " + banner_->Id() + " cannot be shown: " + error);
  banner_->Shown(false);
  banner_.reset();
}

void WebViewForm::FullScreenFailed(const std::string& error) {
  // Without an ad there is nothing to report, so a second failure, or one after the ad was closed,
  // has no effect.
  if (!fullScreen_) return;
  Halvorn::Log::Error("[CP] The " + formName_ + " full-screen ad " + fullScreen_->Id() + " cannot be shown: " + error);
  fullScreen_->Shown(false);
  fullScreen_.reset();
}

void WebViewForm::FullScreenHidden(bool rewarded) {
  if (!fullScreen_) return;
  fullScreen_->Hidden(rewarded);
  // Forgetting the ad keeps a repeated close from reporting it hidden twice.
  fullScreen_.reset();
}

}  // namespace App
