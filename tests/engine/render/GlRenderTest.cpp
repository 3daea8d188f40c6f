// The GL device draws what a person would expect to see: colours where the objects are, the
// clear colour elsewhere, fog by distance, cameras drawing into textures.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/NullRenderDevice.h"
#include "engine/render/Texture2D.h"
#include "tests/engine/render/GlScene.h"
#include "tests/support/EventRecorder.h"

namespace {

using Engine::PrimitiveType;
using Engine::Vector3;
using Halvorn::Testing::GlSceneTest;
using Halvorn::Testing::Near;
using Halvorn::Testing::Pixel;
using Halvorn::Testing::RenderScene;

// Draws whole scenes with the GL device and reads pixels back where the geometry says a certain
// colour must show. Many sample points come from the camera's own WorldToScreenPoint, so
// projection and drawing are checked against each other. Unlit colours keep the expected values
// simple, and layers with culling masks decide which camera sees which object. Several tests
// change the scene and draw again to show that only the intended part of the picture follows. The
// last one compares recorded draws and camera hooks with those of a null device instead of pixels.
class GlRender : public GlSceneTest {};

TEST_F(GlRender, ARedCubeInTheCentreOverTheClearColour) {
  Engine::Camera& eye = Scene().AddCamera("Eye", {0, 0, -5}, 0, {0, 0, 1, 1});
  eye.SetCullingMask(~Engine::LayerMask::Of(17));
  Engine::MeshRenderer& cube =
      Scene().AddPrimitive("cube", PrimitiveType::Cube, {0, 0, 0}, RenderScene::Unlit("red", {1, 0, 0, 1}));
  // A deeper camera draws over the first, showing only layer 17.
  Engine::Camera& top = Scene().AddCamera("Top", {0, 0, -5}, 1);
  // Keeps the colours the first camera drew and clears depth alone; a colour clear here would wipe
  // out the red cube and the blue around it.
  top.SetClearFlags(Engine::CameraClearFlags::Depth);
  top.SetCullingMask(Engine::LayerMask::Of(17));
  Engine::MeshRenderer& marker =
      Scene().AddPrimitive("marker", PrimitiveType::Cube, {-1.4f, 1.4f, -1}, RenderScene::Unlit("green", {0, 1, 0, 1}));
  marker.GetGameObject().SetLayer(17);
  Draw();

  const Vector3 centre = eye.WorldToScreenPoint({0, 0, 0});
  const int cx = static_cast<int>(centre.x), cy = static_cast<int>(centre.y);
  EXPECT_EQ(cx, kSize / 2);
  EXPECT_EQ(cy, kSize / 2);
  EXPECT_TRUE(Near(At(cx, cy), 255, 0, 0)) << At(cx, cy);
  // The corner left out is the top left, the one the marker sits towards.
  for (const auto& [x, y] : {std::pair{0, 0}, {kSize - 1, 0}, {kSize - 1, kSize - 1}})
    EXPECT_TRUE(Near(At(x, y), 0, 0, 255)) << x << "," << y << " " << At(x, y);
  float distance = 0;
  EXPECT_TRUE(cube.Bounds().IntersectRay(eye.ScreenPointToRay({centre.x, centre.y, 0}), distance));
  // The cube's near face is at z = -0.5, 4.5 m from the eye, and the ray starts on the near plane,
  // 0.3 m in front of it.
  EXPECT_NEAR(distance, 4.5f - 0.3f, 0.01f);

  const Vector3 markerPoint = top.WorldToScreenPoint({-1.4f, 1.4f, -1});
  const Pixel m = At(static_cast<int>(markerPoint.x), static_cast<int>(markerPoint.y));
  EXPECT_TRUE(Near(m, 0, 255, 0)) << m;
  // Without the second camera, layer 17 is nowhere: the first camera's mask leaves it out.
  top.SetEnabled(false);
  Draw();
  const Pixel gone = At(static_cast<int>(markerPoint.x), static_cast<int>(markerPoint.y));
  EXPECT_TRUE(Near(gone, 0, 0, 255)) << gone;
  EXPECT_TRUE(Near(At(cx, cy), 255, 0, 0)) << At(cx, cy);
}

TEST_F(GlRender, QuadsGetDarkerInLinearFog) {
  Engine::Camera& eye = Scene().AddCamera("Eye", {0, 0, 0}, 0, {0.5f, 0.5f, 0.5f, 1});
  Engine::RenderSettings::SetFog(true);
  Engine::RenderSettings::SetFogColor({0, 0, 0, 1});
  Engine::RenderSettings::SetFogStartDistance(5);
  Engine::RenderSettings::SetFogEndDistance(30);
  // With fog from 5 m to 30 m the share of white left is (30 - depth) / 25: 1 at 5 m, 0.6 at 15 m,
  // 0.2 at 25 m, and clamped to 0 at 35 m, past the end.
  const float depths[] = {5, 15, 25, 35};
  Vector3 points[4];
  for (int i = 0; i < 4; ++i) {
    // The quads stand side by side at 0.2, 0.4, 0.6 and 0.8 of the view's width, so a near one
    // does not hide a far one.
    points[i] = eye.ViewportToWorldPoint({0.2f + 0.2f * static_cast<float>(i), 0.5f, depths[i]});
    Engine::MeshRenderer& quad = Scene().AddPrimitive("quad" + std::to_string(i), PrimitiveType::Quad, points[i],
                                                      RenderScene::Unlit("white", {1, 1, 1, 1}));
    // Size grows with depth, from 0.5 m at 5 m to 3.5 m at 35 m, so the quads look equally large
    // and their centres are equally easy to hit.
    quad.GetTransform().SetLocalScale(Vector3::One() * depths[i] * 0.1f);
  }
  Draw();
  // One above the highest byte value, so the first quad passes whatever its brightness.
  int previous = 256;
  for (int i = 0; i < 4; ++i) {
    const Vector3 s = eye.WorldToScreenPoint(points[i]);
    const Pixel p = At(static_cast<int>(s.x), static_cast<int>(s.y));
    EXPECT_LT(p.r, previous) << "quad at " << depths[i] << " m: " << p;
    // White fading into black fog stays grey, so unequal channels would mean a tint.
    EXPECT_EQ(p.r, p.g);
    previous = p.r;
  }
  EXPECT_LE(previous, 1);
  const Vector3 s0 = eye.WorldToScreenPoint(points[0]);
  EXPECT_GE(At(static_cast<int>(s0.x), static_cast<int>(s0.y)).r, 247);  // fog starts at 5 m
}

TEST_F(GlRender, ACameraDrawsIntoATextureThatAQuadShows) {
  auto texture = std::make_shared<Engine::RenderTexture>(128, 128, 24);
  // Depth -1 puts this camera ahead of Eye, so the texture is filled before the quad samples it in
  // the same frame. The clear alpha of 0 marks where nothing was drawn, and the quad's transparent
  // material lets Eye's blue through there.
  Engine::Camera& inner = Scene().AddCamera("Inner", {0, 0, -100}, -1, {1, 1, 1, 0});
  inner.SetTargetTexture(texture);
  inner.SetCullingMask(Engine::LayerMask::Of(5));
  Engine::MeshRenderer& sphere =
      Scene().AddPrimitive("sphere", PrimitiveType::Sphere, {0, 0, -98}, RenderScene::Unlit("green", {0, 1, 0, 1}));
  sphere.GetGameObject().SetLayer(5);
  Engine::Camera& eye = Scene().AddCamera("Eye", {0, 0, -1}, 0, {0, 0, 1, 1});
  // Eye sees the default layer, where the quad is, and Inner sees layer 5, where the sphere is.
  // Neither can draw the other's object, so green on screen has to have come through the texture.
  eye.SetCullingMask(Engine::LayerMask::Of(0));
  auto shows = std::make_shared<Engine::Material>(*Engine::Shader::Find("Sprites/Default"), "picture");
  shows->SetMainTexture(texture);
  Engine::MeshRenderer& quad = Scene().AddPrimitive("screen", PrimitiveType::Quad, {0, 0, 0}, shows);
  quad.GetTransform().SetLocalScale({1.1f, 1.1f, 1});
  Draw();
  std::vector<std::uint8_t> inside;
  ASSERT_TRUE(Device().ReadPixels(*texture, inside));
  Save(inside, 128, 128, ".texture");
  EXPECT_TRUE(Near(GlSceneTest::At(inside, 128, 128, 64, 64), 0, 255, 0));
  EXPECT_EQ(GlSceneTest::At(inside, 128, 128, 1, 1).a, 0);
  EXPECT_TRUE(Near(At(kSize / 2, kSize / 2), 0, 255, 0)) << At(kSize / 2, kSize / 2);
  for (const auto& [x, y] : {std::pair{2, 2}, {kSize - 3, kSize - 3}})
    EXPECT_TRUE(Near(At(x, y), 0, 0, 255)) << x << "," << y << " " << At(x, y);

  // Released, the texture reads as none: the camera draws to the screen, nothing samples freed storage.
  texture->Release();
  Draw();
  // The camera and the material still hold the texture during the Draw() above, so the failed read
  // also shows that drawing did not bring its storage back.
  EXPECT_FALSE(Device().ReadPixels(*texture, inside));
}

TEST_F(GlRender, AMaterialCopysOffsetScrollsItsQuadWhileTheSharedMaterialsUsersStay) {
  auto stripes = Halvorn::Testing::Stripes();
  Engine::Camera& eye = Scene().AddCamera("Eye", {0, 0, -1}, 0, {1, 0, 0, 1});
  eye.SetOrthographic(true);
  eye.SetOrthographicSize(0.5f);  // the view is 1 m square: each quad below fills half of it
  auto shared = RenderScene::Unlit("striped", {1, 1, 1, 1});
  shared->SetMainTexture(stripes);
  Engine::MeshRenderer& left = Scene().AddPrimitive("left", PrimitiveType::Quad, {-0.25f, 0, 0}, shared);
  Engine::MeshRenderer& right = Scene().AddPrimitive("right", PrimitiveType::Quad, {0.25f, 0, 0}, shared);
  left.GetTransform().SetLocalScale({0.5f, 1, 1});
  right.GetTransform().SetLocalScale({0.5f, 1, 1});
  // Each quad is 32 pixels wide, eight pixels a stripe; sample the middle of each stripe.
  auto row = [&](int first) {
    std::string seen;
    // For the left quad, `first` = 0 samples columns 4, 12, 20 and 28; the right quad starts at
    // 32.
    for (int stripe = 0; stripe < 4; ++stripe) seen += At(first + stripe * 8 + 4, kSize / 2).r > 128 ? 'W' : 'B';
    return seen;
  };
  Draw();
  EXPECT_EQ(row(0), "BWBW");
  EXPECT_EQ(row(32), "BWBW");

  // Material() gives this renderer its own copy, so the offset leaves the right quad and the
  // shared material as they were. A quarter of the quad's 32 pixels is 8, one stripe.
  left.Material()->SetMainTextureOffset({0.25f, 0});  // one stripe along
  Draw();
  EXPECT_EQ(row(0), "WBWB");
  EXPECT_EQ(row(32), "BWBW");
  EXPECT_EQ(shared->MainTextureOffset(), Engine::Vector2(0, 0));

  // New pixels reach the device once applied.
  for (int x = 0; x < 16; ++x) stripes->SetPixel(x, 0, {1, 1, 1, 1});
  stripes->Apply();
  Draw();
  EXPECT_EQ(row(32), "WWWW");
}

TEST_F(GlRender, DrawsTheSameListAsTheNullDevice) {
  auto build = [](RenderScene& scene) {
    scene.AddCamera("Back", {0, 0, -8}, -1);
    Engine::Camera& front = scene.AddCamera("Front", {0, 1, -6}, 2);
    front.SetClearFlags(Engine::CameraClearFlags::Depth);
    auto glass = std::make_shared<Engine::Material>(*Engine::Shader::Find("Sprites/Default"), "glass");
    scene.AddPrimitive("ball", PrimitiveType::Sphere, {1, 0, 2}, RenderScene::Unlit("red", {1, 0, 0, 1}));
    scene.AddPrimitive("box", PrimitiveType::Cube, {-1, 0, 0}, RenderScene::Unlit("blue", {0, 0, 1, 1}));
    scene.AddPrimitive("pane", PrimitiveType::Quad, {0, 0, -1}, glass);
    scene.AddPrimitive("far pane", PrimitiveType::Quad, {0, 0, 3}, glass);
    // Behind both cameras, which look along +z from z = -8 and z = -6, so it must appear in
    // neither list.
    scene.AddPrimitive("away", PrimitiveType::Cube, {0, 0, -50}, RenderScene::Unlit("red", {1, 0, 0, 1}));
  };
  Halvorn::Testing::EventRecorder hooks;
  auto listen = [&](Engine::Camera* c) {
    const auto name = [](Engine::Camera& cam) { return cam.Name(); };
    hooks.Record(c->PreRender, "pre", name);
    hooks.Record(c->PostRender, "post", name);
  };
  build(Scene());
  // Hooks can be attached only once build() has made the cameras, and the null scene has cameras
  // of its own, so this step is repeated for it below.
  for (Engine::Camera* c : Scene().Render().CamerasInDrawOrder()) listen(c);
  Device().SetRecording(true);
  Draw(10);
  const auto glList = Device().Recorded();
  // Copied before hooks.Clear(), because the same recorder is used again for the null run.
  const auto glHooks = hooks.Seen();
  // Ten frames, two cameras, and the four objects in view: ball, box and the two panes.
  ASSERT_EQ(glList.size(), 10u * 2 * 4);
  // Index 3 is the fourth and last draw of the Back camera in the first frame. From z = -8 the far
  // pane is 11 m away and this one 7 m, and transparent objects go from back to front.
  EXPECT_EQ(glList[3].renderer, "pane");  // the nearer pane draws last

  hooks.Clear();
  // Matching dimensions keep the aspect ratio, and with it the culling, the same on both devices.
  Engine::NullRenderDevice null{Device().Width(), Device().Height()};
  null.SetRecording(true);
  {
    RenderScene nullScene(null);
    build(nullScene);
    for (Engine::Camera* c : nullScene.Render().CamerasInDrawOrder()) listen(c);
    // The frame count has to match the ten drawn above, since both lists are compared whole.
    nullScene.Run(10);
  }
  EXPECT_EQ(null.Recorded(), glList);
  EXPECT_EQ(hooks.Seen(), glHooks);
}

}  // namespace
