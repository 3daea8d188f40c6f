#pragma once
// Decodes one video on a thread of its own, a few frames ahead of the player, so the frame loop
// never waits on decoding. The main thread polls: it takes notices (prepared, error) and frames
// when they are there, and asks for a rewind at a loop point. Stopping (the destructor) lets the
// frame in progress finish; a decoder stuck in a read is left to finish alone, with a warning,
// rather than holding the frame loop.
//
// Input is untrusted (downloaded creatives): a file that will not open, a picture larger than a
// render texture may be, a corrupt stream and a stream that ends well before its stated length
// all end in an error notice.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "engine/video/VideoReader.h"

namespace Engine {

class VideoDecodeWorker {
 public:
  struct Notice {
    enum class Kind { Prepared, Error } kind;
    VideoInfo info;       // Prepared
    std::string message;  // Error
  };
  static constexpr std::size_t kQueuedFrames = 4;

  // Frames come at `width` × `height` (0: the video's own size); pictures with a side over
  // `maxSide` are refused.
  VideoDecodeWorker(std::unique_ptr<IVideoReader> reader, std::string path, int width, int height, int maxSide);
  ~VideoDecodeWorker();
  VideoDecodeWorker(const VideoDecodeWorker&) = delete;
  VideoDecodeWorker& operator=(const VideoDecodeWorker&) = delete;

  std::optional<Notice> TakeNotice();
  // The time of the next decoded frame; nullopt when none is ready.
  std::optional<double> NextFrameTime();
  bool TakeFrame(VideoFrame& frame);
  // Every frame of this pass has been decoded and taken.
  bool Finished();
  // Starts another pass from the first frame; frames of the last pass not yet taken are dropped.
  void Rewind();

 private:
  struct State;  // shared with the thread, which may outlive this handle
  std::shared_ptr<State> state_;
  std::thread thread_;
};

}  // namespace Engine
