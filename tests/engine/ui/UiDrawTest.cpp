// What canvases send to the render device, on the null device: one draw per run of parts sharing
// material and texture, in hierarchy order; only what changed is built again; images' fills,
// slices and clamps.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/render/Mesh.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/CanvasBatch.h"
#include "engine/ui/CanvasGroup.h"
#include "tests/engine/ui/PlayMenu.h"
#include "tests/support/CapturedDiagnostics.h"

namespace {

using Engine::Image;
using Engine::Vector2;
using Engine::Vector3;
using Halvorn::Testing::PlayMenu;
using Halvorn::Testing::UiScene;

// Builds small canvases, runs frames on a recording device and checks the resulting mesh,
// materials and draw calls. Tests change a colour, size, alpha or switch, run another frame and
// compare again, since the mesh is brought up to date by running the scene. Vertex counts serve as
// the measure of what was drawn: a plain image is 4 vertices, a sliced one 36. The helper turns
// one sub-mesh, which stands for one run of graphics, into a list of triangle corners.
class UiDraw : public testing::Test {
 protected:
  UiDraw() { scene.Device().SetRecording(true); }

  // Vertices of the canvas mesh's sub-mesh `subMesh`, in canvas units.
  static std::vector<Vector3> Drawn(const Engine::Canvas& canvas, int subMesh) {
    const Engine::Mesh& mesh = *canvas.DrawMesh();
    std::vector<Vector3> points;
    // Follows the indices, so shared vertices repeat: a quad yields 6 points, three for each
    // triangle.
    for (std::uint32_t i : mesh.GetTriangles(subMesh)) points.push_back(mesh.Vertices()[i]);
    return points;
  }

