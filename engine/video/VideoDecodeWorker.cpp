/*
 * Runs a video reader on a thread of its own and hands its frames over through a queue guarded by
 * a mutex. The thread executes State::Run, whose Decode opens the file, posts a Prepared notice
 * and then fills the queue, sleeping on `wake` when it is full. The owner's calls take notices and
 * frames, or set the `stop` and `rewind` flags, which Decode looks at again after each wait and
 * each read. Reader calls are made without the mutex, so polling does not wait for decoding.
 */
#include "engine/video/VideoDecodeWorker.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>

#include "engine/core/Diagnostics.h"

namespace Engine {

namespace {

std::string Seconds(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", seconds);
  return text;
}

// How long stopping waits for a read in progress before leaving the thread to finish alone.
constexpr std::chrono::milliseconds kStopWait{500};

}  // namespace

struct VideoDecodeWorker::State {
  State(std::unique_ptr<IVideoReader> r, std::string p, int w, int h, int m)
      : reader(std::move(r)), path(std::move(p)), width(w), height(h), maxSide(m) {}

  void Run();
  bool Decode(std::string& error);
  void Fail(std::string message) {
    std::lock_guard lock(mutex);
    notices.push_back({Notice::Kind::Error, {}, std::move(message)});
  }

  // Decode calls the reader without the lock, because no other method touches it; the mutex guards
  // the queues and flags below.
  std::unique_ptr<IVideoReader> reader;
  const std::string path;
  const int width, height, maxSide;
  std::mutex mutex;
  std::condition_variable wake;
  std::condition_variable ended;
  std::deque<VideoFrame> frames;
  std::deque<Notice> notices;
  bool stop = false;
  bool rewind = false;
  bool endOfStream = false;
  bool finished = false;  // the thread has left Run
};

// The thread's lambda holds its own shared_ptr, so State survives a detached thread. state_ must
// stay declared before thread_, since the lambda copies it.
VideoDecodeWorker::VideoDecodeWorker(std::unique_ptr<IVideoReader> reader, std::string path, int width, int height,
                                     int maxSide)
    : state_(std::make_shared<State>(std::move(reader), std::move(path), width, height, maxSide)),
      thread_([state = state_] { state->Run(); }) {}

VideoDecodeWorker::~VideoDecodeWorker() {
  std::unique_lock lock(state_->mutex);
  state_->stop = true;
  state_->wake.notify_all();
  const bool stopped = state_->ended.wait_for(lock, kStopWait, [&] { return state_->finished; });
  lock.unlock();
  if (stopped) {
    thread_.join();
  } else {
    thread_.detach();  // it holds the state it needs
    Diagnostics::Warning("A video decoder of '" + state_->path +
                         "' did not stop in time; it is left to finish on its own");
  }
}

std::optional<VideoDecodeWorker::Notice> VideoDecodeWorker::TakeNotice() {
  std::lock_guard lock(state_->mutex);
  if (state_->notices.empty()) return std::nullopt;
  Notice notice = std::move(state_->notices.front());
  state_->notices.pop_front();
  return notice;
}

std::optional<double> VideoDecodeWorker::NextFrameTime() {
  std::lock_guard lock(state_->mutex);
  if (state_->frames.empty()) return std::nullopt;
  return state_->frames.front().time;
}

bool VideoDecodeWorker::TakeFrame(VideoFrame& frame) {
  {
    std::lock_guard lock(state_->mutex);
    if (state_->frames.empty()) return false;
    frame = std::move(state_->frames.front());
    state_->frames.pop_front();
  }
  state_->wake.notify_all();
  return true;
}

// Both tests are needed: after the end is read, up to kQueuedFrames frames may still wait to be
// taken.
bool VideoDecodeWorker::Finished() {
  std::lock_guard lock(state_->mutex);
  return state_->endOfStream && state_->frames.empty();
}

// The changes share one lock, so Finished cannot report the old pass as over in between.
void VideoDecodeWorker::Rewind() {
  {
    std::lock_guard lock(state_->mutex);
    state_->rewind = true;
    state_->frames.clear();
    state_->endOfStream = false;
  }
  state_->wake.notify_all();
}

void VideoDecodeWorker::State::Run() {
  std::string error;
  try {
    // Decode has released the mutex by the time it returns or throws, so Fail can lock it.
    if (!Decode(error)) Fail(std::move(error));
  } catch (...) {
    Fail(Diagnostics::CurrentExceptionText());
  }
  std::lock_guard lock(mutex);
  finished = true;
  ended.notify_all();
}

bool VideoDecodeWorker::State::Decode(std::string& error) {
  if (!reader->Open(path, error)) return false;
  const VideoInfo info = reader->Info();
  if (info.width <= 0 || info.height <= 0) {
    error = "its pictures have no size";
    return false;
  }
  if (info.width > maxSide || info.height > maxSide) {
    error = "its pictures are " + std::to_string(info.width) + "x" + std::to_string(info.height) +
            ", larger than the " + std::to_string(maxSide) + " pixels a side that a render texture may have";
    return false;
  }
  if (!reader->SetOutputSize(width > 0 ? width : info.width, height > 0 ? height : info.height, error)) return false;
  {
    std::lock_guard lock(mutex);
    notices.push_back({Notice::Kind::Prepared, info, {}});
  }
  const double frameSeconds = info.frameRate > 0 ? 1.0 / info.frameRate : 1.0 / 30;
  // A stream may end a little before its stated length; well before, it was cut.
  const double slack = std::max(0.5, 2 * frameSeconds);
  std::int64_t index = 0;
  double reached = 0;
  std::unique_lock lock(mutex);
  for (;;) {
    // Stop and rewind come first in the condition, so they wake the thread even with a full queue
    // or after the end of the stream.
    wake.wait(lock, [&] { return stop || rewind || (!endOfStream && frames.size() < kQueuedFrames); });
    if (stop) return true;
    if (rewind) {
      // Cleared before unlocking, so a Rewind call that arrives while the reader seeks sets it
      // again and is honoured next.
      rewind = false;
      lock.unlock();
      if (!reader->Rewind(error)) return false;
      lock.lock();
      index = 0;
      reached = 0;
      continue;
    }
    lock.unlock();
    VideoFrame frame;
    const VideoRead read = reader->Read(frame, error);
    lock.lock();
    if (stop || rewind) continue;  // read for a pass that was given up
    if (read == VideoRead::Error) return false;
    if (read == VideoRead::End) {
      // A 10 s stream at 25 fps has a slack of max(0.5, 0.08) = 0.5 s: ending at 9.6 s passes,
      // ending at 9.4 s is an error. An unknown duration of 0 turns the check off.
      if (info.duration > 0 && reached < info.duration - slack) {
        error = "the stream ends at " + Seconds(reached) + " s of its " + Seconds(info.duration) + " s";
        return false;
      }
      endOfStream = true;
      continue;
    }
    if (frame.duration <= 0) frame.duration = frameSeconds;
    frame.index = index++;
    reached = std::max(reached, frame.time + frame.duration);
    frames.push_back(std::move(frame));
  }
}

}  // namespace Engine
