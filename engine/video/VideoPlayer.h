#pragma once
// Plays a video file into a render texture, without sound. Setting the URL starts playback when
// the player plays on awake (the default) and is enabled; Play, Pause and Stop steer it by hand.
// Decoding runs on a worker thread of the player's own; the video system hands the player the
// frame's unscaled time in the texture-upload slot, where due frames are written to the target.
// On a device that keeps no pixels (headless) frames are decoded and counted all the same.
//
// The URL is a local file: a path (relative ones inside the content folder) or a file:// URL.
// Events, raised on the main thread:
//   PrepareCompleted  the file is open and its first frames are on their way;
//   LoopPointReached  the last frame has been shown: at every loop point while looping (the
//                     video then starts over), else once, and playback ends;
//   ErrorReceived     the file cannot be played (missing, not a video, corrupt, cut short, its
//                     pictures too large): playback ends, with a message naming the file.
// When the decoder falls behind, the video waits on its last frame and a warning says so; the
// frame loop never waits for the decoder.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Event.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/Component.h"
#include "engine/video/VideoReader.h"

namespace Engine {

class RenderDevice;
class VideoDecodeWorker;

class VideoPlayer final : public Component {
 public:
  // How players open files; set once by the backend (none set: every video fails to prepare).
  static void SetReaderFactory(VideoReaderFactory factory);

  VideoPlayer();
  // A clone keeps the settings, not the playback.
  VideoPlayer(const VideoPlayer& other);
  ~VideoPlayer() override;

  const std::string& Url() const { return url_; }
  void SetUrl(std::string url);
  // Null when none was set, or when it was destroyed meanwhile.
  std::shared_ptr<RenderTexture> TargetTexture() const { return target_.lock(); }
  void SetTargetTexture(const std::shared_ptr<RenderTexture>& texture) { target_ = texture; }
  bool IsLooping() const { return looping_; }
  void SetIsLooping(bool looping) { looping_ = looping; }
  bool PlayOnAwake() const { return playOnAwake_; }
  void SetPlayOnAwake(bool play) { playOnAwake_ = play; }

  // Opens the file without playing it.
  void Prepare();
  void Play();
  void Pause();
  // Ends playback and closes the file; Play starts again from the beginning.
  void Stop();

  bool IsPrepared() const { return prepared_; }
  bool IsPlaying() const { return playing_ && !paused_; }
  bool IsPaused() const { return playing_ && paused_; }
  // The index of the frame on show (from 0 in each pass); -1 before the first.
  std::int64_t Frame() const { return frame_; }
  // Seconds into the video.
  double Time() const { return time_; }
  // What the file says of itself once prepared.
  const VideoInfo& Info() const { return info_; }
  // Frames shown since the player was made, over every pass and device.
  std::int64_t FramesShown() const { return framesShown_; }

  Event<VideoPlayer, VideoPlayer&> PrepareCompleted;
  Event<VideoPlayer, VideoPlayer&> LoopPointReached;
  Event<VideoPlayer, VideoPlayer&, const std::string&> ErrorReceived;

  // The frame's step, from the video system: `seconds` of unscaled time.
  void Advance(double seconds, RenderDevice& device);

  void OnEnable() override;
  void OnDisable() override;

  // A decoder this many seconds late is reported.
  static constexpr double kStallSeconds = 2;

 private:
  friend void RegisterVideoTypes();
  void TakeNotices();
  void Show(RenderDevice& device);
  void Fail(const std::string& message);
  // The file the URL names; nullopt with `error` for a URL that is not a local file.
  std::optional<std::string> LocalPath(std::string& error) const;

  std::string url_;
  std::weak_ptr<RenderTexture> target_;
  bool looping_ = false;
  bool playOnAwake_ = true;

  std::unique_ptr<VideoDecodeWorker> worker_;
  bool prepared_ = false;
  bool playing_ = false;
  bool paused_ = false;
  double time_ = 0;
  std::int64_t frame_ = -1;
  std::int64_t framesShown_ = 0;
  VideoInfo info_;
  VideoFrame shown_;  // the frame on show
  std::optional<std::chrono::steady_clock::time_point> waitingSince_;
  bool stallReported_ = false;
  bool sizeReported_ = false;
};

}  // namespace Engine
