#pragma once
// Base of the program's forms of the three web-view ad classes: registers the classes under their
// names while it lives and keeps the bookkeeping every form shares. A banner shown under a new
// identifier replaces the one before it, which is reported replaced and then unloaded (its view is
// gone); the same identifier shows the same banner again. One full-screen ad is on show at a time:
// a newer one takes the place of the one before, which is reported hidden without a reward. A show
// whose arguments cannot be used is reported failed. Main thread, as the ads call.

#include <optional>
#include <string>

#include "app/launch/WebViewReports.h"

namespace App {

class WebViewForm {
 public:
  // `formName` starts its log lines ("desktop", "headless").
  explicit WebViewForm(std::string formName);
  virtual ~WebViewForm();
  WebViewForm(const WebViewForm&) = delete;
  WebViewForm& operator=(const WebViewForm&) = delete;

 protected:
  virtual void PresentBanner(const WebViewShow& show) = 0;
  virtual void WithdrawBanner() = 0;
  virtual void PresentFullScreen(const WebViewShow& show) = 0;
  virtual void WithdrawFullScreen() = 0;

  // The ads on show, to report through; empty when none.
  const std::optional<WebViewReports>& Banner() const { return banner_; }
  const std::optional<WebViewReports>& FullScreen() const { return fullScreen_; }

  // The banner could not be drawn: reported failed and forgotten.
  void BannerFailed(const std::string& error);
  // The full-screen ad could not be drawn: reported failed and forgotten.
  void FullScreenFailed(const std::string& error);
  // The full-screen ad was closed: reported hidden and forgotten.
  void FullScreenHidden(bool rewarded);

 private:
  void ShowBanner(const WebViewShow& show);
  void HideBanner();
  void UnloadBanner();
  void ShowFullScreen(const WebViewShow& show);
  void Show(WebViewKind kind, const Engine::NativeArguments& arguments);

  std::string formName_;
  std::optional<WebViewReports> banner_;
  std::optional<WebViewReports> fullScreen_;
};

}  // namespace App
