// Delayed calls: when they run, on which clock, and how they are cancelled or dropped.

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/motion/DelayedCalls.h"
#include "engine/scene/GameObject.h"
#include "tests/engine/motion/MotionFixture.h"
#include "tests/support/CapturedDiagnostics.h"

namespace {

using Engine::DelayedCall;
using Engine::DelayedCalls;

// Queues callbacks that write to the fixture's log, moves time on by hand and compares what was
// logged, and in what order. The pending calls live behind static functions and so outlast any one
// test, which is why the base class empties them before and after each. A call is tied to an owner
// object, and the returned handle can cancel it or tell whether it is still pending.
class DelayedCallsTest : public Halvorn::Testing::MotionTest {
 protected:
  // Initialised after the base class, so the lists are already empty and the scene manager exists.
  Engine::GameObject& owner = Engine::GameObject::Create("gift");
};

TEST_F(DelayedCallsTest, RunOnceWhenTheirTimeHasPassedNeverInTheCallThatAsked) {
  DelayedCall call = DelayedCalls::After(owner, 0.5f, Log("late"));
  DelayedCalls::After(owner, 0, Log("now"));
  EXPECT_TRUE(log.empty());
  Advance(0.25f);
  EXPECT_EQ(log, (std::vector<std::string>{"now"}));
  EXPECT_TRUE(call.IsPending());
  // 0.25 + 0.25 is exactly 0.5, so a call is due as soon as its delay is reached, not only once it
  // is exceeded.
  Advance(0.25f);
  EXPECT_EQ(log, (std::vector<std::string>{"now", "late"}));
  EXPECT_FALSE(call.IsPending());
  Advance(1);
  EXPECT_EQ(log.size(), 2u);
}

TEST_F(DelayedCallsTest, CountGameTimeOrUnscaledTime) {
  DelayedCalls::After(owner, 0.5f, Log("scaled"));
  DelayedCalls::After(owner, 0.5f, Log("unscaled"), true);
  // The first argument is game time and the second unscaled time. Only the second clock moves, so
  // only the call counting it comes due.
  DelayedCalls::Advance(0, 1);  // time scale 0
  EXPECT_EQ(log, (std::vector<std::string>{"unscaled"}));
}

TEST_F(DelayedCallsTest, CancelByHandleOrOwner) {
  Engine::GameObject& other = Engine::GameObject::Create("other");
  DelayedCall a = DelayedCalls::After(owner, 1, Log("a"));
  DelayedCalls::After(owner, 1, Log("b"));
  DelayedCalls::After(other, 1, Log("c"));
  a.Cancel();
  EXPECT_FALSE(a.IsPending());
  // The count covers calls still pending: "a" was cancelled through its handle, so only "b" is
  // left to cancel.
  EXPECT_EQ(DelayedCalls::CancelAll(owner), 1);
  EXPECT_FALSE(DelayedCalls::HasPending(owner));
  EXPECT_TRUE(DelayedCalls::HasPending(other));
  Advance(1);
  EXPECT_EQ(log, (std::vector<std::string>{"c"}));
}

TEST_F(DelayedCallsTest, AreDroppedWithADestroyedOwnerAndRunForADeactivatedOne) {
  Engine::GameObject& kept = Engine::GameObject::Create("hidden");
  DelayedCalls::After(owner, 0.5f, Log("destroyed"));
  DelayedCalls::After(kept, 0.5f, Log("deactivated"));
  Engine::Object::Destroy(owner);
  kept.SetActive(false);
  Advance(1);
  EXPECT_EQ(log, (std::vector<std::string>{"deactivated"}));
  EXPECT_EQ(DelayedCalls::PendingCount(), 0u);
}

TEST_F(DelayedCallsTest, CallsAskedForWhileCallsRunWaitForTheNextAdvance) {
  // Each run asks for another call with no delay. If such a call ran within the same Advance, that
  // Advance would never return; two advances therefore log exactly two entries.
  std::function<void()> again = [&] {
    log.push_back("call");
    DelayedCalls::After(owner, 0, again);
  };
  DelayedCalls::After(owner, 0, again);
  Advance(1);
  Advance(1);
  EXPECT_EQ(log.size(), 2u);
}

TEST_F(DelayedCallsTest, RefuseADelayThatIsNotANumberAndReportThrowingCalls) {
  Halvorn::Testing::CapturedDiagnostics diagnostics;
  EXPECT_FALSE(DelayedCalls::After(owner, std::numeric_limits<float>::quiet_NaN(), Log("never")).IsPending());
  DelayedCalls::After(owner, 0, [] { throw std::runtime_error("broken call"); });
  DelayedCalls::After(owner, 0, Log("next"));
  Advance(0);
  EXPECT_EQ(log, (std::vector<std::string>{"next"}));
  // One error is for the refused delay and one for the exception. The exception is caught per
  // call, so "next" still runs in the same Advance.
  EXPECT_EQ(diagnostics.Errors(), 2);
  EXPECT_TRUE(diagnostics.Contains("'gift'"));
  EXPECT_TRUE(diagnostics.Contains("broken call"));
}

}  // namespace
