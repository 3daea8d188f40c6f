/*
 * Drives one video from its URL to a render texture through a decode worker that lives from
 * Prepare until Stop. Advance is the step for each frame: it takes the worker's notices, takes the
 * frames now due, writes the newest to the target, moves the clock and handles the end of a pass.
 * A null `worker_` means that no file is open. Event handlers run in the middle of these steps and
 * may stop the player or open another video, so `worker_` is checked again after they return.
 */
#include "engine/video/VideoPlayer.h"

#include <algorithm>

#include "engine/core/Diagnostics.h"
#include "engine/files/ContentFolder.h"
#include "engine/files/PathSafety.h"
#include "engine/render/RenderDevice.h"
#include "engine/video/VideoDecodeWorker.h"

namespace Engine {

namespace {

VideoReaderFactory& Factory() {
  static VideoReaderFactory factory;
  return factory;
}

}  // namespace

void VideoPlayer::SetReaderFactory(VideoReaderFactory factory) { Factory() = std::move(factory); }

// Defined here, like the destructor, because the header only declares VideoDecodeWorker, and the
// unique_ptr needs the complete type to destroy it.
VideoPlayer::VideoPlayer() = default;

// Members left out of this list take their defaults, so a new setting must be added here to reach
// clones.
VideoPlayer::VideoPlayer(const VideoPlayer& other)
    : Component(other),
      url_(other.url_),
      target_(other.target_),
      looping_(other.looping_),
      playOnAwake_(other.playOnAwake_) {}

VideoPlayer::~VideoPlayer() = default;

void VideoPlayer::SetUrl(std::string url) {
  Stop();
  url_ = std::move(url);
  if (!url_.empty() && playOnAwake_ && IsActiveAndEnabled()) Play();
}

std::optional<std::string> VideoPlayer::LocalPath(std::string& error) const {
  constexpr std::string_view kFileScheme = "file://";
  if (url_.empty()) {
    error = "no URL is set";
    return std::nullopt;
  }
  // Cutting off the scheme's seven characters leaves the rest as it stands; a third slash becomes
  // the leading slash of an absolute path.
  if (url_.starts_with(kFileScheme)) return url_.substr(kFileScheme.size());
  if (const auto scheme = url_.find("://"); scheme != std::string::npos) {
    error = "only local files can be played, not '" + url_.substr(0, scheme) + "' addresses";
    return std::nullopt;
  }
  if (url_.front() == '/') return url_;
  const std::optional<std::filesystem::path> inside = ResolveInside(ContentFolder::Application().Root(), url_);
  if (!inside) {
    error = "the path leads outside the content folder";
    return std::nullopt;
  }
  return inside->string();
}

void VideoPlayer::Prepare() {
  if (worker_) return;
  std::string error;
  const std::optional<std::string> path = LocalPath(error);
  if (!path) return Fail(error);
  if (!Factory()) return Fail("no video decoder is running");
  // The output size is fixed here, so a target set or resized later does not change the frames of
  // a running worker.
  const std::shared_ptr<RenderTexture> target = TargetTexture();
  worker_ = std::make_unique<VideoDecodeWorker>(Factory()(), *path, target ? target->Width() : 0,
                                                target ? target->Height() : 0, RenderTexture::MaxSize());
}

void VideoPlayer::Play() {
  Prepare();
  if (!worker_) return;
  // A paused video still has playing_ set, so Play resumes it instead of rewinding.
  if (!playing_ && prepared_ && worker_->Finished()) {
    // Played to its end: again from the start.
    worker_->Rewind();
    time_ = 0;
    frame_ = -1;
  }
  playing_ = true;
  paused_ = false;
}

void VideoPlayer::Pause() {
  if (playing_) paused_ = true;
}

// May block for as long as the worker's destructor waits on a read. The last picture, info_ and
// the count of shown frames are kept.
void VideoPlayer::Stop() {
  worker_.reset();
  prepared_ = false;
  playing_ = false;
  paused_ = false;
  time_ = 0;
  frame_ = -1;
  waitingSince_.reset();
  stallReported_ = false;
}

void VideoPlayer::Fail(const std::string& message) {
  // Stopping first lets an ErrorReceived handler start another video without it being torn down
  // here.
  Stop();
  const std::string text = "VideoPlayer '" + Name() + "': '" + url_ + "' cannot be played: " + message;
  Diagnostics::Error(text);
  ErrorReceived.Raise(*this, text);
}

void VideoPlayer::TakeNotices() {
  while (worker_) {
    std::optional<VideoDecodeWorker::Notice> notice = worker_->TakeNotice();
    if (!notice) return;
    if (notice->kind == VideoDecodeWorker::Notice::Kind::Error) return Fail(notice->message);
    prepared_ = true;
    info_ = notice->info;
    PrepareCompleted.Raise(*this);
  }
}

void VideoPlayer::Show(RenderDevice& device) {
  const std::shared_ptr<RenderTexture> target = TargetTexture();
  if (!target) return;
  if (shown_.width != target->Width() || shown_.height != target->Height() ||
      !device.WritePixels(*target, shown_.rgba)) {
    if (!sizeReported_)
      Diagnostics::Warning("VideoPlayer '" + Name() + "': frames of " + std::to_string(shown_.width) + "x" +
                           std::to_string(shown_.height) + " cannot be written to render texture '" + target->Name() +
                           "'");
    sizeReported_ = true;
  }
}

void VideoPlayer::Advance(double seconds, RenderDevice& device) {
  TakeNotices();
  if (!worker_ || !prepared_ || !playing_ || paused_) return;
  const double target = time_ + std::max(0.0, seconds);
  bool fresh = false;
  // Takes all due frames but shows only the last. At 25 fps with time_ 1.00 and a step of 0.10,
  // the frames at 1.04 and 1.08 are taken, 1.08 is written, and 1.12 stays queued.
  for (std::optional<double> next = worker_->NextFrameTime(); next && *next <= target;
       next = worker_->NextFrameTime()) {
    if (!worker_->TakeFrame(shown_)) break;
    fresh = true;
  }
  if (fresh) {
    frame_ = shown_.index;
    ++framesShown_;
    Show(device);
    waitingSince_.reset();
    stallReported_ = false;
  }
  const bool finished = worker_->Finished();
  // Tests frame_ because shown_ still holds the previous pass's last frame after a rewind.
  const double shownEnd = frame_ >= 0 ? shown_.time + shown_.duration : 0;
  if (finished || worker_->NextFrameTime()) {
    time_ = target;
  } else {
    // The decoder is behind: the video holds its frame on show rather than the loop waiting.
    time_ = std::min(target, std::max(time_, shownEnd));
    const auto now = std::chrono::steady_clock::now();
    if (!waitingSince_) waitingSince_ = now;
    if (!stallReported_ && now - *waitingSince_ > std::chrono::duration<double>(kStallSeconds)) {
      Diagnostics::Warning("VideoPlayer '" + Name() + "': the decoder of '" + url_ +
                           "' is late; the video waits on frame " + std::to_string(frame_));
      stallReported_ = true;
    }
  }
  if (!finished || time_ < shownEnd) return;
  const VideoDecodeWorker* ended = worker_.get();
  LoopPointReached.Raise(*this);
  if (worker_.get() != ended || !playing_) return;  // a handler stopped it or started another video
  if (looping_) {
    worker_->Rewind();
    time_ = 0;
    frame_ = -1;
  } else {
    // The worker is kept, so a later Play can rewind it without opening the file again.
    playing_ = false;
  }
}

void VideoPlayer::OnEnable() {
  if (playOnAwake_ && !url_.empty()) Play();
}

void VideoPlayer::OnDisable() { Stop(); }

}  // namespace Engine
