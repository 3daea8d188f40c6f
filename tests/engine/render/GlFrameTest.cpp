// How the GL device draws the frame and its textures: at a render size apart from the window's,
// multisampled by the quality level, and into half-float and sRGB textures that sample back the
// colours drawn into them.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/platform/Screen.h"
#include "engine/render/QualitySettings.h"
#include "tests/engine/render/GlScene.h"
#include "tests/support/CaseNames.h"

namespace {

using Engine::PrimitiveType;
using Engine::QualitySettings;
using Engine::Screen;
using Engine::Vector3;
using Halvorn::Testing::GlSceneTest;
using Halvorn::Testing::Near;
using Halvorn::Testing::Pixel;
using Halvorn::Testing::RenderScene;

class GlFrame : public GlSceneTest {
 protected:
  // Pixels neither the cube's red nor the clear colour's blue: the blended ones along its edges.
  int MixedPixels() const {
    int mixed = 0;
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        const Pixel p = At(x, y);
        if (!Near(p, 255, 0, 0, 2) && !Near(p, 0, 0, 255, 2)) ++mixed;
      }
    return mixed;
  }

  Engine::MeshRenderer& TurnedCube() {
    Engine::MeshRenderer& cube =
        Scene().AddPrimitive("cube", PrimitiveType::Cube, {0, 0, 0}, RenderScene::Unlit("red", {1, 0, 0, 1}));
    cube.GetTransform().SetEulerAngles({0, 0, 30});
    return cube;
  }
};

TEST_F(GlFrame, ARenderSizeApartFromTheWindowIsScaledToIt) {
  ASSERT_TRUE(Screen::SetResolution(16, 16, true));
  Engine::Camera& eye = Scene().AddCamera("Eye", {0, 0, -5}, 0, {0, 0, 1, 1});
  Scene().AddPrimitive("cube", PrimitiveType::Cube, {0, 0, 0}, RenderScene::Unlit("red", {1, 0, 0, 1}));
  Draw();
  EXPECT_EQ(eye.PixelWidth(), 16);
  const Vector3 centre = eye.WorldToScreenPoint({0, 0, 0});
  EXPECT_FLOAT_EQ(centre.x, 8);
  EXPECT_FLOAT_EQ(centre.y, 8);
  EXPECT_TRUE(Near(At(kSize / 2, kSize / 2), 255, 0, 0)) << At(kSize / 2, kSize / 2);
  EXPECT_TRUE(Near(At(1, 1), 0, 0, 255)) << At(1, 1);
  EXPECT_TRUE(Near(At(kSize - 2, kSize - 2), 0, 0, 255)) << At(kSize - 2, kSize - 2);
  // Four window pixels a render pixel: the pointer at the window's centre is the render centre.
  const Engine::Vector2 pointer = Screen::WindowToRenderPoint({32, 32});
  EXPECT_EQ(pointer, Engine::Vector2(8, 8));
}

TEST_F(GlFrame, TheQualityLevelsSamplesSmoothEdgesOnlyOnceApplied) {
  Scene().AddCamera("Eye", {0, 0, -5}, 0, {0, 0, 1, 1});
  TurnedCube();
  Draw();
  EXPECT_EQ(MixedPixels(), 0) << "drawn without anti-aliasing";
  QualitySettings::Set(2, false);
  Draw();
  EXPECT_EQ(MixedPixels(), 0) << "the expensive change waits";
  QualitySettings::Set(2, true);
  Draw();
  EXPECT_GT(MixedPixels(), 8) << "ULTRA's four samples blend the edges";
  EXPECT_TRUE(Near(At(kSize / 2, kSize / 2), 255, 0, 0)) << At(kSize / 2, kSize / 2);
}

// A camera draws a quad of `drawn` into a texture of `format`; a quad on screen shows that texture
// times `shown`. What the screen shows says what the texture kept.
struct TextureCase {
  std::string name;
  Engine::RenderTextureFormat format;
  Engine::RenderTextureReadWrite readWrite;
  float drawn;
  float shown;
  int expected;  // the screen's grey, 0..255
};
std::string CaseName(const TextureCase& c) { return c.name; }
void PrintTo(const TextureCase& c, std::ostream* os) { *os << c.name; }

class GlTextureFormat : public GlFrame, public testing::WithParamInterface<TextureCase> {};

TEST_P(GlTextureFormat, SamplesBackWhatWasDrawnIntoIt) {
  const TextureCase& c = GetParam();
  Engine::RenderTextureDescriptor descriptor;
  descriptor.width = descriptor.height = 32;
  descriptor.format = c.format;
  descriptor.readWrite = c.readWrite;
  auto texture = std::make_shared<Engine::RenderTexture>(descriptor);
  Engine::Camera& inner = Scene().AddCamera("Inner", {0, 0, -100}, -1, {0, 0, 0, 1});
  inner.SetTargetTexture(texture);
  inner.SetCullingMask(Engine::LayerMask::Of(5));
  Engine::MeshRenderer& source = Scene().AddPrimitive("source", PrimitiveType::Quad, {0, 0, -99},
                                                      RenderScene::Unlit("grey", {c.drawn, c.drawn, c.drawn, 1}));
  source.GetTransform().SetLocalScale({4, 4, 1});
  source.GetGameObject().SetLayer(5);
  Engine::Camera& eye = Scene().AddCamera("Eye", {0, 0, -1}, 0, {0, 0, 1, 1});
  eye.SetCullingMask(Engine::LayerMask::Of(0));
  auto shows = RenderScene::Unlit("picture", {c.shown, c.shown, c.shown, 1});
  shows->SetMainTexture(texture);
  Scene().AddPrimitive("screen", PrimitiveType::Quad, {0, 0, 0}, shows).GetTransform().SetLocalScale({1.1f, 1.1f, 1});
  Draw();
  const Pixel p = At(kSize / 2, kSize / 2);
  EXPECT_TRUE(Near(p, c.expected, c.expected, c.expected, 3)) << p;
}

INSTANTIATE_TEST_SUITE_P(
    GlFrame, GlTextureFormat,
    testing::Values(TextureCase{"ByteColourClampsAtOne", Engine::RenderTextureFormat::ARGB32,
                                Engine::RenderTextureReadWrite::Linear, 2, 0.25f, 64},
                    TextureCase{"HalfFloatKeepsColourPastOne", Engine::RenderTextureFormat::ARGBHalf,
                                Engine::RenderTextureReadWrite::Linear, 2, 0.25f, 128},
                    TextureCase{"SrgbGivesBackTheLinearColour", Engine::RenderTextureFormat::ARGB32,
                                Engine::RenderTextureReadWrite::sRGB, 0.5f, 1, 128}),
    Halvorn::Testing::NameOfCase{});

}  // namespace
