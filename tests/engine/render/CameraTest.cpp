// Camera geometry and targets on the null device: points between world, screen and viewport,
// rays through pixels, and target textures that go away.

#include <gtest/gtest.h>

#include <memory>

#include "engine/render/NullRenderDevice.h"
#include "tests/engine/render/RenderScene.h"
#include "tests/support/CapturedDiagnostics.h"

namespace {

using Engine::PrimitiveType;
using Engine::Vector3;
using Halvorn::Testing::RenderScene;

// The parameter chooses the projection: true is orthographic, false is perspective. The same
// checks have to hold for both.
class CameraPoints : public testing::TestWithParam<bool> {
 protected:
  // Must be declared before the scene, which is built with a reference to it. Members are built in
  // this order and destroyed in reverse.
  Engine::NullRenderDevice device{64, 48};
  RenderScene scene{device};
};

TEST_P(CameraPoints, RoundTripAndMeetAtTheCentre) {
  Engine::Camera& camera = scene.AddCamera("Eye", {0, 0, -10});
  camera.SetOrthographic(GetParam());
  EXPECT_FLOAT_EQ(camera.Aspect(), 64.0f / 48.0f);
  // The camera looks at the origin, so it lands in the middle of the 64 x 48 screen, at 32 and 24.
  // z is the distance in front of the camera: 0 - (-10) = 10.
  const Vector3 centre = camera.WorldToScreenPoint({0, 0, 0});
  EXPECT_NEAR(centre.x, 32, 1e-3);
  EXPECT_NEAR(centre.y, 24, 1e-3);
  EXPECT_NEAR(centre.z, 10, 1e-3);
  // Up is up on the screen, right is right.
  EXPECT_GT(camera.WorldToScreenPoint({1, 0, 0}).x, 32);
  EXPECT_GT(camera.WorldToScreenPoint({0, 1, 0}).y, 24);
  for (const Vector3& world : {Vector3{1, 2, 3}, Vector3{-3, 0.5f, 20}, Vector3{0, -1, -5}}) {
    // Screen z carries the depth, which is what makes the way back possible. The world point at z
    // = 3 has depth 13; x and y alone would give only a line of points.
    const Vector3 screen = camera.WorldToScreenPoint(world);
    EXPECT_EQ(camera.ScreenToWorldPoint(screen), world) << screen.x << "," << screen.y << "," << screen.z;
    EXPECT_EQ(camera.ViewportToWorldPoint(camera.WorldToViewportPoint(world)), world);
  }
  // A ray through any pixel passes the world point drawn there.
  const Vector3 point{2, -1, 4};
  const Engine::Ray ray = camera.ScreenPointToRay(camera.WorldToScreenPoint(point));
  // Measured from the ray's own origin and not from the camera's position, because orthographic
  // rays start at different places. A direction of length one, times the distance, must then give
  // the same vector.
  const Vector3 toPoint = point - ray.origin;
  EXPECT_EQ(ray.direction * toPoint.Magnitude(), toPoint);
}

INSTANTIATE_TEST_SUITE_P(Camera, CameraPoints, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                           return info.param ? "Orthographic" : "Perspective";
                         });

TEST(CameraViewport, ARectangleMapsScreenPointsIntoItsPart) {
  Engine::NullRenderDevice device{100, 100};
  RenderScene scene{device};
  Engine::Camera& camera = scene.AddCamera("Right half", {0, 0, -10});
  camera.SetRect({0.5f, 0, 0.5f, 1});
  // The rectangle is in fractions of the screen: half of 100 gives x = 50 and width 50. The middle
  // of that part is 50 + 25 = 75, where the world's centre is expected.
  EXPECT_EQ(camera.PixelRect(), (Engine::Rect{50, 0, 50, 100}));
  const Vector3 centre = camera.WorldToScreenPoint({0, 0, 0});
  EXPECT_NEAR(centre.x, 75, 1e-3);
  EXPECT_NEAR(centre.y, 50, 1e-3);
  // Back into the part: (75 - 50) / 50 = 0.5 and 50 / 100 = 0.5, while z passes through unchanged.
  EXPECT_EQ(camera.ScreenToViewportPoint({75, 50, 1}), Vector3(0.5f, 0.5f, 1));
}

TEST(CameraTarget, ATextureDestroyedOrReleasedReadsAsNone) {
  Engine::NullRenderDevice device{64, 64};
  RenderScene scene{device};
  Engine::Camera& camera = scene.AddCamera("Eye", {0, 0, -10});
  auto texture = std::make_shared<Engine::RenderTexture>(128, 32, 16);
  camera.SetTargetTexture(texture);
  EXPECT_EQ(camera.TargetTexture(), texture);
  EXPECT_EQ(camera.PixelWidth(), 128);
  // Released, the texture object still exists but reads as no target, so the width falls back to
  // the screen's 64. The camera still remembers it, and Create brings it back without setting it
  // again.
  texture->Release();
  EXPECT_EQ(camera.TargetTexture(), nullptr);
  EXPECT_EQ(camera.PixelWidth(), 64);
  texture->Create();
  EXPECT_EQ(camera.TargetTexture(), texture);
  // This drops the last owner. The target then reads as none, so the camera must not keep the
  // texture alive itself.
  texture.reset();
  EXPECT_EQ(camera.TargetTexture(), nullptr);
  scene.Run();  // draws to the screen instead
  EXPECT_EQ(device.Passes(), 1);
}

