#pragma once
// What a video backend gives the player: a file opened and read one frame at a time, as RGBA
// pixels at the size asked for. Readers run on the player's worker thread, one per player; the
// worker does the timing, queueing and checks that every backend would need.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

struct VideoInfo {
  int width = 0;  // pixels of the stream's pictures
  int height = 0;
  double frameRate = 0;  // frames per second; 0 when the stream does not say
  double duration = 0;   // seconds; 0 when the stream does not say
};

struct VideoFrame {
  std::int64_t index = 0;  // from 0 at the start of each pass through the video
  double time = 0;         // seconds from the video's start
  double duration = 0;     // seconds it stays on screen
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // rows top first, tightly packed
};

enum class VideoRead { Frame, End, Error };

class IVideoReader {
 public:
  virtual ~IVideoReader() = default;
  // Opens a local file and reads its headers; false with `error` for a file that cannot be played.
  virtual bool Open(const std::string& path, std::string& error) = 0;
  virtual VideoInfo Info() const = 0;
  // The size of the frames Read gives from now on (the video's own until set).
  virtual bool SetOutputSize(int width, int height, std::string& error) = 0;
  // The next frame, the end of the stream, or an error (a corrupt or cut stream).
  virtual VideoRead Read(VideoFrame& frame, std::string& error) = 0;
  // Back to the first frame.
  virtual bool Rewind(std::string& error) = 0;
};

using VideoReaderFactory = std::function<std::unique_ptr<IVideoReader>()>;

}  // namespace Engine
