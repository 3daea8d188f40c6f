// Texts in the 3D scene: drawn by the cameras with the font's distance-field material, sized by
// font size and character size, placed by their anchor.

#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/WorldText.h"
#include "tests/engine/ui/UiScene.h"

namespace {

using Halvorn::Testing::UiScene;

TEST(WorldTexts, AreDrawnByTheCamerasAtTheirSizeAroundTheirAnchor) {
  UiScene scene;
  scene.Device().SetRecording(true);
  Engine::GameObject& eye = Engine::GameObject::Create("Eye");
  eye.GetTransform().SetPosition({0, 0, -10});
  eye.AddComponent<Engine::Camera>();
  Engine::GameObject& sign = Engine::GameObject::Create("Sign");
  auto& text = sign.AddComponent<Engine::WorldText>();
  text.SetText("x2");
  text.SetFontSize(100);
  text.SetCharacterSize(0.01f);
  scene.Run();
  ASSERT_EQ(scene.Device().Recorded().size(), 1u);
  EXPECT_EQ(scene.Device().Recorded()[0].camera, "Eye");
  EXPECT_EQ(scene.Device().Recorded()[0].renderer, "Sign");
  EXPECT_EQ(scene.Device().Recorded()[0].material, "fonts/DejaVuSans Material");
  const Engine::Bounds& box = text.DrawMesh()->Bounds();
  // About a metre high (a line of 100 px at 0.01 m each) and centred on the object.
  EXPECT_GT(box.extents.y * 2, 0.5f);
  EXPECT_LT(box.extents.y * 2, 1.3f);
  EXPECT_NEAR(box.center.x, 0, 0.15f);
  text.SetAnchor(Engine::TextAnchor::LowerLeft);
  EXPECT_GT(text.DrawMesh()->Bounds().center.x, 0.2f);
  EXPECT_GT(text.DrawMesh()->Bounds().center.y, 0.2f);
}

}  // namespace
