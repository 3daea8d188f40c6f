#pragma once
// A scene system driven by the main loop on a simulated clock: each frame lasts exactly
// `frameSeconds` of real time (a binary fraction, so frame times add up exactly). Time starts
// fresh and is reset again afterwards.

#include <cstdint>

#include "engine/loop/MainLoop.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Clock.h"
#include "engine/time/Time.h"

namespace Halvorn::Testing {

class HeadlessFrames {
 public:
  explicit HeadlessFrames(double frameSeconds = 0.25)
      : clock_(Engine::SecondsToDuration(frameSeconds)), loop_(scenes_, clock_) {}
  ~HeadlessFrames() { Engine::Time::Reset(); }
  HeadlessFrames(const HeadlessFrames&) = delete;
  HeadlessFrames& operator=(const HeadlessFrames&) = delete;

  void Run(std::int64_t frames = 1) { loop_.RunFrames(frames); }
  Engine::SceneManager& Scenes() { return scenes_; }
  Engine::MainLoop& Loop() { return loop_; }

 private:
  // Constructed first, so the loop's timer starts from a fresh Time.
  struct FreshTime {
    FreshTime() { Engine::Time::Reset(); }
  } freshTime_;
  Engine::SceneManager scenes_;
  Engine::ManualClock clock_;
  Engine::MainLoop loop_;
};

}  // namespace Halvorn::Testing
