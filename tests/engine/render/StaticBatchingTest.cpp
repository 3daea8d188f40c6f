// Static batching: pieces of a hierarchy drawn as one renderer per layer, one draw per material,
// with the geometry where the pieces were.

#include <gtest/gtest.h>

#include "engine/render/NullRenderDevice.h"
#include "engine/render/StaticBatching.h"
#include "tests/engine/render/RenderScene.h"

namespace {

using Engine::PrimitiveType;
using Engine::Vector3;
using Halvorn::Testing::RenderScene;

// Builds a small stage of five cubes, combines it, runs one frame and checks the result twice: by
// the draws the device recorded and by the bounds of the renderers that were made. Recording has
// to be on before the frame, and the pieces have to be parented before Combine, which works on the
// children of the stage.
TEST(StaticBatching, DrawsAHierarchyAsOneRendererPerLayerWithADrawPerMaterial) {
  Engine::NullRenderDevice device(64, 64);
  device.SetRecording(true);
  RenderScene scene(device);
  scene.AddCamera("Eye", {0, 0, -10});
  const auto red = RenderScene::Unlit("red", {1, 0, 0, 1});
  const auto blue = RenderScene::Unlit("blue", {0, 0, 1, 1});
  Engine::GameObject& stage = Engine::GameObject::Create("Stage");
  stage.GetTransform().SetPosition({1, 0, 0});
  const auto piece = [&](const char* name, const Vector3& position, const std::shared_ptr<Engine::Material>& material) {
    Engine::MeshRenderer& r = scene.AddPrimitive(name, PrimitiveType::Cube, position, material);
    r.GetTransform().SetParent(&stage.GetTransform());
    return &r;
  };
  piece("a", {-2, 0, 0}, red);
  piece("b", {0, 0, 0}, blue);
  piece("c", {2, 0, 0}, red);
  Engine::MeshRenderer* marked = piece("d", {0, 2, 0}, red);
  marked->GetGameObject().SetLayer(17);
  Engine::MeshRenderer* off = piece("e", {0, -2, 0}, red);
  off->SetEnabled(false);
  // Taken before combining, to compare with the renderer that replaces this piece.
  const Engine::Bounds before = marked->Bounds();

  // Four of the five pieces are combined. The disabled one is left out.
  EXPECT_EQ(Engine::StaticBatching::Combine(stage), 4);
  scene.Run();
  std::vector<std::string> draws;
  for (const Engine::DrawRecord& r : device.Recorded()) draws.push_back(r.renderer + "/" + r.material);
  // Sorted so that the check does not depend on drawing order.
  std::sort(draws.begin(), draws.end());
  const std::string combined = "Combined Mesh (root: Stage)";
  // The pieces a and c share one red draw and b is the blue one. The second red draw is d, kept
  // apart by its layer.
  EXPECT_EQ(draws, (std::vector<std::string>{combined + "/blue", combined + "/red", combined + "/red"}));

  auto holders = stage.GetComponentsInChildren<Engine::MeshRenderer>();
  std::vector<Engine::MeshRenderer*> made;
  for (Engine::MeshRenderer* r : holders)
    if (r->GetGameObject().Name() == combined) made.push_back(r);
  ASSERT_EQ(made.size(), 2u);
  Engine::MeshRenderer* upper = made[0]->GetGameObject().Layer() == 17 ? made[0] : made[1];
  Engine::MeshRenderer* main = upper == made[0] ? made[1] : made[0];
  EXPECT_EQ(upper->Bounds().Min(), before.Min());
  EXPECT_EQ(upper->Bounds().Max(), before.Max());
  // Cubes centred at x = -2 and 2 reach half a unit further, to -2.5 and 2.5. The stage's own
  // offset of 1 does not shift them.
  EXPECT_EQ(main->Bounds().Min(), Vector3(-2.5f, -0.5f, -0.5f));
  EXPECT_EQ(main->Bounds().Max(), Vector3(2.5f, 0.5f, 0.5f));
  EXPECT_EQ(main->SharedMaterials().size(), 2u);
}

}  // namespace
