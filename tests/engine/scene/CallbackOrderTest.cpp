// Pins the order of component callbacks over a three-level hierarchy A > B > C, and where the
// engine systems' frame slots fall among them.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/loop/MainLoop.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SystemList.h"
#include "engine/time/Time.h"
#include "tests/engine/scene/SceneRecorder.h"

namespace {

using Engine::GameObject;
using Engine::Object;
using SceneTest::Frame;
using SceneTest::Log;
using SceneTest::Recorder;

// Built with A inactive, so nothing has been called yet.
struct Hierarchy {
  // Members go away in reverse order, so the log is destroyed before the scenes.
  Engine::SceneManager scenes;
  Log log;
  // Plain pointers that do not keep the components alive. Once a case has destroyed an object and
  // the frame has ended, its pointer here must not be used again.
  Recorder* a;
  Recorder* b;
  Recorder* c;

  Hierarchy() {
    // Set before the first recorder is made, since recorders write to this shared pointer and not
    // to a log of their own.
    Recorder::log = &log;
    // The false makes A itself inactive. B and C are active in their own right and wait only
    // because of their parent.
    a = &SceneTest::MakeRecorded("A", nullptr, false);
    b = &SceneTest::MakeRecorded("B", &a->GetGameObject());
    c = &SceneTest::MakeRecorded("C", &b->GetGameObject());
  }
  // The recorders may still be called while the scenes are taken down, and by then the log is
  // gone, so the shared pointer is cleared first.
  ~Hierarchy() { Recorder::log = nullptr; }

  // A activated and one frame run; the log starts empty.
  void Settle() {
    // Activation gives the Awakes and OnEnables, the frame gives the Starts. With the log cleared
    // afterwards, a case sees only what its own steps cause.
    a->GetGameObject().SetActive(true);
    Frame(scenes);
    log.clear();
  }
};

struct OrderCase {
  const char* name;
  std::function<void(Hierarchy&)> act;
  Log expected;
};

// Makes GoogleTest print a case by its name; it finds this overload through the type's namespace.
void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }

class CallbackOrder : public testing::TestWithParam<OrderCase> {};

TEST_P(CallbackOrder, FollowsEngineOrder) {
  Hierarchy h;
  GetParam().act(h);
  // The whole log is compared, so an extra callback fails a case just as a missing or misplaced
  // one does.
  EXPECT_EQ(h.log, GetParam().expected);
}

// One frame with a single fixed step. Each phase goes through A, B and C before the next phase
// begins.
const Log kFrameABC = {"A.FixedUpdate", "B.FixedUpdate", "C.FixedUpdate", "A.Update",    "B.Update",
                       "C.Update",      "A.LateUpdate",  "B.LateUpdate",  "C.LateUpdate"};