struct TextureCase {
  const char* name;
  Engine::RenderTextureDescriptor asked;
  Engine::RenderTextureDescriptor made;
  // Part of the expected warning, or null when the size fits and nothing may be reported.
  const char* warning;
};

TEST(RenderTextureDescriptor, SizesDepthsAndSamplesOutsideTheirRangeAreClampedWithAWarning) {
  using D = Engine::RenderTextureDescriptor;
  const TextureCase cases[] = {
      {"fits", D{64, 32, 24}, D{64, 32, 24}, nullptr},
      {"zero width", D{0, 32, 24}, D{1, 32, 24}, "width 0 is outside 1..16384; using 1"},
      {"negative height", D{64, -5, 24}, D{64, 1, 24}, "height -5 is outside"},
      {"past the maximum", D{100000, 64, 0}, D{16384, 64, 0}, "width 100000"},
      {"odd depth", D{8, 8, 20}, D{8, 8, 24}, "depth 20 is not 0, 16 or 24"},
      {"odd samples", D{8, 8, 0, Engine::RenderTextureFormat::ARGB32, 3},
       D{8, 8, 0, Engine::RenderTextureFormat::ARGB32, 2}, "3 anti-aliasing samples; using 2"},
  };
  for (const TextureCase& c : cases) {
    // Made anew for each case, so a warning from one cannot satisfy or spoil the check of the
    // next.
    Halvorn::Testing::CapturedDiagnostics diagnostics;
    const Engine::RenderTexture texture(c.asked, "probe");
    EXPECT_EQ(texture.Descriptor(), c.made) << c.name;
    EXPECT_EQ(texture.Width(), c.made.width) << c.name;
    if (c.warning) {
      EXPECT_TRUE(diagnostics.Contains(std::string("Render texture 'probe': ") + c.warning)) << c.name;
    } else {
      EXPECT_TRUE(diagnostics.Entries().empty()) << c.name;
    }
  }
}

TEST(Materials, ARenderersOwnCopyLeavesTheSharedOneAndItsOtherUsers) {
  Engine::NullRenderDevice device{64, 64};
  RenderScene scene{device};
  const auto shared = RenderScene::Unlit("stripes", {1, 1, 1, 1});
  Engine::MeshRenderer& a = scene.AddPrimitive("a", PrimitiveType::Quad, {0, 0, 0}, shared);
  Engine::MeshRenderer& b = scene.AddPrimitive("b", PrimitiveType::Quad, {0, 0, 0}, shared);
  // The first call makes a copy for this renderer and puts it in place of the shared material;
  // later calls return that same copy.
  Engine::Material* own = a.Material();
  ASSERT_NE(own, nullptr);
  EXPECT_NE(own, shared.get());
  EXPECT_EQ(own->Name(), "stripes (Instance)");
  EXPECT_EQ(a.Material(), own);  // made once
  own->SetMainTextureOffset({0.25f, 0});
  // The change went to the copy, so the shared material and "b", which still uses it, are
  // unaffected.
  EXPECT_EQ(shared->MainTextureOffset(), Engine::Vector2(0, 0));
  EXPECT_EQ(b.SharedMaterial(), shared);
  // A clone shares the copy until it asks for its own.
  Engine::MeshRenderer& clone = Engine::Object::Instantiate(a);
  EXPECT_EQ(clone.SharedMaterial().get(), own);
  // The clone's own request makes another copy, or changes through the clone would show on "a" as
  // well.
  EXPECT_NE(clone.Material(), own);
  // Setting a shared material again drops the copy.
  a.SetSharedMaterial(shared);
  EXPECT_EQ(a.SharedMaterial(), shared);
}

TEST(Materials, MeshFilterCopiesItsMeshOnFirstAccess) {
  const auto shared = Engine::CreatePrimitiveMesh(PrimitiveType::Quad);
  Engine::NullRenderDevice device{64, 64};
  RenderScene scene{device};
  Engine::MeshRenderer& r = scene.AddPrimitive("a", PrimitiveType::Quad, {0, 0, 0}, nullptr);
  Engine::MeshFilter& filter = *r.GetComponent<Engine::MeshFilter>();
  filter.SetSharedMesh(shared);
  Engine::Mesh* own = filter.Mesh();
  EXPECT_NE(own, shared.get());
  // The vertices are copied out, changed and set back. The shared mesh must keep z = 0, which
  // shows that the two do not share vertex data.
  std::vector<Vector3> moved = own->Vertices();
  moved[0].z = 3;
  EXPECT_TRUE(own->SetVertices(moved));
  EXPECT_EQ(shared->Vertices()[0].z, 0.0f);
  // The filter goes on giving its first copy, so the edit is not lost to a fresh one.
  EXPECT_EQ(filter.Mesh(), own);
}

}  // namespace