  UiScene scene{360, 640};
};

TEST_F(UiDraw, ThePlayMenuDrawsInThreeRunsAfterTheCameras) {
  PlayMenu::Build();
  scene.Run();
  // The GL device is compared with this same list in the UiGl tests, which keeps the two devices
  // in step.
  EXPECT_EQ(Halvorn::Testing::Names(scene.Device().Recorded()),
            Halvorn::Testing::Names(Halvorn::Testing::PlayMenuDrawList()));
}

TEST_F(UiDraw, GraphicsOfOneMaterialAndTextureShareADrawWhileTheyFollowEachOther) {
  Engine::Canvas& canvas = UiScene::AddCanvas("Canvas");
  auto stripes = std::make_shared<Engine::Texture2D>(4, 4, false, "stripes");
  const char* names[] = {"a", "b", "c", "d"};
  for (int i = 0; i < 4; ++i) {
    Image& image = UiScene::AddElement(names[i], canvas.GetTransform(), {10, 10}).GetGameObject().AddComponent<Image>();
    // The third image's texture splits the row into a and b, then c, then d. The last one matches
    // the first two but cannot join them, as it would then be drawn before c.
    if (i == 2) image.SetSource({stripes, {0, 0, 1, 1}, {}, "stripes"});
  }
  scene.Run();
  ASSERT_EQ(canvas.SharedMaterials().size(), 3u);
  EXPECT_EQ(canvas.SharedMaterials()[0]->Name(), "Default UI Material");
  EXPECT_EQ(canvas.SharedMaterials()[1]->Name(), "Default UI Material (stripes)");
  EXPECT_EQ(canvas.SharedMaterials()[1]->MainTexture(), stripes);
  EXPECT_EQ(canvas.DrawMesh()->GetTriangles(0).size(), 12u);  // a and b
  EXPECT_EQ(scene.Device().Recorded().size(), 3u);
}

TEST_F(UiDraw, OnlyTheChangedGraphicsAreAskedAgain) {
  Engine::Canvas& canvas = UiScene::AddCanvas("Canvas");
  std::vector<Image*> images;
  for (int i = 0; i < 20; ++i)
    images.push_back(&UiScene::AddElement("i" + std::to_string(i), canvas.GetTransform(), {10, 10}, {i * 12.0f, 0})
                          .GetGameObject()
                          .AddComponent<Image>());
  scene.Run();
  // The first frame builds all twenty; with nothing changed, the next must ask none.
  EXPECT_EQ(canvas.Batcher().PopulatedLastRebuild(), 20u);
  scene.Run();
  EXPECT_EQ(canvas.Batcher().PopulatedLastRebuild(), 0u);
  images[3]->SetColor({1, 0, 0, 1});
  // One image changes colour and another its place, and both kinds of change must count as one
  // rebuilt graphic each.
  static_cast<Engine::RectTransform&>(images[7]->GetTransform()).SetAnchoredPosition({0, 50});
  scene.Run();
  EXPECT_EQ(canvas.Batcher().PopulatedLastRebuild(), 2u);
  // At four vertices an image, the one at index 3 starts at vertex 12.
  EXPECT_EQ(canvas.DrawMesh()->Colors()[12], (Engine::Color{1, 0, 0, 1}));
}

TEST_F(UiDraw, ANestedCanvasSwitchedOffHidesWhatIsUnderIt) {
  Engine::Canvas& canvas = UiScene::AddCanvas("Canvas");
  UiScene::AddElement("Back", canvas.GetTransform(), {100, 100}).GetGameObject().AddComponent<Image>();
  Engine::RectTransform& popup = UiScene::AddElement("Popup", canvas.GetTransform(), {50, 50});
  auto& nested = popup.GetGameObject().AddComponent<Engine::Canvas>();
  popup.GetGameObject().AddComponent<Image>();
  scene.Run();
  // Two quads: the nested canvas's image goes into the outer canvas's mesh.
  EXPECT_EQ(canvas.DrawMesh()->VertexCount(), 8u);
  nested.SetEnabled(false);
  scene.Run();
  EXPECT_EQ(canvas.DrawMesh()->VertexCount(), 4u);
  // Both images cover the screen's centre, so the hit must fall through the hidden popup to the
  // one behind it.
  EXPECT_EQ(scene.Ui().Raycast({180, 320}).graphic, canvas.GetGameObject().GetComponentInChildren<Image>());
}

TEST_F(UiDraw, AGroupsAlphaMultipliesWhatIsUnderIt) {
  Engine::Canvas& canvas = UiScene::AddCanvas("Canvas");
  Engine::RectTransform& panel = UiScene::AddElement("Panel", canvas.GetTransform(), {100, 100});
  auto& outer = panel.GetGameObject().AddComponent<Engine::CanvasGroup>();
  outer.SetAlpha(0.5f);
  Engine::RectTransform& inner = UiScene::AddElement("Inner", panel, {50, 50});
  inner.GetGameObject().AddComponent<Engine::CanvasGroup>().SetAlpha(0.5f);
  inner.GetGameObject().AddComponent<Image>();
  scene.Run();
  // Nested groups multiply, 0.5 * 0.5. Raising the outer one to 1 must reach the image two levels
  // down and leave the inner 0.5.
  EXPECT_FLOAT_EQ(canvas.DrawMesh()->Colors()[0].a, 0.25f);
  outer.SetAlpha(1);
  scene.Run();
  EXPECT_FLOAT_EQ(canvas.DrawMesh()->Colors()[0].a, 0.5f);
}

TEST_F(UiDraw, ARadialFillOfAQuarterStaysInItsQuadrant) {
  PlayMenu menu = PlayMenu::Build();
  scene.Run();
  // The fill is the third run's first part, centred at (-90, -200) in the canvas.
  const std::vector<Vector3> points = Drawn(*menu.canvas, 2);
  ASSERT_FALSE(points.empty());
  float area = 0;
  // Looks at two triangles at most, because later points of this run belong to other parts.
  for (std::size_t i = 0; i + 2 < points.size() && i < 6; i += 3) {
    const Vector3 &a = points[i], &b = points[i + 1], &c = points[i + 2];
    // With y up, the cross product of a clockwise triangle is negative and twice its area;
    // dividing by -2 corrects both.
    area += ((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / -2;  // clockwise: positive
    for (const Vector3* p : {&a, &b, &c}) {
      EXPECT_LE(p->x, -90 + 1e-3f);
      EXPECT_LE(p->y, -200 + 1e-3f);
    }
  }
  // A quarter of a 100x100 square. Together with the bounds above, this means the quadrant is
  // filled completely and not just kept to.
  EXPECT_NEAR(area, 50 * 50, 1);
}

TEST_F(UiDraw, FillAmountsOutsideZeroToOneAreClamped) {
  Image& image = UiScene::AddCanvas("Canvas").GetGameObject().AddComponent<Image>();
  // No frame is run, so the limits must already hold when the value is read back.
  image.SetFillAmount(1.7f);
  EXPECT_EQ(image.FillAmount(), 1);
  image.SetFillAmount(-2);
  EXPECT_EQ(image.FillAmount(), 0);
}

TEST_F(UiDraw, ASlicedSpriteWiderThanItsRectangleDrawsPlainWithOneWarning) {
  Halvorn::Testing::CapturedDiagnostics diagnostics;
  Engine::Canvas& canvas = UiScene::AddCanvas("Canvas");
  auto frame = std::make_shared<Engine::Texture2D>(64, 64, false, "frame");
  Image& image = UiScene::AddElement("Frame", canvas.GetTransform(), {40, 40}).GetGameObject().AddComponent<Image>();
  // Left and right borders need 30 + 30 = 60, more than the 40 the element has.
  image.SetSource({frame, {0, 0, 1, 1}, {30, 30, 30, 30}, "frame"});
  image.SetType(Image::Type::Sliced);
  scene.Run();
  EXPECT_EQ(canvas.DrawMesh()->VertexCount(), 4u);
  // The new colour forces the image to be built again, which must not repeat the warning.
  image.SetColor({1, 1, 0, 1});
  scene.Run();
  EXPECT_EQ(diagnostics.Messages(Engine::Severity::Warning).size(), 1u);
  // Wide enough, it is cut in nine.
  static_cast<Engine::RectTransform&>(image.GetTransform()).SetSizeDelta({100, 100});
  scene.Run();
  // 100 leaves room for the borders, giving nine pieces of four vertices.
  EXPECT_EQ(canvas.DrawMesh()->VertexCount(), 36u);
}

TEST_F(UiDraw, ACanvasOnACameraIsDrawnInItsPassOnly) {
  Engine::GameObject& eyeObject = Engine::GameObject::Create("Eye");
  eyeObject.GetTransform().SetPosition({0, 0, -10});
  Engine::Camera& eye = eyeObject.AddComponent<Engine::Camera>();
  Engine::GameObject& otherObject = Engine::GameObject::Create("Other");
  // A second camera that would show a duplicate: exactly one draw may be recorded, under the first
  // camera's name.
  otherObject.AddComponent<Engine::Camera>().SetDepth(1);
  Engine::Canvas& canvas = UiScene::AddCanvas("Hud");
  canvas.SetRenderMode(Engine::RenderMode::ScreenSpaceCamera);
  canvas.SetWorldCamera(&eye);
  canvas.SetPlaneDistance(5);
  Engine::RectTransform& box = UiScene::AddElement("Box", canvas.GetTransform(), {100, 100});
  box.GetGameObject().AddComponent<Image>();
  scene.Run();
  ASSERT_EQ(scene.Device().Recorded().size(), 1u);
  EXPECT_EQ(scene.Device().Recorded()[0].camera, "Eye");
  EXPECT_EQ(scene.Device().Recorded()[0].renderer, "Hud");
  // The canvas stands 5 m in front of its camera and fills its view there.
  EXPECT_NEAR(canvas.GetTransform().Position().z, -5, 1e-4f);
  const auto corners = static_cast<Engine::RectTransform&>(canvas.GetTransform()).WorldCorners();
  // Index 2 is the upper right corner. Landing on viewport (1, 1) shows that the canvas was sized
  // to the camera's view at that distance.
  const Vector3 upperRight = eye.WorldToViewportPoint(corners[2]);
  EXPECT_NEAR(upperRight.x, 1, 1e-3f);
  EXPECT_NEAR(upperRight.y, 1, 1e-3f);
}

}  // namespace
