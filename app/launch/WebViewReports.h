#pragma once
// What the program's forms of the three web-view ad classes share: reading a show call, logging
// the host page (a desktop has no web view: downloaded pages are never loaded or run), and the
// reports of one shown ad, sent as the phone's views send them: banner and interstitial reports
// as messages to their receivers, rewarded ones through the listener of the show. Every report is
// posted, so it arrives at the next delivery, never inside the call that caused it.

#include <memory>
#include <string>

#include "engine/native/NativeListener.h"
#include "engine/native/NativeValue.h"

namespace App {

enum class WebViewKind { Banner, Interstitial, Rewarded };

const char* WebViewKindName(WebViewKind kind);

// One show call: identifier, host page, content creative (from the content description) and,
// for rewarded ads, the listener.
struct WebViewShow {
  WebViewKind kind = WebViewKind::Banner;
  std::string id;
  std::string hostPath;
  std::string contentPath;
  std::shared_ptr<Engine::NativeListener> listener;
};

// Reads the arguments of a show call. `error` is set when they cannot be shown (missing texts,
// a description without content, a rewarded show without listener); the identifier and the
// listener are kept as far as they were given, so that the failure can be reported.
WebViewShow ReadWebViewShow(WebViewKind kind, const Engine::NativeArguments& arguments, std::string& error);

// Logs the show: the host page's path, which is not loaded, and the content shown in its place.
void LogWebViewShow(const WebViewShow& show, const char* form);

// The reports of one shown ad.
class WebViewReports {
 public:
  explicit WebViewReports(const WebViewShow& show) : kind_(show.kind), id_(show.id), listener_(show.listener) {}

  const std::string& Id() const { return id_; }

  void Shown(bool success) const;
  void Clicked() const;
  // Interstitial and rewarded ads; `rewarded` tells whether the reward was earned.
  void Hidden(bool rewarded) const;
  // Banners only.
  void Overridden() const;
  void Unloaded() const;

 private:
  void Post(const char* message) const;
  void Event(const char* event, const std::string& data) const;

  WebViewKind kind_;
  std::string id_;
  std::shared_ptr<Engine::NativeListener> listener_;
};

}  // namespace App
