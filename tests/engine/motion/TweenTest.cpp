// Tweens over a getter and a setter: when they start, read and set, loop, complete and die, and
// what their callbacks may do. Advanced by hand with chosen frame times.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/motion/Motion.h"
#include "engine/motion/Tweens.h"
#include "engine/scene/GameObject.h"
#include "tests/engine/motion/MotionFixture.h"
#include "tests/support/CapturedDiagnostics.h"
#include "tests/support/CaseNames.h"

namespace {

using Engine::Ease;
using Engine::LoopType;
using Engine::Motion;
using Engine::Tween;

// Drives a single float by hand-made tweens and checks its value, the number of writes and the
// logged callbacks after each step of time. ValueTo builds the tween; the fixture's Advance moves
// time on, so nothing changes between calls unless a test acts on the tween or the value. `sets`
// counts setter calls, which shows a stray write even when it repeats the same value. TweenLoops
// runs the same tween through a table of loop settings, and TweenLinks swaps the float for a
// component's field to test what happens when the target or the owner is destroyed.
class TweenTest : public Halvorn::Testing::MotionTest {
 protected:
  // A tween of `value` with a linear ease, so the figures are plain fractions.
  Tween ValueTo(float end, float duration) {
    Tween t = Engine::Tweens::To<float>([this] { return value; },
                                        [this](const float& v) {
                                          value = v;
                                          ++sets;
                                        },
                                        end, duration);
    t.SetEase(Ease::Linear);
    return t;
  }
  float value = 0;
  int sets = 0;
};

TEST_F(TweenTest, DoesNothingUntilAdvancedThenReadsItsStartWhenItStarts) {
  Tween t = ValueTo(10, 1).OnStart(Log("start")).OnComplete(Log("complete"));
  EXPECT_EQ(sets, 0);
  EXPECT_TRUE(t.IsActive());
  value = 4;  // the start is read at the first advance, not at creation
  Advance(0.5f);
  // Half way from 4 to 10, not from the 0 it had at creation.
  EXPECT_FLOAT_EQ(value, 7);
  EXPECT_EQ(log, (std::vector<std::string>{"start"}));
  Advance(0.5f);
  EXPECT_FLOAT_EQ(value, 10);
  EXPECT_EQ(log, (std::vector<std::string>{"start", "complete"}));
  EXPECT_FALSE(t.IsActive());
  Advance(1);
  // One write for each of the two advances while it was alive, and none from the third.
  EXPECT_EQ(sets, 2);
}

TEST_F(TweenTest, CallsOnStartWhenItsDelayHasPassed) {
  // The callback logs the value, which shows that OnStart runs before the first write.
  Tween t = ValueTo(1, 1).SetDelay(0.5f).OnStart([this] { log.push_back("start at " + std::to_string(value)); });
  Advance(0.25f);
  EXPECT_TRUE(log.empty());
  value = 0.5f;
  Advance(0.5f);  // 0.25 s past the delay
  EXPECT_EQ(log, (std::vector<std::string>{"start at 0.500000"}));
  // A quarter of the way from 0.5 to 1: 0.5 + 0.5 x 0.25. The time left over after the delay is
  // spent, not dropped.
  EXPECT_FLOAT_EQ(value, 0.625f);
  EXPECT_TRUE(t.IsPlaying());
}

TEST_F(TweenTest, WithZeroDurationCompletesOnTheNextAdvance) {
  Tween t = ValueTo(3, 0).OnComplete(Log("complete"));
  EXPECT_TRUE(log.empty());
  // Even an advance of no time is enough, but creation alone is not.
  Advance(0);
  EXPECT_EQ(value, 3);
  EXPECT_EQ(log, (std::vector<std::string>{"complete"}));
  EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, OnUnscaledTimeRunsWhileGameTimeStands) {
  float scaled = 0;
  Engine::Tweens::To<float>([&] { return scaled; }, [&](const float& v) { scaled = v; }, 1, 1).SetEase(Ease::Linear);
  ValueTo(1, 1).SetUnscaledTime();
  // The first argument is game time and the second unscaled time, so only the tween switched to
  // unscaled time moves.
  Motion::Advance(0, 0.25f);
  EXPECT_EQ(scaled, 0);
  EXPECT_FLOAT_EQ(value, 0.25f);
}

TEST_F(TweenTest, KilledWithoutCompletingCallsNothing) {
  Tween t = ValueTo(1, 1).OnUpdate(Log("update")).OnComplete(Log("complete"));
  Advance(0.25f);
  t.Kill();
  Advance(1);
  EXPECT_EQ(log, (std::vector<std::string>{"update"}));
  // The value stays where the kill found it.
  EXPECT_FLOAT_EQ(value, 0.25f);
  EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, KilledWithCompletingTakesItsEndAndCompletes) {
  Tween t = ValueTo(8, 1).OnStart(Log("start")).OnComplete(Log("complete"));
  t.Kill(true);  // before it ever started: it starts, then ends
  EXPECT_EQ(value, 8);
  EXPECT_EQ(log, (std::vector<std::string>{"start", "complete"}));
  // Killing a finished tween again does nothing, so its callbacks are not repeated.
  t.Kill(true);
  EXPECT_EQ(log.size(), 2u);
}

struct LoopCase {
  std::string name;
  int loops;
  LoopType type;
  float after;     // seconds advanced, in quarter-second frames
  float expected;  // value of a 0 -> 1 tween of 1 s per loop
  bool active;
};

std::string CaseName(const LoopCase& c) { return c.name; }
// GoogleTest finds this by the argument's type and prints the case's name in failures.
void PrintTo(const LoopCase& c, std::ostream* os) { *os << c.name; }

class TweenLoops : public TweenTest, public testing::WithParamInterface<LoopCase> {};

TEST_P(TweenLoops, RunTheirLoopsThenStop) {
  const LoopCase& c = GetParam();
  Tween t = ValueTo(1, 1).SetLoops(c.loops, c.type);
  // The times are multiples of a quarter, so the division is exact and the cast drops no frame:
  // 1.25 gives 5.
  Advance(0.25f, static_cast<int>(c.after / 0.25f));
  EXPECT_NEAR(value, c.expected, 1e-6f);
  EXPECT_EQ(t.IsActive(), c.active);
}

// At 1.25 s the second loop is 0.25 s in, which is 0.75 on a yoyo's way back but 0.25 after a
// restart. The case of 5 s runs past its 3 s and has to hold the end value. After 100.25 s an even
// number of loops is done, so the yoyo is going forward again.
INSTANTIATE_TEST_SUITE_P(Loops, TweenLoops,
                         testing::Values(LoopCase{"YoyoTwiceEndsAtTheStart", 2, LoopType::Yoyo, 2, 0, false},
                                         LoopCase{"YoyoOnTheWayBack", 2, LoopType::Yoyo, 1.25f, 0.75f, true},
                                         LoopCase{"RestartBeginsAgain", 3, LoopType::Restart, 1.25f, 0.25f, true},
                                         LoopCase{"RestartThriceEndsAtTheEnd", 3, LoopType::Restart, 5, 1, false},
                                         LoopCase{"ForEverKeepsGoing", -1, LoopType::Yoyo, 100.25f, 0.25f, true}),
                         Halvorn::Testing::NameOfCase{});

// Loops without length use up no time, so an advance that tried to spend its whole second on them
// would never return. One loop for each advance keeps it finite.
TEST_F(TweenTest, ZeroLengthLoopsForEverTakeOneAdvanceEach) {
  Tween t = ValueTo(1, 0).SetLoops(-1, LoopType::Yoyo);
  Advance(1);
  EXPECT_EQ(value, 1);
  Advance(1);
  EXPECT_EQ(value, 0);
  Advance(1);
  EXPECT_EQ(t.CompletedLoops(), 3);
  EXPECT_TRUE(t.IsActive());
}

TEST_F(TweenTest, ASweepRestartedOnCompletionWithZeroBoundsCannotSpin) {
  // Each completion starts the next sweep; with zero-length sweeps each takes advances of its own.
  int sweeps = 0;
  // A named std::function, because the lambda has to call itself from the completion callback. It
  // is captured by reference and has to outlive the tweens.
  std::function<void()> start = [&] {
    ++sweeps;
    ValueTo(-360, 0).SetEase(Ease::InSine).SetLoops(2, LoopType::Yoyo).OnComplete([&] { start(); });
  };
  start();
  for (int frame = 0; frame < 1000; ++frame) Motion::Advance(0.016f, 0.016f);
  EXPECT_GT(sweeps, 300);
  // A sweep has two loops of one advance each, so 1000 frames complete at most 500, and the first
  // start makes 501.
  EXPECT_LE(sweeps, 501);
  EXPECT_EQ(Motion::ActiveCount(), 1u);
}

TEST_F(TweenTest, CreatedInACallbackFirstMovesInTheNextAdvance) {
  float other = 0;
  // The inner tween has no duration, so it would jump to 1 in this same advance if it were allowed
  // to move.
  ValueTo(1, 1).OnStart(
      [&] { Engine::Tweens::To<float>([&] { return other; }, [&](const float& v) { other = v; }, 1, 0); });
  Advance(0.5f);
  EXPECT_EQ(other, 0);
  Advance(0.5f);
  EXPECT_EQ(other, 1);
}

TEST_F(TweenTest, KilledFromAnotherCallbackNeverCallsBack) {
  // Declared first so that the callback can capture it; it gets its tween only afterwards, before
  // time moves.
  Tween second;
  ValueTo(1, 1).OnUpdate([&] { second.Kill(); });
  float other = 0;
  second = Engine::Tweens::To<float>([&] { return other; }, [&](const float& v) { other = v; }, 1, 1)
               .OnStart(Log("start"))
               .OnUpdate(Log("update"));
  Advance(0.5f, 3);
  // The first tween's update comes earlier in the same advance, so the second is dead before it
  // could start.
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(other, 0);
}

TEST_F(TweenTest, KillsItselfFromItsOwnUpdateWithoutGoingOn) {
  // Declared before it is assigned, so that the callback can reach its own tween.
  Tween t;
  t = ValueTo(1, 1)
          .OnUpdate([&] {
            log.push_back("update");
            t.Kill();
          })
          .OnComplete(Log("complete"));
  Advance(2);  // the one advance that reaches the end still stops at the update
  EXPECT_EQ(log, (std::vector<std::string>{"update"}));
}

TEST_F(TweenTest, PausesRestartsAndReportsWhetherItPlays) {
  Tween t = ValueTo(1, 1).OnStart(Log("start"));
  Advance(0.5f);
  t.Pause();
  EXPECT_FALSE(t.IsPlaying());
  EXPECT_TRUE(t.IsActive());
  Advance(0.25f);
  EXPECT_FLOAT_EQ(value, 0.5f);
  t.Play();
  Advance(0.25f);
  // The time spent paused is not caught up: 0.5 + 0.25.
  EXPECT_FLOAT_EQ(value, 0.75f);
  t.Restart();
  EXPECT_FLOAT_EQ(value, 0);  // back to the start at once, keeping the start it read
  Advance(0.25f);
  EXPECT_FLOAT_EQ(value, 0.25f);
  // A restart does not call OnStart a second time.
  EXPECT_EQ(log, (std::vector<std::string>{"start"}));
}

TEST_F(TweenTest, RelativeEndsAtAnOffsetFromTheStart) {
  value = 5;
  ValueTo(-2, 1).SetRelative();
  Advance(1);
  // 5 - 2: the end is counted from the value at the start.
  EXPECT_FLOAT_EQ(value, 3);
}

TEST_F(TweenTest, CallbackExceptionsAreReportedAndTheFrameGoesOn) {
  Halvorn::Testing::CapturedDiagnostics diagnostics;
  ValueTo(1, 1).OnStart([] { throw std::runtime_error("bad start"); });
  float other = 0;
  Engine::Tweens::To<float>([&] { return other; }, [&](const float& v) { other = v; }, 1, 0);
  Advance(0.5f);
  EXPECT_TRUE(diagnostics.Contains("bad start"));
  // The tween whose callback threw still moves in that frame, and the one after it still
  // completes.
  EXPECT_FLOAT_EQ(value, 0.5f);
  EXPECT_EQ(other, 1);
}

class TweenLinks : public TweenTest {
 protected:
  struct Holder : Engine::Component {
    float amount = 0;
  };

