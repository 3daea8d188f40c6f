// Sequences: where appended, joined and inserted tweens, intervals and callbacks fall on the
// timeline, how they loop, and what a callback that kills the sequence stops.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/motion/Motion.h"
#include "engine/motion/Tweens.h"
#include "tests/engine/motion/MotionFixture.h"
#include "tests/support/CapturedDiagnostics.h"

namespace {

using Engine::Ease;
using Engine::LoopType;
using Engine::Motion;
using Engine::Sequence;
using Engine::Tween;

// Builds sequences out of linear tweens on plain floats and steps them through time, checking
// values and the order of logged callbacks at chosen moments. Linear makes the parts, which write
// straight into the fixture's x, y and z. AdvanceTo takes a time since the start, not a step, and
// `now_` remembers how far it has gone. Tests that call Motion::Advance themselves do not move
// `now_`, so they do not mix the two.
class SequenceTest : public Halvorn::Testing::MotionTest {
 protected:
  // The closures keep a reference to `target`, so it has to outlive the tween.
  Tween Linear(float& target, float end, float duration) {
    Tween t = Engine::Tweens::To<float>([&target] { return target; }, [&target](const float& v) { target = v; }, end,
                                        duration);
    t.SetEase(Ease::Linear);
    return t;
  }
  // Advances to `seconds` from the start, in quarter-second frames.
  void AdvanceTo(float seconds) {
    // Half a frame of slack decides whether another step is due: from 0.5 to 0.75 the test is
    // 0.625 < 0.75, then 0.875 < 0.75, so one step is taken. Quarters are exact in binary, so no
    // error builds up. A time already reached takes no step.
    while (now_ + 0.125f < seconds) {
      Motion::Advance(0.25f, 0.25f);
      now_ += 0.25f;
    }
  }
  float x = 0, y = 0, z = 0;

