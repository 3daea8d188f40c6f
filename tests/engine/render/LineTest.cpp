// Lines and trails as the device gets them: bands of the right width and colour facing the
// camera, nothing (and one warning) for a line that cannot be drawn, trails that follow their
// object and age away.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/render/LineRenderer.h"
#include "engine/render/NullRenderDevice.h"
#include "engine/render/TrailRenderer.h"
#include "tests/engine/render/RenderScene.h"
#include "tests/support/CapturedDiagnostics.h"
#include "tests/support/CaseNames.h"

namespace {

using Engine::LineRenderer;
using Engine::Vector3;
using Halvorn::Testing::RenderScene;

// The camera sits ten units back on Z and looks at lines near the origin, and the device records
// its draws so that a test can count them and read their material.
class Lines : public testing::Test {
 protected:
  Lines() {
    device.SetRecording(true);
    scene.AddCamera("Eye", {0, 0, -10});
  }

  // The object's name matters to the caller: the warning for a line that cannot be drawn has to
  // quote it.
  LineRenderer& AddLine(const std::string& name, std::vector<Vector3> points) {
    LineRenderer& line = Engine::GameObject::Create(name).AddComponent<LineRenderer>();
    line.SetPositions(std::move(points));
    return line;
  }

  // Declared before the scene, which is built on it: members are built in this order and destroyed
  // in reverse, so the device outlives the scene.
  Engine::NullRenderDevice device{64, 64};
  // A sixteenth is exact in binary, so sixteen frames add up to one second with no rounding.
  RenderScene scene{device, 1.0 / 16};
};

TEST_F(Lines, ABandOfTheWidthAndColoursAlongTheLineFacesTheCamera) {
  LineRenderer& line = AddLine("band", {{-2, 0, 0}, {0, 0, 0}, {2, 0, 0}});
  line.SetStartWidth(0.5f);
  line.SetEndWidth(1.5f);
  line.SetStartColor({1, 0, 0, 1});
  line.SetEndColor({0, 0, 1, 1});
  scene.Run();
  const Engine::Mesh* mesh = line.DrawMesh();
  ASSERT_NE(mesh, nullptr);
  // Two vertices for each of the three points, one on either edge of the band.
  ASSERT_EQ(mesh->VertexCount(), 6u);
  // Across the line in the camera's picture plane: along Y for a line along X seen down Z.
  for (std::size_t i = 0; i < 3; ++i) {
    const Vector3 across = mesh->Vertices()[2 * i + 1] - mesh->Vertices()[2 * i];
    // The width runs evenly from 0.5 to 1.5 along the line, so the three points expect 0.5, 1.0
    // and 1.5.
    EXPECT_NEAR(across.Magnitude(), 0.5f + 0.5f * static_cast<float>(i), 1e-5f);
    // The length lies wholly in Y, so the band is not tilted away from the camera.
    EXPECT_NEAR(std::abs(across.y), across.Magnitude(), 1e-5f);
  }
  EXPECT_EQ(mesh->Colors()[0], (Engine::Color{1, 0, 0, 1}));
  // Vertex 2 belongs to the middle point, halfway from red to blue, so each has 0.5.
  EXPECT_EQ(mesh->Colors()[2], (Engine::Color{0.5f, 0, 0.5f, 1}));
  // Vertex 4 belongs to the last point: unless tiling is set, the texture is stretched once over
  // the whole line.
  EXPECT_EQ(mesh->Uv()[4].x, 1);
  ASSERT_EQ(device.Recorded().size(), 1u);
  EXPECT_EQ(device.Recorded()[0].material, "Default-Line");
}

TEST_F(Lines, TheCurveAndGradientFormsShapeTheBand) {
  LineRenderer& line = AddLine("shaped", {{-2, 0, 0}, {0, 0, 0}, {2, 0, 0}});
  // The curve falls from 2 to 0 and is scaled by the multiplier of 0.5, so the width is 1 at the
  // start and 0.5 at the middle point.
  line.SetWidthCurve(Engine::AnimationCurve::Linear(0, 2, 1, 0));
  line.SetWidthMultiplier(0.5f);
  // Colour and alpha have keys of their own: halfway, red has risen from 0 to 0.5 while alpha has
  // dropped from 1 to 0.5.
  line.SetColorGradient(Engine::Gradient({{{0, 1, 0, 1}, 0}, {{1, 1, 1, 1}, 1}}, {{1, 0}, {0, 1}}));
  line.SetTextureMode(Engine::LineTextureMode::Tile);
  scene.Run();
  const Engine::Mesh* mesh = line.DrawMesh();
  ASSERT_NE(mesh, nullptr);
  EXPECT_NEAR((mesh->Vertices()[1] - mesh->Vertices()[0]).Magnitude(), 1, 1e-5f);
  EXPECT_NEAR((mesh->Vertices()[3] - mesh->Vertices()[2]).Magnitude(), 0.5f, 1e-5f);
  EXPECT_NEAR(mesh->Colors()[2].r, 0.5f, 1e-5f);
  EXPECT_NEAR(mesh->Colors()[2].a, 0.5f, 1e-5f);
  // The line is 4 long, from -2 to 2, so the coordinate ends at 4 and not at 1.
  EXPECT_EQ(mesh->Uv()[4].x, 4) << "tiled once a metre";
}

TEST_F(Lines, LocalPointsFollowTheObject) {
  LineRenderer& line = AddLine("local", {{0, 0, 0}, {1, 0, 0}});
  line.SetUseWorldSpace(false);
  line.GetTransform().SetPosition({3, 0, 0});
  scene.Run();
  // The points' centre of 0.5 is carried along by the object's 3; taken as world points, they
  // would stay centred on 0.5.
  EXPECT_NEAR(line.Bounds().center.x, 3.5f, 1e-5f);
}

// The width goes in as the multiplier, and the warning is a part of the expected text.
struct UndrawableLine {
  std::string name;
  std::vector<Vector3> points;
  float width;
  std::string warning;
};
std::string CaseName(const UndrawableLine& c) { return c.name; }
void PrintTo(const UndrawableLine& c, std::ostream* os) { *os << c.name; }

class LineThatCannotBeDrawn : public Lines, public testing::WithParamInterface<UndrawableLine> {};

TEST_P(LineThatCannotBeDrawn, DrawsNothingAndWarnsOnce) {
  const UndrawableLine& c = GetParam();
  // Captured from before the line exists, so a warning given while it is being set up would be
  // counted too.
  Halvorn::Testing::CapturedDiagnostics diagnostics;
  LineRenderer& line = AddLine("broken", c.points);
  line.SetWidthMultiplier(c.width);
  // Five frames, each with the fault still there, must give one warning between them and not five.
  scene.Run(5);
  EXPECT_EQ(line.DrawMesh(), nullptr);
  EXPECT_TRUE(device.Recorded().empty());
  const auto warnings = diagnostics.Messages(Engine::Severity::Warning);
  // An ASSERT, as the checks below index the first warning.
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find(c.warning), std::string::npos) << warnings[0];
  EXPECT_NE(warnings[0].find("'broken'"), std::string::npos) << warnings[0];
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Each row spoils either the points or the width and leaves the other usable, so the warning can
// be traced to one cause. The point number in the last row counts from zero.
INSTANTIATE_TEST_SUITE_P(
    Lines, LineThatCannotBeDrawn,
    testing::Values(UndrawableLine{"OnePoint", {{0, 0, 0}}, 1, "fewer than two points"},
                    UndrawableLine{"NoPoints", {}, 1, "fewer than two points"},
                    UndrawableLine{"ZeroWidth", {{0, 0, 0}, {1, 0, 0}}, 0, "width is zero"},
                    UndrawableLine{"WidthNotFinite", {{0, 0, 0}, {1, 0, 0}}, kNaN, "width is not finite"},
                    UndrawableLine{"PointNotFinite", {{0, 0, 0}, {kNaN, 0, 0}}, 1, "point 1 is not finite"}),
    Halvorn::Testing::NameOfCase{});

TEST_F(Lines, ATrailFollowsItsObjectAndAgesAway) {
  Engine::TrailRenderer& trail = Engine::GameObject::Create("trail").AddComponent<Engine::TrailRenderer>();
  // Eight frames take half a second, and the first point is 7/16 of a second old at the last of
  // them, just inside this limit.
  trail.SetTime(0.5f);
  // Each step of 0.25 is longer than this, so each of the eight frames leaves a point.
  trail.SetMinVertexDistance(0.1f);
  for (int i = 0; i < 8; ++i) {
    trail.GetTransform().SetPosition({static_cast<float>(i) * 0.25f, 0, 0});
    scene.Run();
  }
  EXPECT_EQ(trail.PositionCount(), 8);
  ASSERT_NE(trail.DrawMesh(), nullptr);
  scene.Run(16);  // standing still for a second: the moving part has aged away
  // One point may remain, since the trail is still emitting where the object stands.
  EXPECT_LE(trail.PositionCount(), 1);
  // With emission off nothing replaces the last point, so it ages away as well.
  trail.SetEmitting(false);
  scene.Run(16);
  EXPECT_EQ(trail.PositionCount(), 0);
  EXPECT_EQ(trail.DrawMesh(), nullptr);
}

TEST_F(Lines, AClearedTrailDrawsNothing) {
  Engine::TrailRenderer& trail = Engine::GameObject::Create("trail").AddComponent<Engine::TrailRenderer>();
  for (int i = 0; i < 4; ++i) {
    trail.GetTransform().SetPosition({static_cast<float>(i), 0, 0});
    scene.Run();
  }
  ASSERT_NE(trail.DrawMesh(), nullptr);
  trail.Clear();
  // Drops the draws made before the clear, so that the empty record below speaks for the next
  // frame alone.
  device.ClearRecorded();
  scene.Run();
  EXPECT_EQ(trail.DrawMesh(), nullptr) << "a single new point is not a band";
  EXPECT_TRUE(device.Recorded().empty());
}

}  // namespace
