// Sprites: sheets as resources, what each broken sheet says, and sprite renderers as the device
// sees and draws them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/NullRenderDevice.h"
#include "engine/render/PngFile.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/SpriteSheet.h"
#include "engine/resources/ImageData.h"
#include "engine/resources/Resources.h"
#include "tests/engine/render/GlScene.h"
#include "tests/support/CaseNames.h"
#include "tests/support/TempFolder.h"

namespace {

using Engine::Resources;
using Engine::Sprite;
using Engine::SpriteSheet;
using Engine::Texture2D;
using Engine::Vector2;
using Engine::Vector3;
using Halvorn::Testing::GlSceneTest;
using Halvorn::Testing::Near;
using Halvorn::Testing::RenderScene;

// Follows sprites from file to picture. The first fixture writes one 64 x 32 texture that the
// sheets cut into sprites, and loads sheets and single images through the static Resources
// registry. The renderer tests need no files: they build a two-pixel sprite in memory and place it
// in a RenderScene. One of them reads bounds and recorded draws from a device that only records,
// and the other, on GlSceneTest, reads back the colours that were drawn.
class SpriteKinds : public testing::Test {
 protected:
  void SetUp() override {
    Resources::Reset();
    Engine::RegisterImageDataKind();
    Engine::RegisterTexture2DKind();
    Engine::RegisterSpriteKinds();
    Resources::SetContentFolder(Engine::ContentFolder(folder.Path()));
    // Four bytes for each of 64 x 32 pixels, 8192 in all, every one 255: opaque white. The
    // rectangles in the sheets below are chosen against this size.
    const std::vector<std::uint8_t> rgba(64 * 32 * 4, 255);
    std::string error;
    // A fatal failure in SetUp keeps the test body from running, so no test goes on without its
    // texture.
    ASSERT_TRUE(Engine::WritePng(folder.Write("Textures/Buttons.png", "").string(), 64, 32, rgba, error)) << error;
  }
  void TearDown() override { Resources::Reset(); }

  Halvorn::Testing::TempFolder folder;
};

TEST_F(SpriteKinds, ASheetGivesItsSpritesCutFromOneSharedTexture) {
  folder.Write("Sheets/Buttons.sheet.json", R"({"texture": "Textures/Buttons", "pixelsPerUnit": 32, "sprites": [
    {"name": "play", "rect": {"x": 0, "y": 0, "width": 32, "height": 16}, "pivot": {"x": 0, "y": 1},
     "border": {"left": 4, "bottom": 2, "right": 4, "top": 2}},
    {"name": "stop", "rect": {"x": 32, "y": 16, "width": 32, "height": 16}, "pixelsPerUnit": 16}]})");
  const auto sheet = Resources::Load<SpriteSheet>("Sheets/Buttons");
  ASSERT_NE(sheet, nullptr);
  ASSERT_EQ(sheet->Sprites().size(), 2u);
  const auto play = sheet->Find("play");
  const auto stop = sheet->Find("stop");
  ASSERT_NE(play, nullptr);
  ASSERT_NE(stop, nullptr);
  // Asking for a name the sheet lacks gives null, not an error.
  EXPECT_EQ(sheet->Find("pause"), nullptr);
  EXPECT_EQ(play->GetTexture(), Resources::Load<Texture2D>("Textures/Buttons"));
  EXPECT_EQ(stop->GetTexture(), play->GetTexture());
  EXPECT_EQ(play->Pivot(), Vector2(0, 1));
  EXPECT_EQ(play->Border(), (Engine::Vector4{4, 2, 4, 2}));
  // The borders fit because 4 + 4 is within the width of 32 and 2 + 2 is within the height of 16.
  EXPECT_TRUE(play->BordersFit());
  // Size is pixels over pixels per unit: 32 / 32 by 16 / 32, with the sheet's own scale.
  EXPECT_EQ(play->Size(), Vector2(1, 0.5f));
  // The sprite's own 16 pixels per unit overrides the sheet's 32, so the same 32 x 16 pixels come
  // out twice as large.
  EXPECT_EQ(stop->Size(), Vector2(2, 1));
  // No pivot is given for "stop", which puts it at the centre.
  EXPECT_EQ(stop->Pivot(), Vector2(0.5f, 0.5f));
  // The rectangle as fractions of the texture: 32 / 64 and 16 / 32 for both its corner and its
  // size.
  EXPECT_EQ(stop->UvRect(), (Engine::Rect{0.5f, 0.5f, 0.5f, 0.5f}));
}