 private:
  float now_ = 0;
};

TEST_F(SequenceTest, PlacesAppendedJoinedAndInsertedPartsOnOneTimeline) {
  Sequence s = Engine::Tweens::CreateSequence();
  s.Append(Linear(x, 1, 1))               // 0 .. 1
      .Join(Linear(y, 2, 0.5f))           // 0 .. 0.5
      .Append(Linear(x, 3, 1))            // 1 .. 2, starting from x = 1
      .Insert(0.25f, Linear(z, 1, 0.5f))  // 0.25 .. 0.75
      .AppendInterval(0.5f)               // the sequence lasts 2.5 s
      .InsertCallback(1.5f, Log("middle"))
      .AppendCallback(Log("end"));
  s.OnComplete(Log("complete"));
  // 1 + 1 + 0.5; the joined and inserted parts end earlier and add nothing.
  EXPECT_FLOAT_EQ(s.Duration(), 2.5f);

  AdvanceTo(0.25f);
  EXPECT_FLOAT_EQ(x, 0.25f);
  // y is half way through its 0.5 s, while z only starts at this moment.
  EXPECT_FLOAT_EQ(y, 1);
  EXPECT_FLOAT_EQ(z, 0);
  AdvanceTo(0.5f);
  EXPECT_FLOAT_EQ(y, 2);
  EXPECT_FLOAT_EQ(z, 0.5f);
  AdvanceTo(1.5f);
  // Half way from 1 to 3: the second tween took its start from where the first ended.
  EXPECT_FLOAT_EQ(x, 2);
  EXPECT_FLOAT_EQ(z, 1);
  EXPECT_EQ(log, (std::vector<std::string>{"middle"}));
  AdvanceTo(2.25f);
  EXPECT_FLOAT_EQ(x, 3);
  EXPECT_TRUE(s.IsActive());
  AdvanceTo(2.5f);
  EXPECT_EQ(log, (std::vector<std::string>{"middle", "end", "complete"}));
  EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, PrependIntervalMovesEverythingLater) {
  Sequence s = Engine::Tweens::CreateSequence();
  s.Append(Linear(x, 1, 1)).PrependInterval(0.5f);
  AdvanceTo(0.5f);
  // The interval has just ended, so the tween is at its very start.
  EXPECT_EQ(x, 0);
  AdvanceTo(1);
  EXPECT_FLOAT_EQ(x, 0.5f);
}

// The later callback falls at the same moment as the kill, and it still must not run.
TEST_F(SequenceTest, ACallbackThatKillsTheSequenceStopsItThere) {
  Sequence s = Engine::Tweens::CreateSequence();
  s.Append(Linear(x, 1, 0.5f))
      .AppendCallback([&] {
        log.push_back("kill");
        s.Kill();
      })
      .AppendCallback(Log("after"))
      .Append(Linear(y, 1, 0.5f).OnStart(Log("second start")));
  s.OnComplete(Log("complete"));
  AdvanceTo(2);
  EXPECT_EQ(log, (std::vector<std::string>{"kill"}));
  EXPECT_EQ(y, 0);
  EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, ChildrenCallBackWhenTheSequenceReachesThem) {
  Sequence s = Engine::Tweens::CreateSequence();
  s.Append(Linear(x, 1, 0.5f).OnStart(Log("a start")).OnComplete(Log("a complete")))
      .Append(Linear(y, 1, 0.5f).SetDelay(0.25f).OnStart(Log("b start")).OnComplete(Log("b complete")));
  AdvanceTo(0.5f);
  EXPECT_EQ(log, (std::vector<std::string>{"a start", "a complete"}));
  AdvanceTo(0.75f);  // b's delay ends here
  EXPECT_EQ(log.size(), 3u);
  // 0.5 + 0.25 + 0.5: a child's delay counts towards the sequence's length.
  EXPECT_FLOAT_EQ(s.Duration(), 1.25f);
  AdvanceTo(1.25f);
  EXPECT_EQ(log.back(), "b complete");
}

TEST_F(SequenceTest, TheTwoColourCycleRestartsFromItsStart) {
  // The blend goes 0 -> 1 -> -1 over 5 s each, then again from 0; the colour is the second one at
  // blend 1 and the first at 0 or below.
  float blend = 0;
  Sequence s = Engine::Tweens::CreateSequence();
  s.Append(Linear(blend, 1, 5)).Append(Linear(blend, -1, 5));
  s.SetLoops(-1, LoopType::Restart);
  auto share = [&] { return std::clamp(blend, 0.0f, 1.0f); };
  AdvanceTo(2.5f);
  EXPECT_FLOAT_EQ(share(), 0.5f);
  AdvanceTo(5);
  EXPECT_FLOAT_EQ(share(), 1);
  AdvanceTo(7.5f);
  EXPECT_FLOAT_EQ(share(), 0);
  AdvanceTo(9.75f);
  // 4.75 s into the second tween: 1 - 2 x 0.95.
  EXPECT_FLOAT_EQ(blend, -0.9f);
  AdvanceTo(10);  // the next loop begins
  // The exact end of a loop shows the start of the next, 0, not the -1 just reached.
  EXPECT_FLOAT_EQ(blend, 0);
  AdvanceTo(12.5f);
  EXPECT_FLOAT_EQ(share(), 0.5f);
  // 100 whole loops of 10 s, then 2.5 s; the tolerance is wider for the long run.
  AdvanceTo(1000 + 2.5f);
  EXPECT_NEAR(share(), 0.5f, 1e-4f);
}

TEST_F(SequenceTest, RestartingLoopsRunTheirCallbacksEachLoop) {
  Sequence s = Engine::Tweens::CreateSequence();
  s.AppendCallback(Log("begin")).Append(Linear(x, 1, 0.5f)).AppendCallback(Log("end"));
  s.SetLoops(2);
  AdvanceTo(1);
  // The first loop's end and the second's begin share the moment 0.5 s, and run in that order.
  EXPECT_EQ(log, (std::vector<std::string>{"begin", "end", "begin", "end"}));
  EXPECT_FLOAT_EQ(x, 1);
}

TEST_F(SequenceTest, YoyoTwiceEndsAtTheStart) {
  Sequence s = Engine::Tweens::CreateSequence();
  s.Append(Linear(x, 1, 0.5f)).Append(Linear(y, 1, 0.5f));
  s.SetLoops(2, LoopType::Yoyo);
  AdvanceTo(1.25f);
  // The way back began at 1 s with the last tween, so y is half way down and x has not yet been
  // touched.
  EXPECT_FLOAT_EQ(y, 0.5f);
  EXPECT_FLOAT_EQ(x, 1);
  AdvanceTo(2);
  EXPECT_FLOAT_EQ(x, 0);
  EXPECT_FLOAT_EQ(y, 0);
  EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, RefusesTweensThatAlreadyRunAndChangesAfterItStarted) {
  Halvorn::Testing::CapturedDiagnostics diagnostics;
  Tween running = Linear(x, 1, 1);
  // This advance starts the tween, and from then on a sequence may not take it.
  Motion::Advance(0.25f, 0.25f);
  Sequence s = Engine::Tweens::CreateSequence();
  s.Append(running);
  EXPECT_EQ(s.Duration(), 0);
  s.Append(Linear(y, 1, 1));
  Motion::Advance(0.25f, 0.25f);
  // The sequence itself has started by now, so its length stays at 1. With the refusal above that
  // makes two errors.
  s.Append(Linear(z, 1, 1));
  EXPECT_EQ(s.Duration(), 1);
  EXPECT_EQ(diagnostics.Errors(), 2);
  EXPECT_TRUE(running.IsActive());
}

TEST_F(SequenceTest, AChildDiesWithTheSequence) {
  Tween child = Linear(x, 1, 1);
  Sequence s = Engine::Tweens::CreateSequence();
  s.Append(child);
  Motion::Advance(0.25f, 0.25f);
  EXPECT_TRUE(child.IsActive());
  s.Kill();
  // The handle kept from before the append still refers to the child, and shows it dead.
  EXPECT_FALSE(child.IsActive());
}

}  // namespace
