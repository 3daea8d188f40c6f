/*
 * Plays ad shows on frame time instead of drawing them. Presenting an ad only fills a pending
 * record, one for the banner and one for the full screen; the step connected to the frame loop
 * later reports it shown, failed or hidden. Withdrawing an ad empties its record, which cancels
 * any report still due.
 */
#include "app/launch/HeadlessWebViews.h"

#include <filesystem>
#include <system_error>

#include "engine/loop/FrameSlots.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"

namespace App {

HeadlessWebViews::HeadlessWebViews(Engine::SceneManager& scenes, double hideAfterSeconds)
    : WebViewForm("headless"), hideAfterSeconds_(hideAfterSeconds) {
  step_ = scenes.Slots().At(Engine::FrameSlot::Motion).Connect([this] { Step(); });
}

HeadlessWebViews::~HeadlessWebViews() = default;

void HeadlessWebViews::PresentBanner(const WebViewShow& show) {
  banner_ = {true, false, Engine::Time::FrameCount(), 0, show.contentPath};
}

void HeadlessWebViews::PresentFullScreen(const WebViewShow& show) {
  fullScreen_ = {true, false, Engine::Time::FrameCount(), 0, show.contentPath};
}

bool HeadlessWebViews::ReportShown(Pending& pending, bool banner) {
  pending.shownReported = true;
  // With an error code the check does not throw; a path that cannot be examined counts as no file.
  std::error_code ignored;
  if (!std::filesystem::is_regular_file(pending.contentPath, ignored)) {
    const std::string error = "its content creative '" + pending.contentPath + "' is no file";
    // Emptied before the failure is reported, so a new show started from that report is not wiped.
    // The message is built first because it needs the path.
    pending = {};
    if (banner)
      BannerFailed(error);
    else
      FullScreenFailed(error);
    return false;
  }
  if (const auto& ad = banner ? Banner() : FullScreen()) ad->Shown(true);
  return true;
}

void HeadlessWebViews::Step() {
  const std::int64_t frame = Engine::Time::FrameCount();
  if (banner_.active && !banner_.shownReported && frame > banner_.frame) ReportShown(banner_, true);
  // A show made in frame 10 is reported in frame 11 at the earliest, even if this step runs later
  // in frame 10.
  if (!fullScreen_.active || frame <= fullScreen_.frame) return;
  if (!fullScreen_.shownReported) {
    ReportShown(fullScreen_, false);
    return;
  }
  // Counting starts the frame after the shown report: with a limit of 2 seconds and frames of 0.5,
  // the ad hides on the fourth such frame.
  fullScreen_.seconds += Engine::Time::UnscaledDeltaTime();
  if (fullScreen_.seconds >= hideAfterSeconds_) {
    fullScreen_ = {};
    FullScreenHidden(true);
  }
}

}  // namespace App
