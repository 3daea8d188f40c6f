/*
 * Drives coroutine routines through a RoutineRunner that belongs to a host component, and compares
 * the order of their steps with an expected list. Each routine writes to one shared record, where
 * "|" separates what ran inside Start from what ran in later frames. The cases cover nesting,
 * stopping at either depth, self-stopping, exceptions and destruction of the host.
 */
#include "framework/core/hostix/RoutineRunner.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "framework/core/hostix/HostSceneBehaviour.h"
#include "tests/framework/core/LogCapture.h"
#include "tests/framework/core/support/HeadlessFrames.h"

namespace Halvorn::Hostix {
namespace {

using Steps = std::vector<std::string>;

Routine Record(Steps& steps, std::string name, int frames) {
  for (int i = 0; i < frames; ++i) {
    steps.push_back(name + std::to_string(i));
    co_yield NextFrame{};
  }
  steps.push_back(name + " end");
}

Routine Outer(Steps& steps, Routine inner) {
  steps.push_back("outer begins");
  co_yield inner;
  steps.push_back("outer goes on");
}

Routine Throws(Steps& steps) {
  steps.push_back("before");
  co_yield NextFrame{};
  throw std::runtime_error("broken step");
}

// Routines run on a host component in a headless scene; each frame resumes them once.
class RoutineRunnerTest : public ::testing::Test {
 protected:
  // Returns the whole record so far, not just the new part, so the markers of earlier calls stay
  // in what a second call is compared with.
  Steps AfterFrames(int frames) {
    steps_.push_back("|");
    frames_.Run(frames);
    return steps_;
  }

  Testing::LogCapture log_;
  // Declaration order matters here: host_ is created once frames_ exists, and runner_ is read from
  // host_.
  Testing::HeadlessFrames frames_;
  HostSceneBehaviour& host_ = Engine::GameObject::Create("host").AddComponent<HostSceneBehaviour>();
  RoutineRunner& runner_ = host_.Routines();
  Steps steps_;
};

TEST_F(RoutineRunnerTest, FirstStepRunsAtStartThenOneStepPerFrame) {
  // Two frames make three steps: "r0" inside Start, "r1" in the first frame, and "r end" in the
  // second, when the loop is left.
  RoutineHandle handle = runner_.Start(Record(steps_, "r", 2));
  EXPECT_TRUE(handle.IsRunning());
  EXPECT_EQ(AfterFrames(1), (Steps{"r0", "|", "r1"}));
  EXPECT_EQ(AfterFrames(1), (Steps{"r0", "|", "r1", "|", "r end"}));
  // A handle still converts to true after its routine has ended, so use IsRunning to ask about
  // progress; an empty routine gives a false handle.
  EXPECT_TRUE(handle);
  EXPECT_FALSE(handle.IsRunning());
  EXPECT_EQ(runner_.RunningCount(), 0u);
  EXPECT_FALSE(runner_.Start(Routine()));
}

TEST_F(RoutineRunnerTest, RoutineStartedDuringAFrameWaitsForTheNextOne) {
  frames_.Run(1);
  host_.FrameTick.Connect([this] {
    // The empty check limits this to one start. Had the runner stepped the new routine again in
    // the same frame, "late end" would already be in the record.
    if (steps_.empty()) runner_.Start(Record(steps_, "late", 1));
  });
  frames_.Run(1);
  EXPECT_EQ(steps_, (Steps{"late0"}));
  EXPECT_EQ(AfterFrames(1), (Steps{"late0", "|", "late end"}));
}

TEST_F(RoutineRunnerTest, NestedRoutineRunsFirstAndItsParentGoesOnInTheFrameItEnds) {
  runner_.Start(Outer(steps_, Record(steps_, "inner", 1)));
  EXPECT_EQ(steps_, (Steps{"outer begins", "inner0"}));
  EXPECT_EQ(AfterFrames(1), (Steps{"outer begins", "inner0", "|", "inner end", "outer goes on"}));
  EXPECT_EQ(runner_.RunningCount(), 0u);
}

TEST_F(RoutineRunnerTest, StoppingARoutineAtAnyDepthStopsItsWholeChain) {
  for (bool stopInner : {false, true}) {
    SCOPED_TRACE(stopInner ? "inner" : "outer");
    steps_.clear();
    // Outer receives a copy of this Routine, yet stopping through the local one works, so copies
    // refer to the same running routine.
    Routine inner = Record(steps_, "inner", 2);
    Routine outer = Outer(steps_, inner);
    RoutineHandle handle = runner_.Start(outer);
    EXPECT_TRUE(runner_.Stop(stopInner ? inner : outer));
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_EQ(AfterFrames(3), (Steps{"outer begins", "inner0", "|"}));
    EXPECT_FALSE(runner_.Stop(outer));
  }
}

TEST_F(RoutineRunnerTest, RoutineMayStopItselfWhileRunning) {
  Routine self;
  // The lambda captures nothing: a coroutine's captures live in the lambda object, not in the
  // coroutine frame, so what it needs comes in as parameters. `me` refers to `self`, which holds
  // this routine by the time Start runs the first step.
  auto stopsItself = [](RoutineRunner& runner, Routine& me, Steps& steps) -> Routine {
    steps.push_back("step");
    runner.Stop(me);
    steps.push_back("after stop");
    co_yield NextFrame{};
    steps.push_back("never");
  };
  self = stopsItself(runner_, self, steps_);
  runner_.Start(self);
  self = Routine();  // the runner and the running step hold the only references now
  EXPECT_EQ(AfterFrames(2), (Steps{"step", "after stop", "|"}));
}

TEST_F(RoutineRunnerTest, FailingRoutineIsLoggedAndStopsWhatWaitsOnIt) {
  runner_.Start(Outer(steps_, Throws(steps_)));
  // The exception comes in the first frame, so "outer goes on" is missing; the second frame shows
  // that the error is logged once, not per frame.
  EXPECT_EQ(AfterFrames(2), (Steps{"outer begins", "before", "|"}));
  EXPECT_EQ(runner_.RunningCount(), 0u);
  ASSERT_EQ(log_.Count(FilteredLogger::Severity::Error), 1);
  EXPECT_NE(log_.Messages().back().find("broken step"), std::string::npos);
}

TEST_F(RoutineRunnerTest, StopAllAndTheHostsDestructionEndEveryRoutine) {
  RoutineHandle first = runner_.Start(Record(steps_, "a", 5));
  runner_.StopAll();
  EXPECT_FALSE(first.IsRunning());
  RoutineHandle second = runner_.Start(Record(steps_, "b", 5));
  Engine::Object::Destroy(host_.GetGameObject());
  frames_.Run(2);
  EXPECT_FALSE(second.IsRunning());
  EXPECT_EQ(steps_, (Steps{"a0", "b0"}));
}

}  // namespace
}  // namespace Halvorn::Hostix
