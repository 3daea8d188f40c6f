#pragma once
// A scene system with empty tween and delayed-call lists (emptied again afterwards), frames
// advanced by hand, and a log that callbacks write to.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/motion/DelayedCalls.h"
#include "engine/motion/Motion.h"
#include "engine/motion/MotionSystem.h"
#include "engine/scene/SceneManager.h"

namespace Halvorn::Testing {

class MotionTest : public testing::Test {
 protected:
  MotionTest() { Clear(); }
  ~MotionTest() override { Clear(); }

  // `times` frames of `seconds` each, scaled and unscaled alike.
  static void Advance(float seconds, int times = 1) {
    for (int i = 0; i < times; ++i) Engine::MotionSystem::AdvanceFrame(seconds, seconds);
  }
  std::function<void()> Log(std::string what) {
    return [this, what] { log.push_back(what); };
  }

  Engine::SceneManager scenes;
  std::vector<std::string> log;

 private:
  static void Clear() {
    Engine::Motion::Reset();
    Engine::DelayedCalls::Reset();
  }
};

}  // namespace Halvorn::Testing
