// A list seen through a masked viewport, drawn by the GL device and saved as a PNG: only what
// lies inside the viewport shows.

#include <gtest/gtest.h>

#include <memory>

#include "engine/input/Input.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/UiSystem.h"
#include "tests/engine/render/GlScene.h"
#include "tests/engine/ui/UiScene.h"

namespace {

using Halvorn::Testing::GlSceneTest;
using Halvorn::Testing::Near;
using Halvorn::Testing::UiScene;

class MaskedListGl : public GlSceneTest {
 protected:
  MaskedListGl() : GlSceneTest(360, 640) {}
  void SetUp() override {
    GlSceneTest::SetUp();
    if (IsSkipped()) return;
    ui_ = std::make_unique<Engine::UiSystem>(Scene().Frames().Scenes(), &Scene().Render());
    Scene().AddCamera("Eye", {0, 0, -10}, 0, {0, 0, 0, 1});
  }
  void TearDown() override {
    ui_.reset();
    Engine::Input::Reset();
    GlSceneTest::TearDown();
  }
  std::unique_ptr<Engine::UiSystem> ui_;
};

TEST_F(MaskedListGl, ShowsOnlyTheRowsInsideTheViewport) {
  Engine::Canvas& canvas = UiScene::AddCanvas("Canvas");
  // The viewport spans 80..280 by 220..420 on screen.
  Engine::RectTransform& view = UiScene::AddElement("View", canvas.GetTransform(), {200, 200});
  view.GetGameObject().AddComponent<Engine::RectMask>();
  Engine::RectTransform& content = UiScene::AddElement("Content", view, {200, 600});
  content.SetAnchorMin({0.5f, 1});
  content.SetAnchorMax({0.5f, 1});
  content.SetPivot({0.5f, 1});
  content.SetAnchoredPosition({0, 0});
  // Rows 150 high, 20 apart: red at 270..420 (inside), green at 100..250 (across the bottom
  // edge), blue at -70..80 (outside).
  const Engine::Color colors[] = {{0.9f, 0.1f, 0.1f, 1}, {0.1f, 0.9f, 0.1f, 1}, {0.1f, 0.1f, 0.9f, 1}};
  for (int i = 0; i < 3; ++i) {
    Engine::RectTransform& row = UiScene::AddElement("Row", content, {200, 150});
    row.SetAnchorMin({0.5f, 1});
    row.SetAnchorMax({0.5f, 1});
    row.SetPivot({0.5f, 1});
    row.SetAnchoredPosition({0, -170.0f * static_cast<float>(i)});
    row.GetGameObject().AddComponent<Engine::Image>().SetColor(colors[i]);
  }
  Draw();
  EXPECT_TRUE(Near(At(180, 345), 230, 26, 26, 10)) << At(180, 345);
  EXPECT_TRUE(Near(At(180, 235), 26, 230, 26, 10)) << At(180, 235);
  EXPECT_TRUE(Near(At(180, 222), 26, 230, 26, 10)) << At(180, 222);
  for (const auto& [x, y] : {std::pair{180, 215}, {180, 150}, {180, 40}, {180, 260}})
    EXPECT_TRUE(Near(At(x, y), 0, 0, 0)) << x << "," << y << " " << At(x, y);
}

}  // namespace