TEST_F(SpriteKinds, AnImageLoadsAsOneSpriteOfTheWholeTexture) {
  const auto sprite = Resources::Load<Sprite>("Textures/Buttons");
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->GetTexture(), Resources::Load<Texture2D>("Textures/Buttons"));
  EXPECT_EQ(sprite->Rect(), (Engine::Rect{0, 0, 64, 32}));
  EXPECT_EQ(sprite->UvRect(), (Engine::Rect{0, 0, 1, 1}));
}

TEST_F(SpriteKinds, BordersWiderThanTheRectangleLoadButDoNotFit) {
  std::string error;
  // Left and right borders take 6 + 6 = 12 of a width of 10. Create still returns a sprite, so
  // code that relies on the borders has to ask BordersFit first.
  const auto sprite = Sprite::Create(Resources::Load<Texture2D>("Textures/Buttons"), {0, 0, 10, 10}, {0.5f, 0.5f}, 100,
                                     {6, 0, 6, 0}, "wide", error);
  ASSERT_NE(sprite, nullptr) << error;
  EXPECT_FALSE(sprite->BordersFit());
}

struct BrokenSheet {
  std::string name;
  std::string contents;
  std::string message;
};
std::string CaseName(const BrokenSheet& c) { return c.name; }
void PrintTo(const BrokenSheet& c, std::ostream* os) { *os << c.name; }

class BrokenSpriteSheet : public SpriteKinds, public testing::WithParamInterface<BrokenSheet> {};

TEST_P(BrokenSpriteSheet, IsAnErrorNamingTheFile) {
  const BrokenSheet& c = GetParam();
  folder.Write("Sheets/Bad.sheet.json", c.contents);
  std::string error;
  EXPECT_EQ(Resources::Load<SpriteSheet>("Sheets/Bad", error), nullptr);
  EXPECT_NE(error.find("'Sheets/Bad.sheet.json'"), std::string::npos) << error;
  EXPECT_NE(error.find(c.message), std::string::npos) << error;
}

// RectPastTheTexture starts inside the texture but ends at 40 + 32 = 72, past the width of 64. In
// RepeatedName the two rectangles lie side by side, which leaves the name as the only clash.
// MissingTexture lists no sprites, so the texture is checked even when nothing is cut from it.
INSTANTIATE_TEST_SUITE_P(
    SpriteKinds, BrokenSpriteSheet,
    testing::Values(
        BrokenSheet{
            "RectPastTheTexture",
            R"({"texture": "Textures/Buttons", "sprites": [{"name": "a", "rect": {"x": 40, "y": 0, "width": 32, "height": 8}}]})",
            "is not an area inside its 64x32 texture"},
        BrokenSheet{
            "RectWithoutArea",
            R"({"texture": "Textures/Buttons", "sprites": [{"name": "a", "rect": {"x": 0, "y": 0, "width": 0, "height": 8}}]})",
            "is not an area inside"},
        BrokenSheet{
            "RepeatedName",
            R"({"texture": "Textures/Buttons", "sprites": [{"name": "a", "rect": {"x": 0, "y": 0, "width": 8, "height": 8}},
                       {"name": "a", "rect": {"x": 8, "y": 0, "width": 8, "height": 8}}]})",
            "a second sprite named 'a'"},
        BrokenSheet{
            "NegativeBorder",
            R"({"texture": "Textures/Buttons", "sprites": [{"name": "a", "rect": {"x": 0, "y": 0, "width": 8, "height": 8},
                       "border": {"left": -1}}]})",
            "borders must be finite and not negative"},
        BrokenSheet{"ZeroPixelsPerUnit", R"({"texture": "Textures/Buttons", "pixelsPerUnit": 0, "sprites": [
                       {"name": "a", "rect": {"x": 0, "y": 0, "width": 8, "height": 8}}]})",
                    "pixels per unit must be a finite number above 0"},
        BrokenSheet{"MissingTexture", R"({"texture": "Textures/Nowhere", "sprites": []})", "its texture does not load"},
        BrokenSheet{"NoRect", R"({"texture": "Textures/Buttons", "sprites": [{"name": "a"}]})",
                    "sprite 'a' needs a \"rect\""},
        BrokenSheet{"UnknownKey", R"({"texture": "Textures/Buttons", "sprites": [], "atlas": true})",
                    "unknown key \"atlas\""},
        BrokenSheet{"NotJson", "[1, 2", "line 1"}),
    Halvorn::Testing::NameOfCase{});

