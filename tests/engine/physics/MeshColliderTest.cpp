// Mesh colliders: triangles under static objects, hulls on dynamic bodies, refreshed when the mesh
// changes.

#include <gtest/gtest.h>

#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshPrimitives.h"
#include "tests/engine/physics/PhysicsFixture.h"
#include "tests/support/CapturedDiagnostics.h"

namespace {

using Engine::GameObject;
using Engine::MeshCollider;
using Engine::RigidBody;
using Engine::Vector3;
using Halvorn::Testing::PhysicsScene;

GameObject& Terrain() {
  GameObject& ground = GameObject::Create("terrain");
  // Stretched along x and z alone, so the surface stays at y = 0 and is wide enough for the ray at
  // (20, 20).
  ground.GetTransform().SetLocalScale({10, 1, 10});
  ground.AddComponent<MeshCollider>().SetSharedMesh(Engine::CreatePrimitiveMesh(Engine::PrimitiveType::Plane));
  return ground;
}

TEST(MeshColliders, ABoxLandsOnAStaticTriangleTerrainAndRaysHitIt) {
  PhysicsScene scene;
  Terrain();
  RigidBody& box = PhysicsScene::BodyBox("box", {0, 3, 0});
  scene.Run(150);
  // The box is 1 m high, so at rest on y = 0 its centre is at 0.5.
  EXPECT_NEAR(box.Position().y, 0.5f, 0.05f);
  Engine::RaycastHit hit;
  ASSERT_TRUE(Engine::Physics::Raycast({20, 5, 20}, Vector3::Down(), hit, 10));
  EXPECT_EQ(hit.collider->Name(), "terrain");
  EXPECT_NEAR(hit.distance, 5, 1e-3);
}

TEST(MeshColliders, OnADynamicBodyTheHullFallsAndRests) {
  PhysicsScene scene;
  PhysicsScene::Box("ground", {0, -0.5f, 0}, {20, 1, 20});
  GameObject& crate = GameObject::Create("crate");
  crate.GetTransform().SetPosition({0, 3, 0});
  crate.AddComponent<MeshCollider>().SetSharedMesh(Engine::CreatePrimitiveMesh(Engine::PrimitiveType::Cube));
  RigidBody& body = crate.AddComponent<RigidBody>();
  scene.Run(150);
  EXPECT_NEAR(body.Position().y, 0.5f, 0.05f);
}

TEST(MeshColliders, FollowTheirMeshWhenItChanges) {
  PhysicsScene scene;
  GameObject& terrain = Terrain();
  // This frame and the ray after it settle that the collider uses the old shape, so the later hit
  // at 2 comes from the change.
  scene.Run();
  Engine::RaycastHit hit;
  ASSERT_TRUE(Engine::Physics::Raycast({0, 5, 0}, Vector3::Down(), hit, 10));
  EXPECT_NEAR(hit.point.y, 0, 1e-3);
  auto mesh = terrain.GetComponent<MeshCollider>()->SharedMesh();
  // Works on a copy and gives it back through SetVertices. The test tells the collider nothing; it
  // has to notice by itself that its shared mesh changed.
  std::vector<Vector3> raised = mesh->Vertices();
  for (Vector3& v : raised) v.y += 2;
  ASSERT_TRUE(mesh->SetVertices(raised));
  scene.Run();
  ASSERT_TRUE(Engine::Physics::Raycast({0, 5, 0}, Vector3::Down(), hit, 10));
  EXPECT_NEAR(hit.point.y, 2, 1e-3);
}

TEST(MeshColliders, WithoutTrianglesTouchNothingAndSaySo) {
  PhysicsScene scene;
  // Set up before the collider exists, so that its report is caught whenever it comes.
  Halvorn::Testing::CapturedDiagnostics diagnostics;
  GameObject& empty = GameObject::Create("hollow");
  empty.AddComponent<MeshCollider>().SetSharedMesh(std::make_shared<Engine::Mesh>("nothing"));
  scene.Run();
  EXPECT_TRUE(diagnostics.Contains("'hollow'"));
  Engine::RaycastHit hit;
  // The ray goes straight down through the place where the object stands, so a hit would mean that
  // a shape was made after all.
  EXPECT_FALSE(Engine::Physics::Raycast({0, 5, 0}, Vector3::Down(), hit, 10));
}

}  // namespace
