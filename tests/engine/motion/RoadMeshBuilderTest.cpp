// Roads along scene paths: a ray down hits the road's own collider inside its width and misses it
// outside, the mesh has its expected shape and tiling, and it follows the path when it changes.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/motion/RoadMeshBuilder.h"
#include "engine/motion/SplinePath.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshFilter.h"
#include "tests/engine/physics/PhysicsFixture.h"
#include "tests/support/CapturedDiagnostics.h"

namespace {

using Engine::GameObject;
using Engine::MeshCollider;
using Engine::RoadMeshBuilder;
using Engine::SplinePath;
using Engine::Vector3;
using Halvorn::Testing::PhysicsScene;

// Lays straight roads along the z axis and checks them by casting rays down and by counting mesh
// vertices. MakeRoad puts a path, a road builder and a collider on one object and returns
// references to all of them, so a test can change one part and watch the others. Each test creates
// its PhysicsScene before any object, and runs it before it looks at a mesh or collider that
// depends on the path. The last two tests use a path alone, for its world-space queries and its
// validation.
struct Road {
  GameObject& object;
  SplinePath& path;
  RoadMeshBuilder& builder;
  MeshCollider& collider;
};

Road MakeRoad(float width) {
  GameObject& object = GameObject::Create("road");
  SplinePath& path = object.AddComponent<SplinePath>();
  path.SetPoints({{0, 0, 0}, {0, 0, 50}, {0, 0, 100}});
  path.SetVertexSpacing(1);
  RoadMeshBuilder& builder = object.AddComponent<RoadMeshBuilder>();
  builder.SetRoadWidth(width);
  MeshCollider& collider = object.AddComponent<MeshCollider>();
  return {object, path, builder, collider};
}

struct RayCase {
  std::string name;
  // Distance along x from the centre line; negative is to the left.
  float offCentre;
  bool hits;
};

class RoadRays : public testing::TestWithParam<RayCase> {};

TEST_P(RoadRays, ARayDownHitsTheRoadsOwnColliderOnlyWithinItsWidth) {
  PhysicsScene scene;
  Road road = MakeRoad(8);
  // The road's shape reaches the collider while the scene runs, so the ray has to come afterwards.
  scene.Run(2);
  Engine::RaycastHit hit;
  // The ray starts 5 above the road and may travel 10, so it reaches well past the surface. At z =
  // 40 it is far from both ends, and only the sideways offset decides the result.
  const bool hits = Engine::Physics::Raycast({GetParam().offCentre, 5, 40}, Vector3::Down(), hit, 10);
  ASSERT_EQ(hits, GetParam().hits);
  if (!hits) return;
  EXPECT_EQ(hit.collider, &road.collider);
  EXPECT_NEAR(hit.point.y, 0, 1e-3f);
  EXPECT_NEAR(hit.normal.y, 1, 1e-3f);
}

// A road 8 wide reaches 4 to each side, so 3.9 and 4.1 fall just inside and just outside the edge.
INSTANTIATE_TEST_SUITE_P(Roads, RoadRays,
                         testing::Values(RayCase{"OnTheCentreLine", 0, true}, RayCase{"InsideTheRightEdge", 3.9f, true},
                                         RayCase{"InsideTheLeftEdge", -3.9f, true},
                                         RayCase{"PastTheRightEdge", 4.1f, false},
                                         RayCase{"PastTheLeftEdge", -4.1f, false}),
                         [](const auto& info) { return info.param.name; });

TEST(Roads, TheMeshHasEightVerticesPerPathVertexAndTilesByLength) {
  PhysicsScene scene;
  Road road = MakeRoad(8);
  road.builder.SetTextureTiling(0.25f);
  scene.Run(1);
  const Engine::Mesh* mesh = road.object.GetComponent<Engine::MeshFilter>()->SharedMesh().get();
  ASSERT_NE(mesh, nullptr);
  const std::size_t pathVertices = road.path.Path().Vertices().size();
  ASSERT_EQ(pathVertices, 101u);
  EXPECT_EQ(mesh->VertexCount(), 8 * pathVertices);
  // Each of the 100 stretches between path vertices has 8 triangles of 3 indices, 2400 in all.
  EXPECT_EQ(mesh->TriangleIndexCount(), 8 * 3 * (pathVertices - 1));
  // The top face's corners at the road's far end: v = 100 m x 0.25 per metre.
  const std::size_t last = 8 * (pathVertices - 1);
  EXPECT_FLOAT_EQ(mesh->Uv()[last].y, 25);
  // Neighbouring corners have u = 0 and u = 1, so the texture spans the width once, whatever the
  // tiling along the length.
  EXPECT_FLOAT_EQ(mesh->Uv()[last].x, 0);
  EXPECT_FLOAT_EQ(mesh->Uv()[last + 1].x, 1);
  EXPECT_NEAR(mesh->Bounds().Size().x, 8, 1e-4f);
  // MakeRoad sets no thickness, so this is the builder's default.
  EXPECT_NEAR(mesh->Bounds().Size().y, 0.15f, 1e-4f);
}

TEST(Roads, TheMeshFollowsThePathAndTheObjectsPose) {
  PhysicsScene scene;
  Road road = MakeRoad(8);
  scene.Run(1);
  // The reference is kept across the change of path: the same mesh object has to be refilled, not
  // replaced, for the later checks to see the new shape.
  const Engine::Mesh& mesh = *road.builder.RoadMesh();
  const std::uint64_t before = mesh.Version();
  road.path.SetPoints({{0, 0, 0}, {0, 0, 20}});
  scene.Run(1);
  EXPECT_NE(mesh.Version(), before);
  // 20 m at a vertex each metre gives 21 path vertices.
  EXPECT_EQ(mesh.VertexCount(), 8u * 21);
  // Moving the road object moves its mesh with it: the mesh stays in the object's own space.
  road.object.GetTransform().SetPosition({100, 0, 0});
  scene.Run(2);
  EXPECT_NEAR(mesh.Bounds().center.x, 0, 1e-3f);
  Engine::RaycastHit hit;
  // The road is now centred on x = 100 with its edge at 104, so 103.9 hits. The same offset at the
  // old place has to miss, which shows that the collider moved too.
  EXPECT_TRUE(Engine::Physics::Raycast({103.9f, 5, 10}, Vector3::Down(), hit, 10));
  EXPECT_FALSE(Engine::Physics::Raycast({3.9f, 5, 10}, Vector3::Down(), hit, 10));
}

TEST(Roads, WithoutWidthOrPathThereIsNoMeshAndTheLogSaysWhy) {
  PhysicsScene scene;
  Halvorn::Testing::CapturedDiagnostics log;
  Road road = MakeRoad(0);
  scene.Run(1);
  // An unusable width leaves an empty mesh, not a null one.
  EXPECT_EQ(road.builder.RoadMesh()->VertexCount(), 0u);
  EXPECT_TRUE(log.Contains("road width must be above 0"));
  // NaN compares false with every number, so a check written as "width <= 0" would let it through.
  road.builder.SetRoadWidth(NAN);
  EXPECT_EQ(road.builder.RoadMesh()->VertexCount(), 0u);

  GameObject& bare = GameObject::Create("bare");
  EXPECT_FALSE(bare.AddComponent<RoadMeshBuilder>().Rebuild());
  EXPECT_TRUE(log.Contains("no SplinePath on the object"));
}

TEST(ScenePaths, QueriesAreInWorldSpaceAndFollowTheObject) {
  PhysicsScene scene;
  GameObject& object = GameObject::Create("path");
  SplinePath& path = object.AddComponent<SplinePath>();
  path.SetPoints({{0, 0, 0}, {0, 0, 10}});
  object.GetTransform().SetPosition({5, 1, 0});
  // Distance 4 is (0, 0, 4) on the path itself and (5, 1, 4) in the world.
  EXPECT_NEAR(path.GetPointAtDistance(4, Engine::EndOfPath::Stop).x, 5, 1e-4f);
  EXPECT_NEAR(path.GetClosestDistanceAlongPath({9, 1, 7}), 7, 1e-4f);
  // Only the object moves; the points are not set again, so the query has to use the current pose.
  object.GetTransform().SetPosition({-5, 1, 0});
  EXPECT_NEAR(path.GetClosestPointOnPath({9, 1, 7}).x, -5, 1e-4f);
  // The nearest point is 7 along a path of 10, so the time is 0.7.
  EXPECT_NEAR(path.GetClosestTimeOnPath({9, 1, 7}), 0.7f, 1e-4f);
}

TEST(ScenePaths, FewerThanTwoDistinctPointsIsNotAPath) {
  PhysicsScene scene;
  SplinePath& path = GameObject::Create("path").AddComponent<SplinePath>();
  std::string problem;
  path.SetPoints({{1, 1, 1}, {1, 1, 1}});
  EXPECT_FALSE(path.Validate(problem));
  EXPECT_NE(problem.find("at least two distinct points"), std::string::npos);
  // The message counts points from 0, so the second one is point 1.
  path.SetPoints({{1, 1, 1}, {NAN, 0, 0}});
  EXPECT_FALSE(path.Validate(problem));
  EXPECT_NE(problem.find("point 1 is not a finite number"), std::string::npos);
  path.SetPoints({{1, 1, 1}, {1, 1, 2}});
  EXPECT_TRUE(path.Validate(problem));
}

}  // namespace
