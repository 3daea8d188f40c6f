// Typed tweens of screen elements, materials, fog and sound: each moves its target from the value
// it has when the tween starts to the end value, and dies with its target without callbacks.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/motion/AudioTweens.h"
#include "engine/motion/RenderTweens.h"
#include "engine/motion/UiTweens.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "tests/engine/motion/MotionFixture.h"
#include "tests/support/CapturedDiagnostics.h"

namespace {

using Engine::Color;
using Engine::GameObject;
using Engine::Tween;
using Engine::Vector2;

// One target of one form: how to start its tween, read it, and make it go away.
struct Probe {
  // Starts a new tween of the target towards `end`, lasting `duration` seconds.
  std::function<Tween(float duration)> tween;
  // Flattens the target's current value to floats, in the same order as `start` and `end`, so one
  // comparison serves positions, colours and single numbers.
  std::function<std::vector<float>()> read;
  // The value `make` gives the target, which has to hold until a delay is over.
  std::vector<float> start;
  std::vector<float> end;
  // Ends the target's life while the probe itself stays usable.
  std::function<void()> destroy;
};

struct FormCase {
  std::string name;
  // A function and not a ready probe, because the table of cases is built before the tests run,
  // while the objects have to be created inside the running test.
  std::function<Probe()> make;
};

void DestroyObject(GameObject& object) { Engine::Object::Destroy(object); }

// Always in the order r, g, b, a, which the expected lists follow.
std::vector<float> Channels(const Color& c) { return {c.r, c.g, c.b, c.a}; }

FormCase AnchoredPosition() {
  return {"AnchoredPosition", [] {
            GameObject& o = GameObject::Create("panel", std::make_unique<Engine::RectTransform>());
            // The cast holds because the object was created with a RectTransform just above.
            auto& rect = static_cast<Engine::RectTransform&>(o.GetTransform());
            rect.SetAnchoredPosition({10, 20});
            // `rect` and `o` are references, so the closures refer to the object itself and stay
            // usable after this function returns.
            return Probe{[&rect](float d) {
                           return Engine::Tweens::AnchoredPosition(rect, {110, -80}, d);
                         },
                         [&rect] {
                           return std::vector<float>{rect.AnchoredPosition().x, rect.AnchoredPosition().y};
                         },
                         {10, 20},
                         {110, -80},
                         [&o] { DestroyObject(o); }};
          }};
}

FormCase CanvasGroupAlpha() {
  return {"CanvasGroupAlpha", [] {
            GameObject& o = GameObject::Create("group", std::make_unique<Engine::RectTransform>());
            auto& group = o.AddComponent<Engine::CanvasGroup>();
            // Set explicitly, so the case does not depend on the component's default; the other
            // forms do the same.
            group.SetAlpha(1);
            return Probe{[&group](float d) { return Engine::Tweens::Alpha(group, 0.2f, d); },
                         [&group] { return std::vector<float>{group.Alpha()}; },
                         {1},
                         {0.2f},
                         [&o] { DestroyObject(o); }};
          }};
}

FormCase ImageColor() {
  return {"ImageColor", [] {
            GameObject& o = GameObject::Create("image", std::make_unique<Engine::RectTransform>());
            auto& image = o.AddComponent<Engine::Image>();
            image.SetColor({1, 1, 1, 1});
            return Probe{[&image](float d) {
                           // The channels move by different amounts and blue not at all: half way
                           // they are 0.5, 0.75, 1 and 0.5. A mix-up between channels would show.
                           return Engine::Tweens::GraphicColor(image, {0, 0.5f, 1, 0}, d);
                         },
                         [&image] { return Channels(image.GetColor()); },
                         {1, 1, 1, 1},
                         {0, 0.5f, 1, 0},
                         [&o] { DestroyObject(o); }};
          }};
}

FormCase ImageFillAmount() {
  return {"ImageFillAmount", [] {
            GameObject& o = GameObject::Create("bar", std::make_unique<Engine::RectTransform>());
            auto& image = o.AddComponent<Engine::Image>();
            image.SetFillAmount(0);
            // Ends short of a full bar, so that half way is 0.375.
            return Probe{[&image](float d) { return Engine::Tweens::FillAmount(image, 0.75f, d); },
                         [&image] { return std::vector<float>{image.FillAmount()}; },
                         {0},
                         {0.75f},
                         [&o] { DestroyObject(o); }};
          }};
}

FormCase MaterialColor() {
  return {"MaterialColor", [] {
            auto material = std::make_shared<Engine::Material>(Engine::Shader::Of(Engine::ShaderKind::Unlit), "paint");
            material->SetColor({0, 0, 0, 1});
            // The probe holds the material only weakly once destroyed, as a renderer letting go would.
            auto holder = std::make_shared<std::shared_ptr<Engine::Material>>(material);
            // Weak, so that reading the colour does not keep the material alive.
            std::weak_ptr<Engine::Material> weak = material;
            // The tween and destroy closures share one slot holding the material. Emptying it
            // through one empties it for the other, so the probe keeps no strong reference behind.
            return Probe{[holder](float d) {
                           return Engine::Tweens::MaterialColor(*holder, {1, 0.5f, 0.25f, 1}, d);
                         },
                         [weak] {
                           const auto m = weak.lock();
                           // Once the material is gone this gives an empty list, which matches no
                           // expected value.
                           return m ? Channels(m->GetColor()) : std::vector<float>{};
                         },
                         {0, 0, 0, 1},
                         {1, 0.5f, 0.25f, 1},
                         [holder] { holder->reset(); }};
          }};
}

FormCase AudioVolume() {
  return {"AudioVolume", [] {
            GameObject& o = GameObject::Create("speaker");
            auto& source = o.AddComponent<Engine::AudioSource>();
            source.SetVolume(0.1f);
            // From 0.1 to 0.9, so half way is 0.5.
            return Probe{[&source](float d) { return Engine::Tweens::Volume(source, 0.9f, d); },
                         [&source] { return std::vector<float>{source.Volume()}; },
                         {0.1f},
                         {0.9f},
                         [&o] { DestroyObject(o); }};
          }};
}

class TypedTweens : public Halvorn::Testing::MotionTest, public testing::WithParamInterface<FormCase> {};

void ExpectValues(const std::vector<float>& actual, const std::vector<float>& expected, const std::string& when) {
  // Different sizes end this helper before the loop could index past the shorter list. The
  // assertion returns from the helper only, so the calling test goes on.
  ASSERT_EQ(actual.size(), expected.size()) << when;
  for (std::size_t i = 0; i < actual.size(); ++i)
    EXPECT_NEAR(actual[i], expected[i], 1e-4f) << when << " [" << i << "]";
}

// Runs 1.5 s in all: 0.5 s of delay, then 1 s of movement.
TEST_P(TypedTweens, MoveTheTargetFromItsValueAtTheStartToTheEnd) {
  Probe probe = GetParam().make();
  Tween tween = probe.tween(1).SetEase(Engine::Ease::Linear).SetDelay(0.5f);
  Advance(0.25f);
  ExpectValues(probe.read(), probe.start, "during the delay");
  // Brings the time exactly to the end of the delay, so that the next 0.5 s is half of the
  // movement.
  Advance(0.25f);
  Advance(0.5f);
  std::vector<float> half;
  // With a linear ease, half the time gives the mean of start and end.
  for (std::size_t i = 0; i < probe.start.size(); ++i) half.push_back((probe.start[i] + probe.end[i]) / 2);
  ExpectValues(probe.read(), half, "half way");
  // More than the 0.5 s that is left, so rounding cannot keep the tween short of its end.
  Advance(0.6f);
  ExpectValues(probe.read(), probe.end, "at the end");
  EXPECT_FALSE(tween.IsActive());
}

TEST_P(TypedTweens, DieWithTheirTargetWithoutCallbacks) {
  Probe probe = GetParam().make();
  int calls = 0;
  Tween tween = probe.tween(1).OnUpdate([&] { ++calls; }).OnComplete([&] { ++calls; });
  Advance(0.25f);
  // Updates before the destruction are allowed, so only later calls count against the tween.
  const int before = calls;
  probe.destroy();
  // Enough to finish a living tween, which would then have called both callbacks.
  Advance(1.0f);
  EXPECT_FALSE(tween.IsActive());
  EXPECT_EQ(calls, before);
}

INSTANTIATE_TEST_SUITE_P(Forms, TypedTweens,
                         testing::Values(AnchoredPosition(), CanvasGroupAlpha(), ImageColor(), ImageFillAmount(),
                                         MaterialColor(), AudioVolume()),
                         [](const auto& info) { return info.param.name; });

using SceneTweens = Halvorn::Testing::MotionTest;

TEST_F(SceneTweens, FogDistancesTweenFromTheirCurrentValues) {
  Engine::RenderSettings::SetFogStartDistance(10);
  Engine::RenderSettings::SetFogEndDistance(100);
  Engine::Tweens::FogStartDistance(30, 1).SetEase(Engine::Ease::Linear);
  Engine::Tweens::FogEndDistance(300, 2).SetEase(Engine::Ease::Linear);
  Advance(0.5f);
  // Half of 10 to 30, while the slower tween below has gone a quarter of 100 to 300.
  EXPECT_NEAR(Engine::RenderSettings::FogStartDistance(), 20, 1e-3f);
  EXPECT_NEAR(Engine::RenderSettings::FogEndDistance(), 150, 1e-3f);
  // 2.5 s in all, past the end of both tweens.
  Advance(2);
  EXPECT_NEAR(Engine::RenderSettings::FogStartDistance(), 30, 1e-3f);
  EXPECT_NEAR(Engine::RenderSettings::FogEndDistance(), 300, 1e-3f);
  // The fog settings are global, so they are put back to keep these values out of other tests.
  // Failed expectations above do not return early, so this still runs.
  Engine::RenderSettings::Reset();
}

TEST_F(SceneTweens, AMaterialTweenWithoutAMaterialSaysSo) {
  Halvorn::Testing::CapturedDiagnostics log;
  // A null material gives back a tween that is already inactive, along with a logged reason, so
  // the caller can still use the handle.
  EXPECT_FALSE(Engine::Tweens::MaterialColor(nullptr, {1, 1, 1, 1}, 1).IsActive());
  EXPECT_TRUE(log.Contains("there is no material"));
}

}  // namespace
