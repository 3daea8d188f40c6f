/*
 * Runs the scene behaviour host service in a headless engine and checks what it passes on and what
 * it schedules. Initialize creates a host object whose engine callbacks come out as the service's
 * signals; routines and delayed calls advance with the frames, and Deinitialize ends them and
 * removes the object. Tests record events in a shared journal and compare its order. Work queued
 * from other threads goes through the process-wide ThreadUtility, so the fixture resets that
 * before and after each test and names the test's thread as the main one.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneSource.h"
#include "engine/time/Time.h"
#include "framework/core/hostix/HostixTypes.h"
#include "framework/core/hostix/SceneBehaviourHostService.h"
#include "framework/core/services/ServiceTypes.h"
#include "framework/core/threads/ThreadUtility.h"
#include "tests/support/HeadlessFrames.h"
#include "tests/support/LogCapture.h"

namespace Halvorn::Hostix {
namespace {

using Utility::ThreadUtility;
using Journal = std::vector<std::string>;
// Compared with the logged text as a whole, so the spelling is part of what is expected.
constexpr const char* kCancelWarning = "Could not find delegate. Impossible to cancel invokation.";

// Leaves no entry when it ends, so the journal shows the end of such a routine just through its
// completion callback.
Engine::Routine Steps(Journal& journal, int frames) {
  for (int i = 0; i < frames; ++i) {
    journal.push_back("step " + std::to_string(i));
    co_yield Engine::NextFrame{};
  }
}

// A started host service over a headless scene whose frames last 0.25 s.
class SceneBehaviourHostServiceTest : public ::testing::Test {
 protected:
  SceneBehaviourHostServiceTest() {
    ThreadUtility::ResetForTests();
    ThreadUtility::SetMainThreadId();
    auto source = std::make_shared<Engine::FunctionSceneSource>();
    // The scene adds no objects and loads successfully, which is enough to test whether the host
    // object outlives a scene change.
    source->Add("Level", [](Engine::Scene, std::string&) { return true; });
    frames_.Scenes().SetSceneSource(source);
  }
  ~SceneBehaviourHostServiceTest() override { ThreadUtility::ResetForTests(); }

  void Start() { static_cast<ICoreServiceBase&>(*service_).Initialize(); }
  void Stop() { static_cast<ICoreServiceBase&>(*service_).Deinitialize(); }

  // Frames run until `fired` turned true, up to `limit`; 0 when it never did.
  int FramesUntil(const bool& fired, int limit = 12) {
    // Counts from 1, so the result is the number of the frame in which the flag was first seen
    // set. The flag must be false on entry, or the answer is 1 whatever happened.
    for (int frame = 1; frame <= limit; ++frame) {
      frames_.Run(1);
      if (fired) return frame;
    }
    return 0;
  }
  std::vector<std::string> Warnings() const {
    std::vector<std::string> out;
    for (const auto& line : log_.Lines())
      if (line.severity == FilteredLogger::Severity::Warning) out.push_back(line.message);
    return out;
  }

  Testing::LogCapture log_;
  Testing::HeadlessFrames frames_;
  // Declared after log_ and frames_, so the fixture drops its reference to the service while both
  // still exist.
  std::shared_ptr<SceneBehaviourHostService> service_ = std::make_shared<SceneBehaviourHostService>();
  Journal journal_;
};

TEST_F(SceneBehaviourHostServiceTest, HostObjectRaisesTheEngineCallbacksAndSurvivesSceneLoads) {
  Start();
  HostSceneBehaviour* host = service_->Behaviour();
  ASSERT_NE(host, nullptr);
  EXPECT_EQ(host->GetGameObject().Name(), SceneBehaviourHostService::HostObjectName);
  service_->FrameTick.Connect([this] { journal_.push_back("frame"); });
  service_->LateFrameTick.Connect([this] { journal_.push_back("late"); });
  service_->ApplicationPause.Connect([this](bool p) { journal_.push_back(p ? "pause" : "resume"); });
  service_->ApplicationFocus.Connect([this](bool f) { journal_.push_back(f ? "focus" : "blur"); });
  service_->ApplicationQuit.Connect([this] { journal_.push_back("quit"); });

  ASSERT_TRUE(frames_.Scenes().LoadScene("Level"));
  frames_.Run(2);
  frames_.Scenes().ApplicationPause(true);
  frames_.Scenes().ApplicationFocus(false);
  frames_.Loop().Quit();
  frames_.Run(1);
  EXPECT_EQ(service_->Behaviour(), host);
  // The handlers connected before the load still fire after it. The frame run after Quit adds no
  // "frame" or "late" entry.
  EXPECT_EQ(journal_, (Journal{"frame", "late", "frame", "late", "pause", "blur", "quit"}));
}

TEST_F(SceneBehaviourHostServiceTest, QueuedWorkRunsAtConstructionAndAfterTheFrameHandlers) {
  // Joining the thread makes sure the work is queued before the next line. The second service runs
  // it in its constructor, without having been initialized.
  std::thread([this] { ThreadUtility::ExecuteOnMainThread([this] { journal_.push_back("early work"); }); }).join();
  auto service = std::make_shared<SceneBehaviourHostService>();
  EXPECT_EQ(journal_, Journal{"early work"});

  Start();
  service_->FrameTick.Connect([this] { journal_.push_back("frame handler"); });
  std::thread([this] { ThreadUtility::ExecuteOnMainThread([this] { journal_.push_back("worker result"); }); }).join();
  // The thread has finished, yet its work has not run: it waits for the main thread's next frame,
  // where it comes after the FrameTick handlers.
  EXPECT_EQ(journal_.size(), 1u);
  frames_.Run(1);
  EXPECT_EQ(journal_, (Journal{"early work", "frame handler", "worker result"}));
}

// Frames last 0.25 s, so 0.5 s takes two frames and one real second takes four. At time scale 2 a
// frame counts as 0.5 s of game time, so 1.0 s takes two. A delay of zero, below zero or not a
// number fires in the next frame, and zero does so even when game time stands still.
TEST_F(SceneBehaviourHostServiceTest, DelayedCallFiresWhenItsClockHasRunItsTime) {
  struct Case {
    const char* name;
    bool realtime;
    float time;
    float timeScale;
    int frames;  // frames after the call until it fires; 0: not within twelve frames
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {
      {"zero: next frame", false, 0.0f, 1.0f, 1},
      {"negative: next frame", false, -1.0f, 1.0f, 1},
      {"not a number: next frame", true, nan, 1.0f, 1},
      {"scaled half second", false, 0.5f, 1.0f, 2},
      {"scaled at double speed", false, 1.0f, 2.0f, 2},
      {"scaled at time scale 0 stalls", false, 0.5f, 0.0f, 0},
      {"scaled zero at time scale 0", false, 0.0f, 0.0f, 1},
      {"realtime at time scale 0", true, 0.5f, 0.0f, 2},
      {"realtime one second", true, 1.0f, 1.0f, 4},
  };
  Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine::Time::SetTimeScale(c.timeScale);
    // One frame passes under the new scale before the call, so the frames counted afterwards all
    // belong to that scale.
    frames_.Run(1);
    bool fired = false;
    auto callback = [&fired] { fired = true; };
    const DelayedCallHandle call =
        c.realtime ? service_->InvokeAfterRealtime(callback, c.time) : service_->InvokeAfter(callback, c.time);
    EXPECT_TRUE(call);
    EXPECT_FALSE(fired);
    EXPECT_EQ(FramesUntil(fired), c.frames);
    // Just the stalled case gets here unfired. Its callback refers to `fired`, which dies with
    // this iteration; left pending, it would run in the last case, where the time scale is 1
    // again, and write to a dead variable.
    if (!fired) service_->CancelInvokeAfter(call);
  }
  EXPECT_TRUE(Warnings().empty());
}

TEST_F(SceneBehaviourHostServiceTest, StalledGameTimeCallFiresOnceTimeRunsAgain) {
  Start();
  Engine::Time::SetTimeScale(0);
  frames_.Run(1);
  bool fired = false;
  service_->InvokeAfter([&] { fired = true; }, 0.5f);
  // Six frames at scale 0 add nothing to the wait: after the scale returns to 1, the full 0.5 s
  // still takes two frames.
  EXPECT_EQ(FramesUntil(fired, 6), 0);
  Engine::Time::SetTimeScale(1);
  EXPECT_EQ(FramesUntil(fired), 2);
}

// Handles identify the call, not the function. After two frames, 0.5 s, `soon` has fired and the
// call due at 0.5 s is already cancelled; six more frames pass the 1.0 s mark, where one of the
// two remaining calls has been cancelled as well.
TEST_F(SceneBehaviourHostServiceTest, EachDelayedCallOfTheSameFunctionIsCancelledByItsOwnHandle) {
  Start();
  frames_.Run(1);
  Journal calls;
  auto same = [&calls] { calls.push_back("called"); };
  const DelayedCallHandle soon = service_->InvokeAfter(same, 0.25f);
  const DelayedCallHandle late = service_->InvokeAfter(same, 1.0f);
  const DelayedCallHandle cancelledLater = service_->InvokeAfter(same, 1.0f);
  const DelayedCallHandle cancelledAtOnce = service_->InvokeAfter(same, 0.5f);
  EXPECT_NE(soon, late);
  service_->CancelInvokeAfter(cancelledAtOnce);
  frames_.Run(2);
  EXPECT_EQ(calls.size(), 1u);  // `soon` fired

  // Its completion left the other calls' entries alone: this cancel finds its own.
  service_->CancelInvokeAfter(cancelledLater);
  EXPECT_TRUE(Warnings().empty());
  service_->CancelInvokeAfter(soon);
  service_->CancelInvokeAfter(cancelledAtOnce);
  service_->CancelInvokeAfter(DelayedCallHandle());
  // One warning each for a call that has fired, a call already cancelled, and an empty handle.
  EXPECT_EQ(Warnings(), (std::vector<std::string>(3, kCancelWarning)));
  frames_.Run(6);
  EXPECT_EQ(calls.size(), 2u);  // `late` fired, and only it
  // A null callback is refused with an empty handle, not scheduled.
  EXPECT_FALSE(service_->InvokeAfter(nullptr, 1.0f));
}

TEST_F(SceneBehaviourHostServiceTest, CompletionCallbackFollowsTheRoutinesEndButNeverAStop) {
  Start();
  EXPECT_TRUE(service_->StartRoutine(Steps(journal_, 2), [this] { journal_.push_back("finished"); }).IsRunning());
  const Engine::RoutineHandle stopped =
      service_->StartRoutine(Steps(journal_, 3), [this] { journal_.push_back("stopped callback"); });
  service_->StopRoutine(stopped);
  EXPECT_FALSE(stopped.IsRunning());
  frames_.Run(3);
  // "step 0" appears twice because both routines take their first step inside StartRoutine. The
  // first then writes "step 1" in frame one and ends in frame two; the third frame shows that its
  // callback does not come again.
  EXPECT_EQ(journal_, (Journal{"step 0", "step 0", "step 1", "finished"}));
}

TEST_F(SceneBehaviourHostServiceTest, RoutineWithoutCompletionCallbackIsRefused) {
  Start();
  // The refusal comes before the first step, as the journal stays empty. An empty routine is
  // turned down as well.
  EXPECT_FALSE(service_->StartRoutine(Steps(journal_, 1), nullptr).IsRunning());
  EXPECT_TRUE(journal_.empty());
  EXPECT_FALSE(service_->StartRoutine(Engine::Routine()).IsRunning());
}

TEST_F(SceneBehaviourHostServiceTest, DeinitializeStopsRoutinesAndDestroysTheHost) {
  Start();
  service_->Disable.Connect([this] { journal_.push_back("disabled"); });
  bool fired = false;
  // Due in the very next frame, so it would fire in the frames run below if Deinitialize left it
  // pending.
  service_->InvokeAfter([&] { fired = true; }, 0.0f);
  service_->StartRoutine(Steps(journal_, 5), [this] { journal_.push_back("callback"); });
  Stop();
  EXPECT_FALSE(service_->StartRoutine(Steps(journal_, 1)).IsRunning());
  EXPECT_FALSE(service_->InvokeAfter([] {}, 0.0f));
  EXPECT_EQ(service_->Behaviour(), nullptr);
  frames_.Run(2);
  EXPECT_FALSE(fired);
  // A single "step 0" proves that the routine offered after Stop never took its first step. The
  // completion callback is missing, as stopping is not finishing.
  EXPECT_EQ(journal_, (Journal{"step 0", "disabled"}));
  EXPECT_EQ(Engine::GameObject::Find(SceneBehaviourHostService::HostObjectName), nullptr);
}

TEST_F(SceneBehaviourHostServiceTest, StartUpCreatesItByItsNameOrItsFormerName) {
  // Both registrations come before the lookup by name. Each name must give a type that can be
  // created as a core service and then cast to the host interface.
  RegisterServiceTypes();
  RegisterHostixTypes();
  for (const char* name : {"Halvorn.Hostix.SceneBehaviourHostService", "Halvorn.Hostix.SceneBehaviourHost"}) {
    SCOPED_TRACE(name);
    const Engine::TypeInfo* type = Engine::Types::FindIncludingFormerNames(name);
    ASSERT_NE(type, nullptr);
    EXPECT_TRUE(type->IsAssignableTo(Engine::Types::Of<ISceneBehaviourHostService>()));
    EXPECT_NE(std::dynamic_pointer_cast<ISceneBehaviourHostService>(Engine::Types::Create<ICoreService>(*type)),
              nullptr);
  }
}

}  // namespace
}  // namespace Halvorn::Hostix