Log Concat(std::initializer_list<Log> parts) {
  Log all;
  for (const Log& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

INSTANTIATE_TEST_SUITE_P(
    Hierarchy, CallbackOrder,
    testing::Values(
        OrderCase{"NothingWhileInactive", [](Hierarchy& h) { Frame(h.scenes); }, {}},
        OrderCase{"ActivationAwakesParentsFirstThenStartsBeforeFirstStep",
                  [](Hierarchy& h) {
                    // Awake and OnEnable come in pairs, parent before child, and B is not woken
                    // until A has been enabled. The Starts follow as a group of their own, ahead
                    // of the first FixedUpdate.
                    h.a->GetGameObject().SetActive(true);
                    Frame(h.scenes);
                  },
                  Concat({{"A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable", "C.Awake", "C.OnEnable", "A.Start",
                           "B.Start", "C.Start"},
                          kFrameABC})},
        OrderCase{"StartAlsoPrecedesAFrameWithoutFixedStep",
                  [](Hierarchy& h) {
                    h.a->GetGameObject().SetActive(true);
                    // Activation has already logged the Awakes and OnEnables, so clearing here
                    // leaves just the Starts, which wait for the frame.
                    h.log.clear();
                    // The second argument is the number of fixed steps; with 0 the frame goes
                    // straight from the Starts to the Updates.
                    Frame(h.scenes, 0);
                  },
                  {"A.Start", "B.Start", "C.Start", "A.Update", "B.Update", "C.Update", "A.LateUpdate", "B.LateUpdate",
                   "C.LateUpdate"}},
        OrderCase{"DeactivatingMiddleDisablesItsSubtree",
                  [](Hierarchy& h) {
                    h.Settle();
                    // The OnDisable calls of B and C are logged at once, ahead of the frame, in
                    // which only A still takes part.
                    h.b->GetGameObject().SetActive(false);
                    Frame(h.scenes);
                  },
                  {"B.OnDisable", "C.OnDisable", "A.FixedUpdate", "A.Update", "A.LateUpdate"}},
        OrderCase{"ReactivationEnablesWithoutSecondAwakeOrStart",
                  [](Hierarchy& h) {
                    h.Settle();
                    // Switched off and on again with no frame between, so the log shows that both
                    // changes take effect immediately. B and C had their Awake and Start in Settle
                    // and do not get them again.
                    h.b->GetGameObject().SetActive(false);
                    h.b->GetGameObject().SetActive(true);
                  },
                  {"B.OnDisable", "C.OnDisable", "B.OnEnable", "C.OnEnable"}},
        OrderCase{"InactiveChildWaitsUntilFirstActivated",
                  [](Hierarchy& h) {
                    // Switched off before A is ever activated, so Settle wakes only A and B. The
                    // first Awake of C then comes with its own activation, and its Start in the
                    // frame after.
                    h.c->GetGameObject().SetActive(false);
                    h.Settle();
                    h.c->GetGameObject().SetActive(true);
                    Frame(h.scenes);
                  },
                  Concat({{"C.Awake", "C.OnEnable", "C.Start"}, kFrameABC})},
        OrderCase{"DisabledComponentAwakesButNeitherEnablesNorStarts",
                  [](Hierarchy& h) {
                    // A disabled component on an active object still gets Awake, but OnEnable
                    // waits until it is enabled. Its Start is absent from the log because no frame
                    // runs after that.
                    h.c->SetEnabled(false);
                    h.a->GetGameObject().SetActive(true);
                    Frame(h.scenes, 0);
                    h.c->SetEnabled(true);
                  },
                  {"A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable", "C.Awake", "A.Start", "B.Start", "A.Update",
                   "B.Update", "A.LateUpdate", "B.LateUpdate", "C.OnEnable"}},
        OrderCase{"DestroyDuringUpdateStopsCallbacksAndEndsTheFrameWithDisableThenDestroy",
                  [](Hierarchy& h) {
                    h.Settle();
                    h.a->on["Update"] = [&h](Recorder& self) {
                      // The hook removes itself so that it acts in the first frame only. In the
                      // second frame B no longer exists, and destroying through h.b again would
                      // use a dead pointer.
                      self.on.erase("Update");
                      // B and C drop out at once and get neither Update nor LateUpdate in this
                      // frame, but their OnDisable and OnDestroy wait until A has had its
                      // LateUpdate. All disables come before the destroys.
                      Object::Destroy(h.b->GetGameObject());
                    };
                    Frame(h.scenes);
                    Frame(h.scenes);
                  },
                  {"A.FixedUpdate", "B.FixedUpdate", "C.FixedUpdate", "A.Update", "A.LateUpdate", "B.OnDisable",
                   "C.OnDisable", "B.OnDestroy", "C.OnDestroy", "A.FixedUpdate", "A.Update", "A.LateUpdate"}},
        OrderCase{"ObjectCreatedDuringUpdateAwakesAtOnceAndStartsBeforeItsFirstUpdateNextFrame",
                  [](Hierarchy& h) {
                    h.Settle();
                    h.b->on["Update"] = [](Recorder& self) {
                      // Without this the second frame would create another D.
                      self.on.erase("Update");
                      // D wakes inside B's Update, which is why its Awake and OnEnable stand
                      // before C.Update. It sits out the rest of that frame, and its Start opens
                      // the next one.
                      SceneTest::MakeRecorded("D");
                    };
                    Frame(h.scenes);
                    Frame(h.scenes, 0);
                  },
                  {"A.FixedUpdate", "B.FixedUpdate", "C.FixedUpdate", "A.Update",     "B.Update",
                   "D.Awake",       "D.OnEnable",    "C.Update",      "A.LateUpdate", "B.LateUpdate",
                   "C.LateUpdate",  "D.Start",       "A.Update",      "B.Update",     "C.Update",
                   "D.Update",      "A.LateUpdate",  "B.LateUpdate",  "C.LateUpdate", "D.LateUpdate"}},
        OrderCase{"DestroyInAwakeSkipsEnableAndStart",
                  [](Hierarchy& h) {
                    // B was never enabled, so its OnDestroy at the end of the frame comes without
                    // an OnDisable. C lies below B and is never woken, so it does not appear at
                    // all.
                    h.b->on["Awake"] = [](Recorder& self) { Object::Destroy(self.GetGameObject()); };
                    h.a->GetGameObject().SetActive(true);
                    Frame(h.scenes, 0);
                  },
                  {"A.Awake", "A.OnEnable", "B.Awake", "A.Start", "A.Update", "A.LateUpdate", "B.OnDestroy"}},
        OrderCase{"ObjectCreatedInOnDestroyGetsItsCreationCallbacks",
                  [](Hierarchy& h) {
                    h.Settle();
                    // The new object is made while destroyed ones are being cleared away, and
                    // still gets its Awake and OnEnable in the same call.
                    h.c->on["OnDestroy"] = [](Recorder&) { SceneTest::MakeRecorded("D"); };
                    Object::Destroy(h.c->GetGameObject());
                    // Runs only the work at the end of a frame, which keeps the usual Update
                    // entries out of the log.
                    h.scenes.EndOfFrame();
                  },
                  {"C.OnDisable", "C.OnDestroy", "D.Awake", "D.OnEnable"}},
        OrderCase{"DestroyedComponentAloneGetsFinalCallbacks",
                  [](Hierarchy& h) {
                    h.Settle();
                    // Given a component and not its object, Destroy removes that component alone:
                    // C, which is a child of the same object, goes on being updated.
                    Object::Destroy(h.b);
                    Frame(h.scenes, 0);
                  },
                  {"A.Update", "C.Update", "A.LateUpdate", "C.LateUpdate", "B.OnDisable", "B.OnDestroy"}},
        OrderCase{"ApplicationCallbacksReachEnabledComponentsOfActiveObjects",
                  [](Hierarchy& h) {
                    h.Settle();
                    // C is left out through its inactive object and B through its disabled
                    // component, so both ways of being skipped are covered. These two steps log
                    // OnDisable calls, hence the clear that follows.
                    h.c->GetGameObject().SetActive(false);
                    h.b->SetEnabled(false);
                    h.log.clear();
                    h.scenes.ApplicationPause(true);
                    h.scenes.ApplicationPause(false);
                    h.scenes.ApplicationQuit();
                  },
                  {"A.Pause", "A.Resume", "A.Quit"}}),
    [](const testing::TestParamInfo<OrderCase>& info) { return std::string(info.param.name); });

// --- Engine systems' slots among the callbacks, driven by the headless main loop.

using Engine::FrameSlot;

// The position in this table has no effect on the order tested: one handler is connected per slot,
// and the slot decides when it runs.
const std::pair<FrameSlot, const char*> kSlots[] = {
    {FrameSlot::FixedMotion, "FixedMotion"},
    {FrameSlot::Simulation, "Simulation"},
    {FrameSlot::Motion, "Motion"},
    {FrameSlot::Interpolation, "Interpolation"},
    {FrameSlot::Particles, "Particles"},
    {FrameSlot::LayoutGroups, "LayoutGroups"},
    {FrameSlot::RectTransforms, "RectTransforms"},
    {FrameSlot::CanvasBatching, "CanvasBatching"},
    {FrameSlot::TextureUploads, "TextureUploads"},
    {FrameSlot::Audio, "Audio"},
    {FrameSlot::Render, "Render"},
};

// An engine system at every slot: logs "slot.<name>"; at Render it also logs the recorders its
// own list holds, as a renderer would draw them.
struct RecordingSystem {
  // Follows the recorders that are enabled on active objects; the last test reads its size after
  // objects are switched off and on.
  Engine::SystemList<Recorder> listed;
  // Declared after the list and so destroyed before it, which ends the connections while the list
  // that their handlers use still exists.
  std::vector<Engine::ScopedConnection> connections;
  std::function<void()> onRender;

  // The handlers keep the address of this object and a reference to the log, so the system must
  // stay where it was built and must not outlive the log.
  RecordingSystem(Engine::SceneManager& scenes, Log& log) : listed(scenes) {
    for (const auto& [slot, name] : kSlots) {
      std::string entry = std::string("slot.") + name;
      connections.emplace_back(scenes.Slots().At(slot).Connect([this, &log, entry, slot] {
        if (slot != FrameSlot::Render) {
          log.push_back(entry);
          return;
        }
        // The names are joined inside brackets: with A and B listed the entry reads
        // "slot.Render[AB]", and with nobody listed "slot.Render[]".
        std::string drawn = entry + "[";
        listed.ForEach([&](Recorder& r) { drawn += r.Name(); });
        log.push_back(drawn + "]");
        // The hook is taken out before it is called, so it runs in one Render only, and only after
        // the drawn names are logged.
        if (onRender) std::exchange(onRender, nullptr)();
      }));
    }
  }
};

// Never returns; it lasts as long as the component that started it. Only one wait is pending at a
// time: a frame without a fixed step leaves it at the first wait with nothing logged, and in a
// frame with two steps it logs the first step and then waits for the end of the frame. The log is
// taken by reference and must outlive the routine.
Engine::Routine WaitForStepThenEndOfFrame(Log& log) {
  for (;;) {
    co_yield Engine::NextFixedStep{};
    log.push_back("routine.AfterFixedStep");
    co_yield Engine::EndOfFrame{};
    log.push_back("routine.EndOfFrame");
  }
}

struct SlotCase {
  const char* name;
  double frameSeconds;  // the measured frame's delta
  Log expected;
};

void PrintTo(const SlotCase& c, std::ostream* os) { *os << c.name; }

class FrameSlotOrder : public testing::TestWithParam<SlotCase> {
 protected:
  // Time is static, so the clock values of one case would otherwise carry over into the next.
  void SetUp() override { Engine::Time::Reset(); }
  void TearDown() override { Engine::Time::Reset(); }
};

// One frame after a settled one: A's Update destroys C, the render hook destroys B, and a routine
// of A waits for a fixed step, then for the end of the frame.
TEST_P(FrameSlotOrder, SlotsRunAtTheirPlacesAndNothingDestroyedIsDrawn) {
  Hierarchy h;
  RecordingSystem system(h.scenes, h.log);
  Engine::ManualClock clock;
  Engine::MainLoop loop(h.scenes, clock);
  // The clock has not been advanced yet, so the step below has a zero delta and the measured frame
  // starts after the Starts are done.
  h.a->GetGameObject().SetActive(true);
  loop.Step();  // a zero delta: Starts and one frame, no fixed step
  h.log.clear();

  // Started on A because A is the one object that survives the frame.
  h.a->StartRoutine(WaitForStepThenEndOfFrame(h.log));
  h.a->on["Update"] = [&h](Recorder& self) {
    self.on.erase("Update");
    // A is updated first, so C is already out when its turn would come and has no Update in the
    // expected log.
    Object::Destroy(h.c->GetGameObject());
  };
  // B is destroyed only after it was drawn, so it still shows in the Render entry and gets its
  // last callbacks at the very end of the frame.
  system.onRender = [&h] { Object::Destroy(h.b->GetGameObject()); };
  clock.Advance(Engine::SecondsToDuration(GetParam().frameSeconds));
  loop.Step();

  EXPECT_EQ(h.log, GetParam().expected);
}

// C is still present in this list, since it is destroyed only in the Update that follows the fixed
// steps.
const Log kFixedStep = {"A.FixedUpdate", "B.FixedUpdate", "C.FixedUpdate", "slot.FixedMotion", "slot.Simulation"};
// C gets its last callbacks right after the LateUpdates and ahead of the slots from Interpolation
// to Render, so the systems in those slots no longer meet it.
const Log kFrameRest = {"A.Update",
                        "B.Update",
                        "slot.Motion",
                        "A.LateUpdate",
                        "B.LateUpdate",
                        "C.OnDisable",
                        "C.OnDestroy",
                        "slot.Interpolation",
                        "slot.Particles",
                        "slot.LayoutGroups",
                        "slot.RectTransforms",
                        "slot.CanvasBatching",
                        "slot.TextureUploads",
                        "slot.Audio",
                        "slot.Render[AB]"};
// Kept apart from the rest of the frame because the routine's end-of-frame entry comes between the
// two when a fixed step has run.
const Log kDestroyedByRender = {"B.OnDisable", "B.OnDestroy"};

// The deltas 0.01, 0.02 and 0.05 give frames with no, one and two fixed steps. In the last one the
// routine's entry stands between the two steps, which shows that it resumes after the step it
// waited for and not after the whole group.
INSTANTIATE_TEST_SUITE_P(
    Deltas, FrameSlotOrder,
    testing::Values(
        SlotCase{"NoFixedStep", 0.01, Concat({kFrameRest, kDestroyedByRender})},
        SlotCase{
            "OneFixedStep", 0.02,
            Concat({kFixedStep, {"routine.AfterFixedStep"}, kFrameRest, {"routine.EndOfFrame"}, kDestroyedByRender})},
        SlotCase{"SeveralFixedSteps", 0.05,
                 Concat({kFixedStep,
                         {"routine.AfterFixedStep"},
                         kFixedStep,
                         kFrameRest,
                         {"routine.EndOfFrame"},
                         kDestroyedByRender})}),
    [](const testing::TestParamInfo<SlotCase>& info) { return std::string(info.param.name); });

TEST(FrameSlots, ObjectDeactivatedOrDestroyedInUpdateIsNotDrawnThatFrame) {
  Hierarchy h;
  RecordingSystem system(h.scenes, h.log);
  h.a->GetGameObject().SetActive(true);
  Frame(h.scenes, 0);
  h.a->on["Update"] = [&h](Recorder& self) {
    self.on.erase("Update");
    // C is below B, so switching off B takes two recorders out of the list before Render is
    // reached.
    h.b->GetGameObject().SetActive(false);
  };
  h.log.clear();
  Frame(h.scenes, 0);
  // Render is the last slot, and nothing was destroyed that would add callbacks after it, so its
  // entry ends the log.
  EXPECT_EQ(h.log.back(), "slot.Render[A]");
  EXPECT_EQ(system.listed.Size(), 1u);

  h.b->GetGameObject().SetActive(true);
  // Both come back as soon as B is active, with no frame needed in between.
  EXPECT_EQ(system.listed.Size(), 3u);
  h.a->on["Update"] = [](Recorder& self) {
    self.on.erase("Update");
    // A removes its own object in the middle of its Update, and the whole hierarchy goes with it,
    // so the Render of that same frame has nobody to draw.
    Object::Destroy(self.GetGameObject());
  };
  h.log.clear();
  Frame(h.scenes, 0);
  // Counted and not compared in order, because the point here is that the last callbacks come
  // exactly once.
  EXPECT_EQ(std::count(h.log.begin(), h.log.end(), "A.OnDisable"), 1);
  EXPECT_EQ(std::count(h.log.begin(), h.log.end(), "A.OnDestroy"), 1);
  EXPECT_EQ(std::count(h.log.begin(), h.log.end(), "slot.Render[]"), 1);
  EXPECT_TRUE(system.listed.Empty());
}

}  // namespace
