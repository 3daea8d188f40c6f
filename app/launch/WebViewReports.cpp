/*
 * Reads show calls into WebViewShow values and sends an ad's reports back to the game.
 * ReadWebViewShow collects what it can and puts the first problem it meets into `error`.
 * WebViewReports copies the kind, identifier and listener out of the show, so it does not need the
 * show afterwards. Its public methods pick the message by kind and pass it on to Post, for banners
 * and interstitials, or to Event, for rewarded ads.
 */
#include "app/launch/WebViewReports.h"

#include <vector>

#include "engine/native/NativeMessageRouter.h"
#include "framework/core/logging/Log.h"
#include "framework/crosspromo/webview/WebViewContent.h"
#include "framework/crosspromo/webview/WebViewNames.h"

namespace App {
namespace WebView = Halvorn::CrossPromo::WebView;

namespace {

// A missing argument and one of another type both give null. The pointer leads into the arguments,
// so it must not be kept beyond them.
const std::string* TextAt(const Engine::NativeArguments& arguments, std::size_t index) {
  return index < arguments.size() ? arguments[index].If<std::string>() : nullptr;
}

}  // namespace

const char* WebViewKindName(WebViewKind kind) {
  switch (kind) {
    case WebViewKind::Banner:
      return "banner";
    case WebViewKind::Interstitial:
      return "interstitial";
    case WebViewKind::Rewarded:
      return "rewarded";
  }
  // Reached only by a value outside the enumeration. With no default case, a compiler can warn
  // when a new kind is left out of the switch.
  return "web view";
}

WebViewShow ReadWebViewShow(WebViewKind kind, const Engine::NativeArguments& arguments, std::string& error) {
  WebViewShow show;
  show.kind = kind;
  const std::string* id = TextAt(arguments, 0);
  const std::string* host = TextAt(arguments, 1);
  const std::string* content = TextAt(arguments, 2);
  // Copied before the checks, so that a failed show still carries its identifier into the log and
  // the report.
  if (id) show.id = *id;
  if (host) show.hostPath = *host;
  if (kind == WebViewKind::Rewarded && arguments.size() > 3) {
    if (const auto* listener = arguments[3].If<std::shared_ptr<Engine::NativeListener>>()) show.listener = *listener;
  }
  error.clear();
  // Tests presence and type, not content: an empty text passes. The description is parsed only
  // when this check and the listener check have passed.
  if (!id || !host || !content) {
    error = "a show takes the ad's identifier, the host page's path and the content description as texts";
  } else if (kind == WebViewKind::Rewarded && !show.listener) {
    error = "a rewarded show takes a listener after its texts";
  } else if (auto path = WebView::ContentPathOf(*content, error)) {
    show.contentPath = std::move(*path);
  }
  return show;
}

void LogWebViewShow(const WebViewShow& show, const char* form) {
  Halvorn::Log::Info(std::string("[CP] ") + form + " " + WebViewKindName(show.kind) + " " + show.id +
                     ": the host page " + show.hostPath + " is not loaded (no web view here); showing its content " +
                     show.contentPath);
}

void WebViewReports::Shown(bool success) const {
  switch (kind_) {
    case WebViewKind::Banner:
      return Post(success ? WebView::OnBannerShown : WebView::OnBannerFailedToShow);
    case WebViewKind::Interstitial:
      return Post(success ? WebView::OnAdShown : WebView::OnAdFailedToShow);
    case WebViewKind::Rewarded:
      // Rewarded ads have one event for both outcomes, told apart by its data, where the other
      // kinds have two separate messages.
      return Event(WebView::ShownEvent, success ? "true" : "false");
  }
}

void WebViewReports::Clicked() const {
  switch (kind_) {
    case WebViewKind::Banner:
      return Post(WebView::OnBannerClicked);
    case WebViewKind::Interstitial:
      return Post(WebView::OnAdClicked);
    case WebViewKind::Rewarded:
      return Event(WebView::ClickEvent, "");
  }
}

// A banner matches neither line, so the call sends nothing for it.
void WebViewReports::Hidden(bool rewarded) const {
  if (kind_ == WebViewKind::Interstitial) Post(WebView::OnAdHidden);
  if (kind_ == WebViewKind::Rewarded) Event(WebView::HiddenEvent, rewarded ? "true" : "false");
}

void WebViewReports::Overridden() const {
  if (kind_ == WebViewKind::Banner) Post(WebView::OnBannerOverriden);
}

void WebViewReports::Unloaded() const {
  if (kind_ == WebViewKind::Banner) Post(WebView::OnBannerUnloaded);
}

void WebViewReports::Post(const char* message) const {
  // Whatever is not a banner goes to the interstitial receiver, so rewarded reports must take
  // Event instead.
  const char* receiver = kind_ == WebViewKind::Banner ? WebView::BannerProxyName : WebView::InterstitialProxyName;
  Engine::NativeMessageRouter::Main().Post(receiver, message, id_);
}

void WebViewReports::Event(const char* event, const std::string& data) const {
  // This happens when a rewarded show is refused for lacking its listener: the form still calls
  // Shown(false), which ends here with a warning instead of a null call.
  if (!listener_) {
    Halvorn::Log::Warning(std::string("[CP] The rewarded ad ") + id_ + " has no listener for its '" + event +
                          "' report; it is dropped");
    return;
  }
  // One listener method takes all the rewarded events; the event's name, second after the
  // identifier, tells them apart.
  listener_->Invoke(WebView::OnAdEventReceived, {id_, event, data});
}

}  // namespace App
