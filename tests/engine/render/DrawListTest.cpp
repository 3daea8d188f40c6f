// What the render system sends to its device: which cameras, in which order, which renderers and
// materials, and the hooks around each camera.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/NullRenderDevice.h"
#include "engine/scene/LayerMask.h"
#include "tests/engine/render/RenderScene.h"
#include "tests/support/EventRecorder.h"

namespace {

using Engine::Color;
using Engine::DrawRecord;
using Engine::PrimitiveType;
using Engine::Vector3;
using Halvorn::Testing::RenderScene;

// Runs small scenes against a null device that records its draws, then compares those records with
// lists written out by hand. The constructor turns recording on before a test adds anything, and
// Renderers() flattens the records to "camera:renderer" strings, so one comparison covers what was
// drawn, by which camera and in what order. Records pile up from run to run, so a test that runs
// its scene again clears them first or has just checked that there were none. The fog test needs
// the settings of a pass rather than its draws, so it brings a device of its own.
class DrawList : public testing::Test {
 protected:
  DrawList() { device.SetRecording(true); }

  std::vector<std::string> Renderers() const {
    std::vector<std::string> names;
    for (const DrawRecord& r : device.Recorded()) names.push_back(r.camera + ":" + r.renderer);
    return names;
  }

  // Declared before the scene, which is constructed from it: members are built in this order and
  // destroyed in reverse, so the device outlives the scene.
  Engine::NullRenderDevice device{64, 64};
  RenderScene scene{device};
};

TEST_F(DrawList, OpaqueFrontToBackThenTransparentBackToFront) {
  scene.AddCamera("Eye", {0, 0, -10});
  const auto red = RenderScene::Unlit("red", {1, 0, 0, 1});
  auto glass = std::make_shared<Engine::Material>(*Engine::Shader::Find("Sprites/Default"), "glass");
  // Both pairs are added in the opposite of the expected order, so insertion order cannot pass.
  // From the camera at z = -10 the distances are near 10, far 15, glassFar 14 and glassNear 8;
  // glassNear is the closest of all and still comes last, because transparent objects follow the
  // opaque ones.
  scene.AddPrimitive("far", PrimitiveType::Cube, {0, 0, 5}, red);
  scene.AddPrimitive("near", PrimitiveType::Cube, {0, 0, 0}, red);
  scene.AddPrimitive("glassNear", PrimitiveType::Quad, {0, 0, -2}, glass);
  scene.AddPrimitive("glassFar", PrimitiveType::Quad, {0, 0, 4}, glass);
  scene.Run();
  EXPECT_EQ(Renderers(), (std::vector<std::string>{"Eye:near", "Eye:far", "Eye:glassFar", "Eye:glassNear"}));
  EXPECT_EQ(device.Passes(), 1);
  EXPECT_EQ(device.Frames(), 1);
}

TEST_F(DrawList, CullsWhatIsOutsideTheViewOrTheMask) {
  Engine::Camera& eye = scene.AddCamera("Eye", {0, 0, -10});
  const auto red = RenderScene::Unlit("red", {1, 0, 0, 1});
  scene.AddPrimitive("seen", PrimitiveType::Cube, {0, 0, 0}, red);
  // The camera looks along +z from z = -10, so this cube is 10 m behind it, "aside" is 50 m off
  // axis at a depth of 10 m, and "pastFar" is 2010 m away.
  scene.AddPrimitive("behind", PrimitiveType::Cube, {0, 0, -20}, red);
  scene.AddPrimitive("aside", PrimitiveType::Cube, {50, 0, 0}, red);
  scene.AddPrimitive("pastFar", PrimitiveType::Cube, {0, 0, 2000}, red);
  Engine::MeshRenderer& special = scene.AddPrimitive("layer17", PrimitiveType::Cube, {1, 0, 0}, red);
  special.GetGameObject().SetLayer(17);
  Engine::MeshRenderer& hidden = scene.AddPrimitive("disabled", PrimitiveType::Cube, {-1, 0, 0}, red);
  hidden.SetEnabled(false);
  scene.Run();
  EXPECT_EQ(Renderers(), (std::vector<std::string>{"Eye:seen", "Eye:layer17"}));

  // Without this the second comparison would still see the first run's draws.
  device.ClearRecorded();
  eye.SetCullingMask(~Engine::LayerMask::Of(17));
  scene.Run();
  EXPECT_EQ(Renderers(), (std::vector<std::string>{"Eye:seen"}));
}

TEST_F(DrawList, CamerasDrawByDepthWithPairedHooks) {
  Halvorn::Testing::EventRecorder hooks;
  auto listen = [&](Engine::Camera& camera) {
    const auto name = [](Engine::Camera& c) { return c.Name(); };
    hooks.Record(camera.PreRender, "pre", name);
    hooks.Record(camera.PostRender, "post", name);
  };
  // The cameras are created out of depth order (5, then -1), so creation order would fail. Off has
  // depth 0 and would draw between the other two if disabling it did not leave out both its draws
  // and its hooks.
  listen(scene.AddCamera("Top", {0, 0, -10}, 5));
  listen(scene.AddCamera("Base", {0, 0, -10}, -1));
  Engine::Camera& off = scene.AddCamera("Off", {0, 0, -10}, 0);
  listen(off);
  off.SetEnabled(false);
  scene.AddPrimitive("cube", PrimitiveType::Cube, {0, 0, 0}, RenderScene::Unlit("red", {1, 0, 0, 1}));
  scene.Run();
  EXPECT_EQ(hooks.Seen(), (std::vector<std::string>{"pre Base", "post Base", "pre Top", "post Top"}));
  EXPECT_EQ(Renderers(), (std::vector<std::string>{"Base:cube", "Top:cube"}));
}

TEST_F(DrawList, EachSubMeshDrawsWithItsOwnMaterial) {
  scene.AddCamera("Eye", {0, 0, -10});
  Engine::MeshRenderer& r =
      scene.AddPrimitive("two", PrimitiveType::Cube, {0, 0, 0}, RenderScene::Unlit("first", {1, 0, 0, 1}));
  Engine::Mesh* mesh = r.GetComponent<Engine::MeshFilter>()->Mesh();
  const auto all = mesh->Triangles();
  mesh->SetSubMeshCount(3);
  // The first six indices, two triangles, go to sub-mesh 0 and the rest to sub-mesh 1. Sub-mesh 2
  // gets none, which is why three sub-meshes yield two draws.
  mesh->SetTriangles({all.begin(), all.begin() + 6}, 0);
  mesh->SetTriangles({all.begin() + 6, all.end()}, 1);
  r.SetSharedMaterials({RenderScene::Unlit("first", {1, 0, 0, 1}), RenderScene::Unlit("second", {0, 1, 0, 1})});
  scene.Run();
  ASSERT_EQ(device.Recorded().size(), 2u);  // the third sub-mesh is empty and has no material
  EXPECT_EQ(device.Recorded()[0].material, "first");
  EXPECT_EQ(device.Recorded()[1].material, "second");
  EXPECT_EQ(device.Recorded()[1].subMesh, 1);
}

TEST_F(DrawList, MainCameraIsTheFirstEnabledOneTaggedMain) {
  EXPECT_EQ(Engine::Camera::Main(), nullptr);
  scene.AddCamera("Side", {0, 0, 0});
  Engine::Camera& first = scene.AddCamera("First", {0, 0, 0});
  Engine::Camera& second = scene.AddCamera("Second", {0, 0, 0});
  first.GetGameObject().SetTag("MainCamera");
  second.GetGameObject().SetTag("MainCamera");
  EXPECT_EQ(Engine::Camera::Main(), &first);
  first.SetEnabled(false);
  EXPECT_EQ(Engine::Camera::Main(), &second);
  // Deactivating the object rules its camera out just as disabling the component does. Side is
  // still enabled here, so the null result also shows that an untagged camera is no fallback.
  second.GetGameObject().SetActive(false);
  EXPECT_EQ(Engine::Camera::Main(), nullptr);
}

TEST_F(DrawList, DrawsTheDrawOnlyPoseWhereThereIsOne) {
  scene.AddCamera("Eye", {0, 0, -10});
  Engine::MeshRenderer& r =
      scene.AddPrimitive("car", PrimitiveType::Cube, {100, 0, 0}, RenderScene::Unlit("c", {1, 1, 1, 1}));
  scene.Run();
  EXPECT_TRUE(device.Recorded().empty());  // its true pose is out of view
  // Only the draw pose moves into view; the position set at x = 100 is left alone. Culling
  // therefore has to use the draw pose as well, or the car would still be missing.
  r.GetTransform().SetDrawPose({0, 0, 0}, Engine::Quaternion::Identity());
  scene.Run();
  EXPECT_EQ(Renderers(), (std::vector<std::string>{"Eye:car"}));
}

TEST_F(DrawList, CullingFollowsMovesAndMeshWriteBacks) {
  scene.AddCamera("Eye", {0, 0, -10});
  Engine::MeshRenderer& r =
      scene.AddPrimitive("box", PrimitiveType::Cube, {0, 0, 0}, RenderScene::Unlit("c", {1, 1, 1, 1}));
  scene.Run();
  EXPECT_EQ(Renderers(), (std::vector<std::string>{"Eye:box"}));
  device.ClearRecorded();
  r.GetTransform().SetPosition({0, 0, -30});
  scene.Run();
  EXPECT_TRUE(device.Recorded().empty());
  r.GetTransform().SetPosition({0, 0, 0});
  Engine::Mesh* mesh = r.GetComponent<Engine::MeshFilter>()->Mesh();
  std::vector<Vector3> far = mesh->Vertices();
  // The transform is back at the origin, so only the vertices put the box out of view. Bounds kept
  // from before the write would let it be drawn.
  for (Vector3& v : far) v.x += 500;
  ASSERT_TRUE(mesh->SetVertices(far));
  scene.Run();
  EXPECT_TRUE(device.Recorded().empty());
}

// Keeps the fog each pass began with.
struct FogSpy : Engine::RenderDevice {
  // One entry for each pass in the order they begin. With two cameras, frame f fills entries 2f
  // and 2f + 1.
  std::vector<Engine::FogSettings> fogs;
  int Width() const override { return 64; }
  int Height() const override { return 64; }
  int MaxTextureSize() const override { return 4096; }
  bool BeginPass(const Engine::CameraPass& pass) override {
    fogs.push_back(pass.fog);
    return true;
  }
  void Draw(const Engine::DrawCall&) override {}
  void EndPass() override {}
};

TEST(DrawListFog, PreRenderMayChangeTheFogOfItsCameraOnly) {
  FogSpy spy;
  RenderScene scene(spy);
  // Own has the lower depth and draws first, so fog left behind by its hooks would show up in
  // Global's pass of the same frame.
  Engine::Camera& own = scene.AddCamera("Own", {0, 0, -10}, 0);
  scene.AddCamera("Global", {0, 0, -10}, 1);
  Engine::FogSettings saved;
  // The hook has to run before BeginPass receives the fog, otherwise the spy would see the old
  // settings. `saved` lives outside both handlers so that PostRender can put back what PreRender
  // found, and it is taken afresh every frame.
  own.PreRender.Connect([&](Engine::Camera&) {
    saved = Engine::RenderSettings::CurrentFog();
    Engine::RenderSettings::SetFog(true);
    Engine::RenderSettings::SetFogColor({1, 0, 0, 1});
  });
  own.PostRender.Connect([&](Engine::Camera&) {
    Engine::RenderSettings::SetFog(saved.enabled);
    Engine::RenderSettings::SetFogColor(saved.color);
  });
  scene.Run(2);
  ASSERT_EQ(spy.fogs.size(), 4u);
  for (int frame = 0; frame < 2; ++frame) {
    EXPECT_TRUE(spy.fogs[2 * frame].enabled);
    EXPECT_EQ(spy.fogs[2 * frame].color, (Color{1, 0, 0, 1}));
    EXPECT_FALSE(spy.fogs[2 * frame + 1].enabled);
  }
  EXPECT_FALSE(Engine::RenderSettings::Fog());
}

}  // namespace
