/*
 * Runs MainLoop on a hand-driven clock and compares what it calls, and when, with written-out
 * expectations. RecordingFrameSystem and FakeHost append to one log, each entry tagged with the
 * frame count, so the order of phases, notices, presenting and quitting can be read from a list of
 * strings. Deltas go in through the clock, and results come out of that log and the static Time
 * and Input classes. Because those statics and Application are shared by the whole process, the
 * fixture resets them around each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Diagnostics.h"
#include "engine/input/Input.h"
#include "engine/loop/Application.h"
#include "engine/loop/MainLoop.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"

namespace Engine {
namespace {

using namespace std::chrono_literals;

// Appends every call it gets, tagged with the frame it came in.
class RecordingFrameSystem : public IFrameSystem {
 public:
  std::vector<std::string> log;
  // The last entry is the open counter for the coming frame, so the vector must never be empty
  // when FixedUpdate runs.
  std::vector<int> fixedStepsPerFrame;
  // Optional hook that lets a test act from inside a running frame, for example to quit or throw.
  std::function<void()> onUpdate;

  void FixedUpdate() override {
    Record("FixedUpdate");
    EXPECT_TRUE(Time::InFixedStep());
    EXPECT_FLOAT_EQ(Time::DeltaTime(), Time::FixedDeltaTime());
    // During a fixed step the game clock reads the fixed time, so code that asks for either gets
    // the same moment.
    EXPECT_EQ(Time::ScaledTime(), Time::FixedTime());
    ++fixedStepsPerFrame.back();
  }
  void Update() override {
    Record("Update");
    EXPECT_FALSE(Time::InFixedStep());
    // Calling an empty std::function would throw, so tests that set no hook need this check.
    if (onUpdate) onUpdate();
  }
  void LateUpdate() override { Record("LateUpdate"); }
  void PreRender() override { Record("PreRender"); }
  void Render() override { Record("Render"); }
  void EndOfFrame() override {
    Record("EndOfFrame");
    // Closes this frame's count and opens the next one at zero.
    fixedStepsPerFrame.push_back(0);
  }
  void ApplicationPause(bool paused) override { Record(paused ? "Pause(true)" : "Pause(false)"); }
  void ApplicationFocus(bool focused) override { Record(focused ? "Focus(true)" : "Focus(false)"); }
  void ApplicationQuit() override { Record("Quit"); }

  // Opens the counter for the first frame, which no EndOfFrame has done yet.
  RecordingFrameSystem() { fixedStepsPerFrame.push_back(0); }
  // Steps counted per finished frame (the last entry belongs to the frame not yet run).
  std::vector<int> StepsPerFrame() const { return {fixedStepsPerFrame.begin(), fixedStepsPerFrame.end() - 1}; }

 private:
  void Record(const std::string& what) { log.push_back(std::to_string(Time::FrameCount()) + ":" + what); }
};

// A host that hands out queued events and records when it presents.
class FakeHost : public IPlatformHost {
 public:
  PlatformEvents next;
  // Not owned, and may stay null when a test does not care about presenting.
  RecordingFrameSystem* log = nullptr;

  void PollEvents(PlatformEvents& events) override {
    events = next;
    // Cleared after the copy so that each queued batch reaches the loop once; otherwise a notice
    // would repeat on every later step.
    next.Clear();
  }
  void Render() override {
    // Written into the frame system's log, which shows whether presenting comes after EndOfFrame.
    if (log) log->log.push_back(std::to_string(Time::FrameCount()) + ":Present");
  }
};

class MainLoopTest : public ::testing::Test {
 protected:
  // Starts from the same reset state that TearDown leaves, whatever ran before in this process.
  void SetUp() override { TearDown(); }
  void TearDown() override {
    Time::Reset();
    Input::Reset();
    Application::Reset();
  }

  // Runs one frame per delta, advancing the clock before each.
  static void RunDeltas(MainLoop& loop, ManualClock& clock, const std::vector<Duration>& deltas) {
    for (Duration d : deltas) {
      clock.Advance(d);
      loop.Step();
    }
  }

  // Built without a step, this clock stands still until a test advances it. One built with a
  // duration moves by that much for each frame.
  ManualClock clock_;
  RecordingFrameSystem frames_;
};

struct AccumulationCase {
  const char* name;
  std::vector<Duration> deltas;
  std::vector<int> expectedSteps;
  // Zero sets no cap, as the case with 16 steps in one frame shows.
  int maximumStepsPerFrame = 0;
};

TEST_F(MainLoopTest, FixedStepsFollowAccumulatedGameTime) {
  // The fixed step is 20 ms and the remainder carries over. At 16 ms a frame the stored time goes
  // 16, 32, 28, 24, 20, giving no step and then one each. A 1000 ms frame counts as 333 ms: 16
  // steps with 13 left, and 20 more make one step. With a cap of 3, a 100 ms frame drops its other
  // two steps; had they been kept, the next frame would run 3 instead of 1.
  const std::vector<AccumulationCase> cases = {
      {"sixtyHertz", {16ms, 16ms, 16ms, 16ms, 16ms}, {0, 1, 1, 1, 1}},
      {"exactStep", {20ms, 20ms, 20ms}, {1, 1, 1}},
      {"hundredHertz", {10ms, 10ms, 10ms, 10ms}, {0, 1, 0, 1}},
      {"slowFrames", {50ms, 50ms}, {2, 3}},
      {"zeroDelta", {0ms, 0ms}, {0, 0}},
      {"longFrameClampedTo333ms", {1000ms, 20ms}, {16, 1}},
      {"capDropsTheExcess", {100ms, 20ms}, {3, 1}, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share the static clock values, so each one must begin again at zero.
    Time::Reset();
    ManualClock clock;
    RecordingFrameSystem frames;
    LoopSettings settings;
    settings.time.maximumFixedStepsPerFrame = c.maximumStepsPerFrame;
    MainLoop loop(frames, clock, settings);
    RunDeltas(loop, clock, c.deltas);
    EXPECT_EQ(frames.StepsPerFrame(), c.expectedSteps);
    // Fixed steps only use up time that has already passed, so the fixed clock may lag but not
    // lead.
    EXPECT_LE(Time::FixedTime(), Time::ScaledTime());
  }
}

TEST_F(MainLoopTest, TimeScaleZeroStallsGameTimeButNotUnscaledTime) {
  MainLoop loop(frames_, clock_);
  Time::SetTimeScale(0);
  RunDeltas(loop, clock_, std::vector<Duration>(10, 20ms));
  // Scaled time adds nothing to the stored time at scale 0, so no fixed step becomes due.
  EXPECT_EQ(frames_.StepsPerFrame(), std::vector<int>(10, 0));
  EXPECT_EQ(Time::DeltaTime(), 0.0f);
  EXPECT_EQ(Time::ScaledTime(), 0.0);
  EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), 0.02f);
  EXPECT_DOUBLE_EQ(Time::UnscaledTime(), 0.2);
  EXPECT_DOUBLE_EQ(Time::RealtimeSinceStartup(), 0.2);

  Time::SetTimeScale(2);
  RunDeltas(loop, clock_, {20ms});
  // 20 ms at scale 2 is 40 ms of game time, which holds two steps of 20 ms. Nothing was saved up
  // from the stalled frames.
  EXPECT_EQ(frames_.StepsPerFrame().back(), 2);
  EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.04f);
  EXPECT_DOUBLE_EQ(Time::ScaledTime(), 0.04);
}

TEST_F(MainLoopTest, TimeScaleOutOfRangeIsReportedAndIgnored) {
  std::vector<std::string> errors;
  // The sink refers to the local vector, so it has to be removed before the vector goes away.
  Diagnostics::SetSink([&](Severity, std::string_view m) { errors.emplace_back(m); });
  Time::SetTimeScale(0.5f);
  Time::SetTimeScale(-1);
  Time::SetTimeScale(std::numeric_limits<float>::quiet_NaN());
  Diagnostics::SetSink(nullptr);
  // The two refused values leave the last accepted scale in place, and each adds one error.
  EXPECT_EQ(Time::TimeScale(), 0.5f);
  EXPECT_EQ(errors.size(), 2u);
}

TEST_F(MainLoopTest, LongFrameIsClampedExceptInRealTime) {
  MainLoop loop(frames_, clock_);
  RunDeltas(loop, clock_, {5s});
  // Scaled and unscaled deltas are both limited to a third of a second; the real-time clock below
  // still reports the full five.
  EXPECT_NEAR(Time::UnscaledDeltaTime(), 1.0 / 3.0, 1e-6);
  EXPECT_NEAR(Time::DeltaTime(), 1.0 / 3.0, 1e-6);
  EXPECT_NEAR(Time::ScaledTime(), 1.0 / 3.0, 1e-9);
  EXPECT_DOUBLE_EQ(Time::RealtimeSinceStartup(), 5.0);
}

TEST_F(MainLoopTest, HeadlessClockGivesRepeatableThousandFrames) {
  // Advances by itself each frame, so RunFrames needs no call to Advance and gives the same result
  // on any machine.
  ManualClock sixtyHertz(SecondsToDuration(1.0 / 60.0));
  MainLoop loop(frames_, sixtyHertz);
  EXPECT_EQ(loop.RunFrames(1000), 1000);
  EXPECT_EQ(Time::FrameCount(), 1000);
  int steps = 0;
  for (int s : frames_.StepsPerFrame()) steps += s;
  EXPECT_EQ(steps, 833);  // 1000 frames of 1/60 s hold 833 whole steps of 0.02 s
  EXPECT_NEAR(Time::ScaledTime(), 1000.0 / 60.0, 1e-6);
}

TEST_F(MainLoopTest, SmoothedDeltaFollowsFramesAFifthOfTheWay) {
  MainLoop loop(frames_, clock_);
  RunDeltas(loop, clock_, {16ms, 16ms});
  // The average starts from the first frame's delta. Starting from zero it would be only 0.0032
  // after one frame.
  EXPECT_FLOAT_EQ(Time::SmoothDeltaTime(), 0.016f);
  RunDeltas(loop, clock_, {116ms});
  // A fifth of the way from 0.016 to 0.116 is 0.02, giving 0.036.
  EXPECT_FLOAT_EQ(Time::SmoothDeltaTime(), 0.036f);
  Time::SetTimeScale(0);
  RunDeltas(loop, clock_, {16ms});
  // Scale 0 makes the frame's delta zero, so a fifth of the average is lost. This shows that
  // smoothing follows scaled time.
  EXPECT_FLOAT_EQ(Time::SmoothDeltaTime(), 0.036f * 0.8f);
}

TEST_F(MainLoopTest, PhasesRunInOrderWithNoticesBetweenFrames) {
  FakeHost host;
  host.log = &frames_;
  MainLoop loop(frames_, clock_, {}, &host);
  // 45 ms gives two fixed steps and leaves 5 ms; the 15 ms added later completes one more.
  clock_.Advance(45ms);
  // Notices are delivered before the frame count goes up, which is why they carry the number of
  // the previous frame in the log.
  host.next.notices = {{ApplicationNoticeKind::Focus, false}, {ApplicationNoticeKind::Pause, true}};
  loop.Step();
  clock_.Advance(15ms);
  host.next.notices = {{ApplicationNoticeKind::Pause, false}};
  loop.Step();
  host.next.quitRequested = true;
  // A quit from the platform ends the loop without another frame: the log gains only the quit
  // notice.
  EXPECT_FALSE(loop.Step());

  const std::vector<std::string> expected = {
      "0:Focus(false)", "0:Pause(true)", "1:FixedUpdate", "1:FixedUpdate", "1:Update",
      "1:LateUpdate",   "1:PreRender",   "1:Render",      "1:EndOfFrame",  "1:Present",
      "1:Pause(false)", "2:FixedUpdate", "2:Update",      "2:LateUpdate",  "2:PreRender",
      "2:Render",       "2:EndOfFrame",  "2:Present",     "2:Quit",
  };
  EXPECT_EQ(frames_.log, expected);
  EXPECT_EQ(loop.EndReason(), LoopEnd::PlatformQuit);
  EXPECT_EQ(loop.FramesRun(), 2);
}

TEST_F(MainLoopTest, RunEndsOnceForEachReason) {
  struct Case {
    const char* name;
    LoopSettings settings;
    int quitInUpdateOfFrame;  // 0: never
    bool quitThroughApplication;
    LoopEnd expectedEnd;
    std::int64_t expectedFrames;
  };
  LoopSettings limit;
  limit.frameLimit = 5;
  LoopSettings condition;
  // Tested after a frame has run, so the run ends with frame 4 completed.
  condition.endCondition = [] { return Time::FrameCount() == 4; };
  const std::vector<Case> cases = {
      {"frameLimit", limit, 0, false, LoopEnd::FrameLimit, 5},
      {"endCondition", condition, 0, false, LoopEnd::EndCondition, 4},
      {"quitDuringUpdate", {}, 3, false, LoopEnd::QuitRequested, 3},
      {"applicationQuitDuringUpdate", limit, 2, true, LoopEnd::QuitRequested, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Time::Reset();
    Application::Reset();
    ManualClock clock(16ms);
    RecordingFrameSystem frames;
    MainLoop loop(frames, clock, c.settings);
    // Assigned after the loop is built because it calls loop.Quit. Frames count from 1 inside
    // Update, so a quit frame of 0 never matches.
    frames.onUpdate = [&] {
      if (Time::FrameCount() != c.quitInUpdateOfFrame) return;
      if (c.quitThroughApplication) {
        Application::Quit();
      } else {
        loop.Quit();
      }
    };
    EXPECT_EQ(loop.Run(), c.expectedFrames);
    EXPECT_EQ(loop.EndReason(), c.expectedEnd);
    // An ended loop stays ended. These extra calls must neither run a frame nor send a second quit
    // notice, which the count below would reveal.
    EXPECT_FALSE(loop.Step());
    EXPECT_EQ(loop.RunFrames(10), 0);
    // Stops here if the log is too short, since the next check indexes the second entry from the
    // end.
    ASSERT_GE(frames.log.size(), 2u);
    // The frame that ended the run completed before the quit notice, which came once.
    EXPECT_EQ(frames.log[frames.log.size() - 2], std::to_string(c.expectedFrames) + ":EndOfFrame");
    EXPECT_EQ(frames.log.back(), std::to_string(c.expectedFrames) + ":Quit");
    EXPECT_EQ(std::count(frames.log.begin(), frames.log.end(), frames.log.back()), 1);
  }
}

TEST_F(MainLoopTest, QuitBetweenFramesRunsNoFurtherFrame) {
  MainLoop loop(frames_, clock_);
  loop.RunFrames(2);
  loop.Quit();
  // The pending request is seen at the start of the step, so the quit notice still carries frame
  // 2.
  EXPECT_FALSE(loop.Step());
  EXPECT_EQ(loop.FramesRun(), 2);
  EXPECT_EQ(frames_.log.back(), "2:Quit");
}

TEST_F(MainLoopTest, ExceptionInAPhaseIsReportedAndTheFrameGoesOn) {
  std::vector<std::string> errors;
  Diagnostics::SetSink([&](Severity, std::string_view m) { errors.emplace_back(m); });
  // Thrown in both frames, so two reports are expected, and the log must still reach EndOfFrame
  // each time.
  frames_.onUpdate = [] { throw std::runtime_error("boom"); };
  MainLoop loop(frames_, clock_);
  loop.RunFrames(2);
  Diagnostics::SetSink(nullptr);
  EXPECT_EQ(errors, std::vector<std::string>(2, "Exception in Update: boom"));
  EXPECT_EQ(frames_.log.back(), "2:EndOfFrame");
}

TEST_F(MainLoopTest, ScriptedInputArrivesOnItsFrames) {
  InputScript script;
  script.Add(2, InputEvent::Pointer(InputEventType::PointerDown, 0, {10, 20}));
  script.Add(3, InputEvent::Pointer(InputEventType::PointerMove, 0, {15, 25}));
  script.Add(3, InputEvent::Key(InputEventType::KeyDown, KeyCode::Escape));
  script.Add(5, InputEvent::Pointer(InputEventType::PointerUp, 0, {15, 30}));
  script.Add(5, InputEvent::Key(InputEventType::KeyUp, KeyCode::Escape));

  // Per frame: pointer went down / held / went up, back key went down / held / went up, pointer y.
  std::vector<std::string> seen;
  auto snapshot = [&] {
    auto flag = [](bool b) { return b ? '1' : '0'; };
    std::string s{flag(Input::GetPointerDown()),
                  flag(Input::GetPointer()),
                  flag(Input::GetPointerUp()),
                  ' ',
                  flag(Input::GetKeyDown(KeyCode::Escape)),
                  flag(Input::GetKey(KeyCode::Escape)),
                  flag(Input::GetKeyUp(KeyCode::Escape))};
    return s + " " + std::to_string(static_cast<int>(Input::PointerPosition().y));
  };
  // Taken in Update, so the expected values also show that a frame's input is applied before its
  // Update runs.
  frames_.onUpdate = [&] { seen.push_back(snapshot()); };

  MainLoop loop(frames_, clock_);
  loop.SetInputScript(script);
  // The clock never moves here: scripted input depends on the frame number and not on elapsed
  // time.
  loop.RunFrames(6);
  const std::vector<std::string> expected = {
      "000 000 0",   // 1: nothing yet
      "110 000 20",  // 2: pointer pressed
      "010 110 25",  // 3: moved while held; back key pressed
      "010 010 25",  // 4: both held
      "001 001 30",  // 5: both released
      "000 000 30",  // 6: released flags gone
  };
  EXPECT_EQ(seen, expected);
}

TEST_F(MainLoopTest, WindowInputAppliesBeforeScriptedInputOfTheSameFrame) {
  FakeHost host;
  host.log = &frames_;
  MainLoop loop(frames_, clock_, {}, &host);
  InputScript script;
  script.Add(1, InputEvent::Pointer(InputEventType::PointerMove, 0, {7, 7}));
  loop.SetInputScript(script);
  host.next.input = {InputEvent::Pointer(InputEventType::PointerDown, 0, {1, 1})};
  loop.Step();
  EXPECT_TRUE(Input::GetPointerDown());
  // Had the script been applied first, the window's press would have left the pointer at 1,1.
  EXPECT_EQ(Input::PointerPosition(), (ScreenPoint{7, 7}));
}

// Logs the callbacks the scene system passes on from the loop.
class LoggingComponent : public Component {
 public:
  // Static because AddComponent builds the component without arguments. It must point to a live
  // vector whenever a callback can run, since Add does not check it.
  static inline std::vector<std::string>* log = nullptr;
  void Start() override { Add("Start"); }
  void FixedUpdate() override { Add("FixedUpdate"); }
  void Update() override { Add("Update"); }
  void LateUpdate() override { Add("LateUpdate"); }
  void OnApplicationPause(bool paused) override { Add(paused ? "Pause(true)" : "Pause(false)"); }
  void OnApplicationQuit() override { Add("Quit"); }

 private:
  void Add(const char* what) { log->push_back(std::to_string(Time::FrameCount()) + ":" + what); }
};

TEST_F(MainLoopTest, DrivesTheSceneSystemsComponents) {
  std::vector<std::string> log;
  LoggingComponent::log = &log;
  SceneManager scenes;
  GameObject::Create("logger").AddComponent<LoggingComponent>();
  FakeHost host;
  LoopSettings settings;
  settings.frameLimit = 2;
  // 25 ms gives one fixed step and leaves 5 ms; the next frame has 30 ms and again runs one.
  ManualClock clock(25ms);
  MainLoop loop(scenes, clock, settings, &host);
  loop.Step();
  host.next.notices = {{ApplicationNoticeKind::Pause, true}};
  loop.Step();
  // No callback is logged after the second step, and the static pointer must not outlast the local
  // vector.
  LoggingComponent::log = nullptr;

  const std::vector<std::string> expected = {
      "1:Start",       "1:FixedUpdate", "1:Update",     "1:LateUpdate", "1:Pause(true)",
      "2:FixedUpdate", "2:Update",      "2:LateUpdate", "2:Quit",
  };
  // Start comes once, ahead of the first fixed step. The second step reaches the frame limit and
  // sends Quit itself, with no third call.
  EXPECT_EQ(log, expected);
  EXPECT_EQ(loop.EndReason(), LoopEnd::FrameLimit);
}

}  // namespace
}  // namespace Engine