  Tween AmountTo(Holder& holder, float end) {
    // The last argument names the holder as the tween's target. Both closures refer to it
    // directly, so none may be called once it is destroyed.
    return Engine::Tweens::To<float>([&holder] { return holder.amount; },
                                     [&holder, this](const float& v) {
                                       holder.amount = v;
                                       ++sets;
                                     },
                                     end, 1, &holder)
        .OnComplete(Log("complete"));
  }
};

TEST_F(TweenLinks, DieWithTheirTargetWithoutCalls) {
  Holder& holder = Engine::GameObject::Create("dial").AddComponent<Holder>();
  Tween t = AmountTo(holder, 1);
  Advance(0.25f);
  Engine::Object::Destroy(holder);
  Advance(0.25f);
  // The one write came before the destruction.
  EXPECT_EQ(sets, 1);
  EXPECT_FALSE(t.IsActive());
  EXPECT_TRUE(log.empty());
}

TEST_F(TweenLinks, DieWithTheirOwnerAndAreKilledByTargetOrOwner) {
  Holder& a = Engine::GameObject::Create("a").AddComponent<Holder>();
  Holder& b = Engine::GameObject::Create("b").AddComponent<Holder>();
  Engine::GameObject& panel = Engine::GameObject::Create("panel");
  // This tween has two lifelines: its target `a` and its owner `panel`. Only the panel is
  // destroyed here.
  Tween byOwner = AmountTo(a, 1).SetLink(panel);
  Tween byTarget = AmountTo(b, 1);
  Tween other = ValueTo(1, 1);
  // Kills by target, completing first, and returns how many tweens it killed.
  EXPECT_EQ(Motion::Kill(b, true), 1);
  EXPECT_EQ(b.amount, 1);
  EXPECT_FALSE(byTarget.IsActive());
  Engine::Object::Destroy(panel);
  Advance(0.5f);
  // No time passed before the owner was destroyed, so the value was never written.
  EXPECT_EQ(a.amount, 0);
  EXPECT_FALSE(byOwner.IsActive());
  EXPECT_TRUE(other.IsActive());
  EXPECT_EQ(log, (std::vector<std::string>{"complete"}));
}

TEST_F(TweenLinks, RefuseValuesAndDurationsThatAreNotNumbersNamingTheirObject) {
  Halvorn::Testing::CapturedDiagnostics diagnostics;
  Holder& holder = Engine::GameObject::Create("gauge").AddComponent<Holder>();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_FALSE(AmountTo(holder, nan).IsActive());
  EXPECT_FALSE(Engine::Tweens::To<float>([] { return 0.0f; }, [](const float&) {}, 1,
                                         std::numeric_limits<float>::infinity(), &holder)
                   .IsActive());
  // A bad start can only be found when the tween starts and reads it, so this tween is created
  // normally and dies at its first advance without a write.
  holder.amount = nan;
  Tween t = AmountTo(holder, 1);
  Advance(0.5f);
  EXPECT_FALSE(t.IsActive());
  EXPECT_EQ(sets, 0);
  // One error each for the end, the duration and the start.
  EXPECT_EQ(diagnostics.Errors(), 3);
  for (const std::string& m : diagnostics.Messages(Engine::Severity::Error)) {
    EXPECT_NE(m.find("'gauge'"), std::string::npos) << m;
  }
}

}  // namespace
