// The motion slot in real frames: tweens and delayed calls move after Update and before
// LateUpdate, unscaled ones at time scale 0, and nothing calls a destroyed object.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/motion/DelayedCalls.h"
#include "engine/motion/Motion.h"
#include "engine/motion/MotionSystem.h"
#include "engine/motion/Tweens.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "tests/support/HeadlessFrames.h"

namespace {

// Runs whole headless frames and reads the order of events from a log. This component writes its
// level in Update and again in LateUpdate, so a level that differs between the two entries was
// moved in between. The fixture's tweens drive that level, and every frame lasts 0.25 s.
struct Gauge : Engine::Component {
  float level = 0;
  // Must be set before the first frame, since both callbacks use it without a check; the fixture's
  // constructor does so.
  std::vector<std::string>* log = nullptr;
  void Update() override { log->push_back("update " + std::to_string(level)); }
  void LateUpdate() override { log->push_back("late " + std::to_string(level)); }
};

class MotionSlotTest : public testing::Test {
 protected:
  MotionSlotTest() {
    Engine::Motion::Reset();
    Engine::DelayedCalls::Reset();
    gauge.log = &log;
  }
  ~MotionSlotTest() override {
    Engine::Motion::Reset();
    Engine::DelayedCalls::Reset();
  }

  // The gauge is also passed as the tween's target, which ties the tween to its life: the two
  // functions hold a bare pointer and must not run once it is gone.
  Engine::Tween LevelTo(float end, float duration) {
    Gauge* g = &gauge;
    Engine::Tween t =
        Engine::Tweens::To<float>([g] { return g->level; }, [g](const float& v) { g->level = v; }, end, duration, g);
    t.SetEase(Engine::Ease::Linear);
    return t;
  }

  // The order of these members matters: the motion system needs the scenes of the frames, and the
  // gauge is created once both exist.
  Halvorn::Testing::HeadlessFrames frames{0.25};
  Engine::MotionSystem motion{frames.Scenes()};
  Gauge& gauge = Engine::GameObject::Create("gauge").AddComponent<Gauge>();
  std::vector<std::string> log;
};

TEST_F(MotionSlotTest, MovesTweensAndDelayedCallsBetweenUpdateAndLateUpdate) {
  LevelTo(1, 1);
  Engine::DelayedCalls::After(gauge, 0, [this] { log.push_back("delayed"); });
  frames.Run();
  // The tween covers 1 in 1 s, so one frame brings it to 0.25, seen by LateUpdate but not yet by
  // Update.
  EXPECT_EQ(log, (std::vector<std::string>{"update 0.000000", "delayed", "late 0.250000"}));
}

TEST_F(MotionSlotTest, RunsUnscaledTweensAtTimeScaleZero) {
  Engine::Tween scaled = LevelTo(1, 1);
  float panel = 0;
  Engine::Tweens::To<float>([&] { return panel; }, [&](const float& v) { panel = v; }, 1, 1)
      .SetEase(Engine::Ease::Linear)
      .SetUnscaledTime();
  Engine::Time::SetTimeScale(0);
  frames.Run(2);
  EXPECT_EQ(gauge.level, 0);
  // Two frames of 0.25 s in unscaled time give 0.5, while the scaled tween stands still yet still
  // counts as playing.
  EXPECT_FLOAT_EQ(panel, 0.5f);
  EXPECT_TRUE(scaled.IsPlaying());
}

TEST_F(MotionSlotTest, ATargetDestroyedMidTweenGetsNoFurtherCall) {
  int calls = 0;
  Gauge* g = &gauge;
  Engine::Tween t = Engine::Tweens::To<float>([g] { return g->level; },
                                              [g, &calls](const float& v) {
                                                g->level = v;
                                                ++calls;
                                              },
                                              1, 2, g)
                        .OnUpdate([&calls] { ++calls; })
                        .OnComplete([&calls] { ++calls; });
  // Due after 1 s but dropped at 0.5 s, so it is still pending when the gauge is destroyed.
  Engine::DelayedCalls::After(gauge, 1, [&calls] { ++calls; });
  frames.Run(2);
  const int before = calls;
  Engine::Object::Destroy(gauge.GetGameObject());
  // Ten frames are 2.5 s, enough for both the delayed call and the tween's completion to have come
  // due had they survived.
  frames.Run(10);  // the object is freed at the end of the first of these frames
  EXPECT_EQ(calls, before);
  EXPECT_FALSE(t.IsActive());
}

}  // namespace
