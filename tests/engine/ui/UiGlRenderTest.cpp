// Canvases drawn by the GL device, read back and saved as PNGs: what a person would see of a
// button, its label, a radial fill and a picture of a render texture.

#include <gtest/gtest.h>

#include <memory>

#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/RenderTexture.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/StandaloneInputModule.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/WorldText.h"
#include "tests/engine/render/GlScene.h"
#include "tests/engine/ui/PlayMenu.h"

namespace {

using Halvorn::Testing::GlSceneTest;
using Halvorn::Testing::Near;
using Halvorn::Testing::Pixel;
using Halvorn::Testing::PlayMenu;
using Halvorn::Testing::RenderScene;

constexpr int kWidth = 360, kHeight = 640;

class UiGl : public GlSceneTest {
 protected:
  UiGl() : GlSceneTest(kWidth, kHeight) {}
  void SetUp() override {
    GlSceneTest::SetUp();
    if (IsSkipped()) return;
    ui_ = std::make_unique<Engine::UiSystem>(Scene().Frames().Scenes(), &Scene().Render());
    Scene().AddCamera("Eye", {0, 0, -10}, 0, {0, 0, 0, 1});
  }
  void TearDown() override {
    ui_.reset();
    Engine::Input::Reset();  // a scripted press stays held otherwise
    GlSceneTest::TearDown();
  }
  static bool IsBlue(const Pixel& p) { return Near(p, 26, 102, 230, 10); }

  std::unique_ptr<Engine::UiSystem> ui_;
};

TEST_F(UiGl, APlayButtonShowsItsColourAtItsCornersAndItsLabelInTheMiddle) {
  PlayMenu::Build();
  Draw();
  // The button spans 80..280 by 280..360.
  for (const auto& [x, y] : {std::pair{82, 282}, {277, 282}, {82, 357}, {277, 357}})
    EXPECT_TRUE(IsBlue(At(x, y))) << x << "," << y << " " << At(x, y);
  for (const auto& [x, y] : {std::pair{77, 320}, {283, 320}, {180, 276}, {180, 364}, {5, 5}})
    EXPECT_TRUE(Near(At(x, y), 0, 0, 0)) << x << "," << y << " " << At(x, y);
  // The label's ink: bright pixels inside the button, centred on it.
  double sumX = 0, sumY = 0;
  int ink = 0;
  for (int y = 280; y < 360; ++y)
    for (int x = 80; x < 280; ++x)
      if (const Pixel p = At(x, y); p.r > 200 && p.g > 200 && p.b > 200) {
        sumX += x;
        sumY += y;
        ++ink;
      }
  ASSERT_GT(ink, 100);
  EXPECT_NEAR(sumX / ink, 180, 4);
  EXPECT_NEAR(sumY / ink, 320, 4);
}

TEST_F(UiGl, AScriptedPressShowsThePressedTint) {
  Engine::GameObject& events = Engine::GameObject::Create("Event System");
  events.AddComponent<Engine::EventSystem>();
  events.AddComponent<Engine::StandaloneInputModule>();
  PlayMenu menu = PlayMenu::Build();
  auto& button = menu.button->GetGameObject().AddComponent<Engine::Button>();
  Engine::ColorBlock colors;
  colors.pressedColor = {0.5f, 0.5f, 0.5f, 1};
  button.SetColors(colors);
  std::string error;
  Scene().Frames().Loop().SetInputScript(*Engine::InputScript::Parse("2 down 0 180 320\n", error));
  Draw(2);
  // Half the blue, where the label leaves it.
  EXPECT_TRUE(Near(At(85, 285), 13, 51, 115, 6)) << At(85, 285);
  EXPECT_TRUE(Near(At(5, 5), 0, 0, 0)) << At(5, 5);
}

TEST_F(UiGl, ARadialFillOfAQuarterCoversOneQuadrant) {
  PlayMenu::Build();
  Draw();
  // The fill's square spans 40..140 by 70..170; from the bottom, clockwise, a quarter is the
  // lower-left quadrant.
  auto red = [](const Pixel& p) { return Near(p, 230, 26, 26, 10); };
  EXPECT_TRUE(red(At(60, 90))) << At(60, 90);
  EXPECT_TRUE(red(At(88, 72))) << At(88, 72);
  EXPECT_TRUE(red(At(42, 118))) << At(42, 118);
  for (const auto& [x, y] : {std::pair{120, 90}, {60, 150}, {120, 150}, {100, 122}})
    EXPECT_TRUE(Near(At(x, y), 0, 0, 0)) << x << "," << y << " " << At(x, y);
}

TEST_F(UiGl, ARawImageShowsARenderTexture) {
  auto texture = std::make_shared<Engine::RenderTexture>(64, 64, 24);
  Engine::Camera& inner = Scene().AddCamera("Inner", {0, 0, -100}, -1, {0, 1, 0, 1});
  inner.SetTargetTexture(texture);
  inner.SetCullingMask(Engine::LayerMask::Of(5));
  PlayMenu menu = PlayMenu::Build();
  menu.picture->SetTexture(texture);
  Draw();
  // The picture spans 220..320 by 470..570.
  EXPECT_TRUE(Near(At(270, 520), 0, 255, 0)) << At(270, 520);
  EXPECT_TRUE(Near(At(215, 520), 0, 0, 0)) << At(215, 520);
}

TEST_F(UiGl, AWorldTextShowsItsInkInFrontOfTheCamera) {
  Engine::GameObject& sign = Engine::GameObject::Create("Sign");
  auto& text = sign.AddComponent<Engine::WorldText>();
  text.SetText("HH");
  text.SetFontSize(100);
  text.SetCharacterSize(0.02f);
  Draw();
  // The camera 10 m behind it sees the text's ink around the middle of the screen, none at the edges.
  int ink = 0;
  for (int y = 220; y < 420; ++y)
    for (int x = 80; x < 280; ++x)
      if (const Pixel p = At(x, y); p.r > 200 && p.g > 200 && p.b > 200) ++ink;
  EXPECT_GT(ink, 200);
  EXPECT_TRUE(Near(At(5, 5), 0, 0, 0)) << At(5, 5);
  EXPECT_TRUE(Near(At(180, 600), 0, 0, 0)) << At(180, 600);
}

TEST_F(UiGl, DrawsTheDrawListOfTheNullDevice) {
  Device().SetRecording(true);
  PlayMenu::Build();
  Draw();
  EXPECT_EQ(Halvorn::Testing::Names(Device().Recorded()),
            Halvorn::Testing::Names(Halvorn::Testing::PlayMenuDrawList()));
}

}  // namespace
