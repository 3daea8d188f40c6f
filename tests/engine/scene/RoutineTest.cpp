/*
 * Runs coroutines on a component inside a headless main loop and checks the point of the frame at
 * which each kind of wait resumes. A manual clock moves time on by a fixed 20 ms per frame, so
 * frame numbers can be predicted exactly. The host's callbacks and its routines write to one
 * shared log, and most checks compare its order or contents. Time is static state, so the fixture
 * resets it before and after each test.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/loop/MainLoop.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Routine.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"
#include "tests/support/CapturedDiagnostics.h"

namespace {

using Engine::Routine;
using Log = std::vector<std::string>;

// Logs its Update and LateUpdate with the frame number, so that routine steps show where in the
// frame they ran.
struct Host : Engine::Component {
  // Must be set before the host's first frame, because Note writes through it unchecked. A host on
  // an inactive object can go without, as it gets no callbacks.
  Log* log = nullptr;
  void Update() override { Note("Update"); }
  void LateUpdate() override { Note("LateUpdate"); }
  void Note(const std::string& what) { log->push_back(what + " " + std::to_string(Engine::Time::FrameCount())); }
};

// Takes the host by reference, as the other routines do, so the host has to outlive each
// resumption.
Routine Inner(Host& host) {
  host.Note("inner begins");
  co_yield nullptr;
  host.Note("inner ends");
}

Routine Steps(Host& host) {
  host.Note("start");
  co_yield nullptr;
  host.Note("next frame");
  co_yield Engine::EndOfFrame{};
  host.Note("end of frame");
  // Yielding another routine starts it at once and holds this one until it has finished; both then
  // go on within the same frame.
  co_yield Inner(host);
  host.Note("after inner");
  co_yield Engine::NextFixedStep{};
  host.Note("fixed step");
}

// A headless loop at 50 frames per second (one fixed step of 0.02 s per frame) over one host.
class Routines : public testing::Test {
 protected:
  Routines() : clock(std::chrono::milliseconds(20)), loop(scenes, clock) {
    Engine::Time::Reset();
    host = &Engine::GameObject::Create("host").AddComponent<Host>();
    host->log = &log;
  }
  ~Routines() override { Engine::Time::Reset(); }

  // The order of these members matters. The log outlives the components that point at it, and the
  // loop is built from the scenes and the clock and so comes after them.
  Log log;
  Engine::SceneManager scenes;
  Engine::ManualClock clock;
  Engine::MainLoop loop;
  Host* host;
};

TEST_F(Routines, StepsRunAtTheFramePointsTheyWaitFor) {
  loop.RunFrames(1);
  log.clear();
  // The routine runs up to its first yield inside this call, between frames 1 and 2, which is why
  // the log opens with "start 1".
  Engine::RoutineHandle handle = host->StartRoutine(Steps(*host));
  EXPECT_TRUE(handle.IsRunning());
  loop.RunFrames(4);
  // A plain yield resumes after the next Update, an end-of-frame wait after LateUpdate, and a
  // fixed-step wait before the Update of the next frame.
  EXPECT_EQ(log, (Log{"start 1", "Update 2", "next frame 2", "LateUpdate 2", "end of frame 2", "inner begins 2",
                      "Update 3", "inner ends 3", "after inner 3", "LateUpdate 3", "fixed step 4", "Update 4",
                      "LateUpdate 4", "Update 5", "LateUpdate 5"}));
  EXPECT_FALSE(handle.IsRunning());
}

TEST_F(Routines, TimedWaitsFollowGameOrRealTime) {
  // The wait of 0.085 s falls between whole frames, so rounding cannot shift the result. Real time
  // passes it after 5 frames (0.100 s), game time at 10 ms per frame after 9 (0.090 s). Counted
  // from frame 1, that gives frames 6 and 10.
  auto wait = [](Host& h, bool realtime) -> Routine {
    if (realtime)
      co_yield Engine::WaitForSecondsRealtime{0.085f};
    else
      co_yield Engine::WaitForSeconds{0.085f};
    h.Note(realtime ? "real" : "game");
  };
  loop.RunFrames(1);
  Engine::Time::SetTimeScale(0.5f);
  host->StartRoutine(wait(*host, false));
  host->StartRoutine(wait(*host, true));
  log.clear();
  loop.RunFrames(12);
  std::erase_if(log, [](const std::string& s) { return s.starts_with("Update") || s.starts_with("LateUpdate"); });
  EXPECT_EQ(log, (Log{"real 6", "game 10"}));  // 5 frames of 20 ms; 9 at half speed
}

TEST_F(Routines, WaitUntilChecksOncePerFrame) {
  int checks = 0;
  bool open = false;
  // The captures live in the lambda object and not in the coroutine, so gate has to stay alive for
  // as long as the routine may be resumed.
  auto gate = [&](Host& h) -> Routine {
    co_yield Engine::WaitUntil{[&] {
      ++checks;
      return open;
    }};
    h.Note("through");
  };
  host->StartRoutine(gate(*host));
  loop.RunFrames(3);
  open = true;
  loop.RunFrames(1);
  // Three closed frames and one open one make four checks, so starting the routine does not test
  // the condition by itself.
  EXPECT_EQ(checks, 4);
  EXPECT_EQ(log, (Log{"Update 1", "LateUpdate 1", "Update 2", "LateUpdate 2", "Update 3", "LateUpdate 3", "Update 4",
                      "through 4", "LateUpdate 4"}));
}

TEST_F(Routines, StopAndDeactivationEndRoutinesButDisablingDoesNot) {
  int ticks = 0;
  auto counter = [&]() -> Routine {
    for (;;) {
      ++ticks;
      co_yield nullptr;
    }
  };
  Engine::RoutineHandle stopped = host->StartRoutine(counter());
  host->StartRoutine(counter());
  loop.RunFrames(1);
  // Each of the two routines ticks once when started and once in the frame.
  EXPECT_EQ(ticks, 4);
  host->StopRoutine(stopped);
  EXPECT_FALSE(stopped.IsRunning());
  host->SetEnabled(false);
  loop.RunFrames(1);
  // Only the routine that was not stopped ticks, and it does so although its host is disabled.
  EXPECT_EQ(ticks, 5);
  host->GetGameObject().SetActive(false);
  // Reactivating the object does not bring back routines that deactivation ended.
  host->GetGameObject().SetActive(true);
  loop.RunFrames(1);
  EXPECT_EQ(ticks, 5);
  EXPECT_EQ(scenes.GetLifecycle().Routines().RunningCount(), 0u);
}

TEST_F(Routines, RoutineThatStopsOrDestroysItsOwnerEndsCleanly) {
  auto selfStop = [](Host& h) -> Routine {
    // The routine is still executing here, and a coroutine may only be destroyed while suspended,
    // so it has to reach its next yield before it can go.
    h.StopAllRoutines();
    co_yield nullptr;
    h.Note("never");
  };
  auto selfDestroy = [](Host& h) -> Routine {
    co_yield nullptr;
    // The object lives until the end of the frame, so the routine still gets to its second yield
    // but is not resumed from there.
    Engine::Object::Destroy(h.GetGameObject());
    co_yield nullptr;
    h.Note("never");
  };
  host->StartRoutine(selfStop(*host));
  host->StartRoutine(selfDestroy(*host));
  Engine::Handle<Host> handle = host;
  loop.RunFrames(3);
  EXPECT_FALSE(handle);
  EXPECT_EQ(std::count(log.begin(), log.end(), "never"), 0);
  EXPECT_EQ(scenes.GetLifecycle().Routines().RunningCount(), 0u);
}

TEST_F(Routines, FailuresAreReported) {
  Halvorn::Testing::CapturedDiagnostics diagnostics;
  auto throwing = []() -> Routine {
    co_yield nullptr;
    throw std::runtime_error("routine broke");
  };
  host->StartRoutine(throwing());
  // The throw comes after the first yield, so it happens inside the loop, which has to report it
  // and carry on.
  loop.RunFrames(2);
  EXPECT_TRUE(diagnostics.Contains("routine of 'host'"));
  EXPECT_TRUE(diagnostics.Contains("routine broke"));

  Engine::GameObject& sleeping = Engine::GameObject::Create("sleeping");
  sleeping.SetActive(false);
  Host& idle = sleeping.AddComponent<Host>();
  // A refused start still returns a handle, one that reads as not running.
  EXPECT_FALSE(idle.StartRoutine(throwing()).IsRunning());
  EXPECT_TRUE(diagnostics.Contains("cannot start on 'sleeping'"));
}

}  // namespace
