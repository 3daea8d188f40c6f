/*
 * Passes each ad show to the overlay and carries the overlay's events back to the ad that the base
 * form has on show at that moment. The handlers look the ad up when an event comes, so one
 * arriving after the ad has gone finds null and does nothing.
 */
#include "app/launch/DesktopWebViews.h"

namespace App {

DesktopWebViews::DesktopWebViews() : WebViewForm("desktop") {}

DesktopWebViews::~DesktopWebViews() = default;

void DesktopWebViews::PresentBanner(const WebViewShow& show) {
  Engine::AdSurfaceHandlers handlers;
  handlers.shown = [this] {
    if (const auto& ad = Banner()) ad->Shown(true);
  };
  handlers.failed = [this](const std::string& error) { BannerFailed(error); };
  handlers.clicked = [this] {
    if (const auto& ad = Banner()) ad->Clicked();
  };
  overlay_.ShowBanner(show.contentPath, std::move(handlers));
}

void DesktopWebViews::PresentFullScreen(const WebViewShow& show) {
  // Cleared for each show; otherwise a video watched to its end would earn the reward for the next
  // one closed early.
  watched_ = false;
  Engine::AdSurfaceHandlers handlers;
  handlers.shown = [this] {
    if (const auto& ad = FullScreen()) ad->Shown(true);
  };
  handlers.failed = [this](const std::string& error) { FullScreenFailed(error); };
  handlers.clicked = [this] {
    if (const auto& ad = FullScreen()) ad->Clicked();
  };
  handlers.ended = [this] { watched_ = true; };
  handlers.closed = [this] { FullScreenHidden(watched_); };
  overlay_.ShowFullScreen(show.contentPath, Engine::AdCreativeKind::Video, std::move(handlers));
}

}  // namespace App