// A 2 x 1 texture: red on the left, green on the right, sampled without blending the two.
std::shared_ptr<Sprite> RedGreenSprite(float pixelsPerUnit, Vector2 pivot = {0.5f, 0.5f}) {
  // Two pixels by one, so at 1 pixel per unit the sprite is 2 units wide and 1 high.
  auto texture = std::make_shared<Texture2D>(2, 1, false, "RedGreen");
  texture->SetPixel(0, 0, {1, 0, 0, 1});
  texture->SetPixel(1, 0, {0, 1, 0, 1});
  texture->SetFilterMode(Engine::FilterMode::Point);
  std::string error;
  return Sprite::Create(texture, {0, 0, 2, 1}, pivot, pixelsPerUnit, {}, "RedGreen", error);
}

Engine::SpriteRenderer& AddSprite(const std::string& name, const Vector3& position, std::shared_ptr<Sprite> sprite) {
  Engine::GameObject& object = Engine::GameObject::Create(name);
  object.GetTransform().SetPosition(position);
  Engine::SpriteRenderer& renderer = object.AddComponent<Engine::SpriteRenderer>();
  renderer.SetSprite(std::move(sprite));
  return renderer;
}

TEST(SpriteRenderer, IsPlacedByItsPivotAndDrawnWithTheDefaultSpriteMaterial) {
  Engine::NullRenderDevice device(64, 64);
  // Recording is switched on before the scene runs, since the draws are read back afterwards.
  device.SetRecording(true);
  RenderScene scene(device);
  scene.AddCamera("Eye", {0, 0, -5});
  Engine::SpriteRenderer& corner = AddSprite("corner", {1, 1, 0}, RedGreenSprite(1, {0, 0}));
  // A renderer may have no sprite. It then has no mesh and adds no draw, which is why one record
  // is expected from two renderers.
  Engine::SpriteRenderer& empty = AddSprite("empty", {0, 0, 0}, nullptr);
  scene.Run();
  const Engine::Bounds box = corner.Bounds();
  EXPECT_EQ(box.Min(), Vector3(1, 1, 0));
  // With the pivot at its lower left corner the sprite reaches from (1, 1) to (1 + 2, 1 + 1).
  EXPECT_EQ(box.Max(), Vector3(3, 2, 0));
  EXPECT_EQ(empty.DrawMesh(), nullptr);
  ASSERT_EQ(device.Recorded().size(), 1u);
  EXPECT_EQ(device.Recorded()[0], (Engine::DrawRecord{"Eye", "corner", "Sprites-Default", 0}));
  corner.SetFlipX(true);
  // The flip mirrors about the pivot, not the middle: x from 1 to 3 becomes -1 to 1.
  EXPECT_EQ(corner.Bounds().Min(), Vector3(-1, 1, 0));
}

class GlSprite : public GlSceneTest {
 protected:
  // An orthographic camera two metres high over the picture.
  void SetUp() override {
    GlSceneTest::SetUp();
    // A skip in the base SetUp returns only from that function, so it has to be checked here
    // before the scene is used.
    if (IsSkipped()) return;
    Engine::Camera& eye = Scene().AddCamera("Eye", {0, 0, -5});
    eye.SetOrthographic(true);
    eye.SetOrthographicSize(1);
  }
};

TEST_F(GlSprite, ShowsItsTextureFlipsAndTakesItsTint) {
  Engine::SpriteRenderer& sprite = AddSprite("sprite", {0, 0, 0}, RedGreenSprite(1));
  Draw();
  // The points read suit a 64 x 64 picture: the sprite fills its width and covers rows 16 to 48,
  // so row 4 shows the camera's black background.
  EXPECT_TRUE(Near(At(16, 32), 255, 0, 0)) << At(16, 32);
  EXPECT_TRUE(Near(At(48, 32), 0, 255, 0)) << At(48, 32);
  EXPECT_TRUE(Near(At(32, 4), 0, 0, 0)) << "below the picture " << At(32, 4);
  sprite.SetFlipX(true);
  // The picture is read from the last draw, so each change to the sprite needs another one.
  Draw();
  EXPECT_TRUE(Near(At(16, 32), 0, 255, 0)) << At(16, 32);
  EXPECT_TRUE(Near(At(48, 32), 255, 0, 0)) << At(48, 32);
  sprite.SetColor({1, 1, 1, 0.5f});
  Draw();
  // The sprite is still flipped, so red is on the right, and half of 255 over black is about 128.
  EXPECT_TRUE(Near(At(48, 32), 128, 0, 0)) << "half the red over black " << At(48, 32);
}

}  // namespace
