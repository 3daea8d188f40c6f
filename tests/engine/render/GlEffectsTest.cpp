// Lines, trails and particles on the GL device, as a person would see them.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/Random.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/NullRenderDevice.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TrailRenderer.h"
#include "tests/engine/render/GlScene.h"

namespace {

using Engine::Vector3;
using Halvorn::Testing::GlSceneTest;
using Halvorn::Testing::Near;
using Halvorn::Testing::Pixel;
using Halvorn::Testing::RenderScene;

// Draws lines, trails and particles with the GL device and judges them by the pixels read back,
// using coarse facts such as the colour of a stripe, the number of lit rows or which part is
// fainter. A test sets up a camera and an effect, calls Draw() to run frames and then samples with
// At(). Later steps change the same scene and draw again, so results are compared before and
// after. The particle test goes further and rebuilds its scene on a null device to compare the two
// draw lists.
class GlEffects : public GlSceneTest {
 protected:
  // Rows (from the bottom) in column `x` brighter than the background.
  int LitRows(int x) const {
    int rows = 0;
    // Blue is ignored, and a row counts once however many of its channels pass the threshold.
    for (int y = 0; y < kSize; ++y) rows += At(x, y).r > 64 || At(x, y).g > 64 ? 1 : 0;
    return rows;
  }
};

TEST_F(GlEffects, AStripedLineScrolledByItsTextureOffsetShiftsByTheExpectedPixels) {
  // Stretched over a line 1 m long filling the view: sixteen pixels a stripe.
  auto stripes = Halvorn::Testing::Stripes();
  Engine::Camera& eye = Scene().AddCamera("Eye", {0, 0, -1}, 0, {1, 0, 0, 1});
  eye.SetOrthographic(true);
  eye.SetOrthographicSize(0.5f);
  Engine::LineRenderer& line = Engine::GameObject::Create("line").AddComponent<Engine::LineRenderer>();
  line.SetPositions({{-0.5f, 0, 0}, {0.5f, 0, 0}});
  line.SetStartWidth(0.5f);
  line.SetEndWidth(0.5f);
  line.Material()->SetMainTexture(stripes);
  auto row = [&] {
    std::string seen;
    for (int stripe = 0; stripe < 4; ++stripe) {
      const Pixel p = At(stripe * 16 + 8, kSize / 2);
      // Green is tested as well as red because the clear colour is pure red, which would otherwise
      // pass for a white stripe.
      seen += p.r > 128 && p.g > 128 ? 'W' : 'B';
    }
    return seen;
  };
  Draw();
  EXPECT_EQ(row(), "BWBW");
  // A quarter of the 64-pixel line is 16 pixels, one stripe, so black and white change places. The
  // default material is checked below because the offset must land on the line's own copy.
  line.Material()->SetMainTextureOffset({0.25f, 0});  // one stripe along
  Draw();
  EXPECT_EQ(row(), "WBWB");
  EXPECT_EQ(Engine::LineRenderer::DefaultMaterial()->MainTextureOffset(), Engine::Vector2(0, 0));
}

TEST_F(GlEffects, ALineFacingTheCameraKeepsItsWidthAsTheCameraOrbits) {
  Engine::Camera& eye = Scene().AddCamera("Eye", {0, 0, -5}, 0, {0, 0, 0, 1});
  Engine::LineRenderer& line = Engine::GameObject::Create("line").AddComponent<Engine::LineRenderer>();
  line.SetPositions({{-3, 0, 0}, {3, 0, 0}});
  line.SetStartWidth(0.4f);
  line.SetEndWidth(0.4f);
  Draw();
  const int facing = LitRows(kSize / 2);
  EXPECT_GT(facing, 2);
  // Round the line's own axis: a flat band would show its edge from above.
  eye.GetTransform().SetPosition({0, 4.33f, -2.5f});
  eye.GetTransform().LookAt({0, 0, 0});
  Draw();
  EXPECT_NEAR(LitRows(kSize / 2), facing, 1);
}

TEST_F(GlEffects, AnEmittingTrailFadesOverItsTimeAndAClearedOneDrawsNothing) {
  Engine::Camera& eye = Scene().AddCamera("Eye", {0, 0, -5}, 0, {0, 0, 0, 1});
  eye.SetOrthographic(true);
  eye.SetOrthographicSize(1);
  Engine::TrailRenderer& trail = Engine::GameObject::Create("trail").AddComponent<Engine::TrailRenderer>();
  trail.SetTime(2);  // eight frames of a quarter second
  trail.SetStartWidth(0.3f);
  trail.SetEndWidth(0.3f);
  trail.SetEndColor({1, 1, 1, 0});
  // Nine draws move the head from x = -1 to x = 1, the full width of the view, 0.25 m or 8 pixels
  // at a time. The left end is then about two seconds old, the trail's whole time.
  for (int i = 0; i <= 8; ++i) {
    trail.GetTransform().SetPosition({-1 + static_cast<float>(i) * 0.25f, 0, 0});
    Draw();
  }
  // The head is at the right edge; older parts to the left are fainter.
  const int head = At(kSize - 4, kSize / 2).r, middle = At(kSize / 2, kSize / 2).r, tail = At(6, kSize / 2).r;
  EXPECT_GT(head, middle);
  EXPECT_GT(middle, tail);
  EXPECT_LT(tail, 64);
  trail.Clear();
  // Emission stops before the next frame, which could otherwise start a new trail.
  trail.SetEmitting(false);
  Draw();
  for (int x = 0; x < kSize; x += 4) EXPECT_TRUE(Near(At(x, kSize / 2), 0, 0, 0)) << x;
}

TEST_F(GlEffects, ADrawnBurstMatchesTheNullDevicesDrawList) {
  auto build = [](RenderScene& scene) {
    // Both scenes draw from the same shared generator, so each build reseeds it. The GL scene
    // finishes its frames before the null scene is built; interleaving them would mix their random
    // sequences.
    Engine::Random::InitState(11);
    scene.AddCamera("Eye", {0, 0, -6});
    Engine::ParticleSystem& burst = Engine::GameObject::Create("burst").AddComponent<Engine::ParticleSystem>();
    burst.Main().startLifetime = 10;
    burst.Main().startSpeed = 0.5f;
    burst.Main().startSize = 0.3f;
    burst.Main().startColor = Engine::Color{1, 0.8f, 0, 1};
    // With no steady rate the burst is the only source, and a lifetime of 10 s outlasts the four
    // frames, so the count stays at exactly 40.
    burst.Emission().rateOverTime = 0;
    burst.Emission().bursts.push_back({0, 40, 1, 0.01f});
    burst.Shape().shapeType = Engine::ParticleSystemShapeType::Sphere;
    burst.Shape().radius = 0.5f;
    scene.AddPrimitive("ground", Engine::PrimitiveType::Cube, {0, -2, 2},
                       RenderScene::Unlit("grey", {0.3f, 0.3f, 0.3f, 1}));
    return &burst;
  };
  Engine::ParticleSystem* burst = build(Scene());
  Device().SetRecording(true);
  Draw(4);
  EXPECT_EQ(burst->ParticleCount(), 40);
  int warm = 0;
  for (int y = 16; y < 48; ++y)
    for (int x = 16; x < 48; ++x) warm += At(x, y).r > 128 && At(x, y).b < 64 ? 1 : 0;
  EXPECT_GT(warm, 20) << "the particles show";
  const auto glList = Device().Recorded();

  // The same size as the GL device gives the cameras the same aspect ratio, and so the same
  // culling.
  Engine::NullRenderDevice null{Device().Width(), Device().Height()};
  null.SetRecording(true);
  {
    RenderScene nullScene(null);
    build(nullScene);
    nullScene.Run(4);
  }
  EXPECT_EQ(null.Recorded(), glList);
  ASSERT_FALSE(glList.empty());
  EXPECT_EQ(glList.back().renderer, "burst");
}

}  // namespace
