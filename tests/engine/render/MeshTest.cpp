/*
 * Checks the rules a mesh keeps while its arrays are written: matching lengths, indices in range,
 * finite values, and a refused write that changes nothing. Square() supplies a filled mesh that
 * the tests then alter or try to spoil. The refusals run from a table in which each row makes one
 * bad write, and its message is looked for among the captured diagnostics. A second table builds
 * the stock primitives and compares their size, normals and winding. Vertices are set before
 * everything else, as the other arrays and the triangle indices are checked against their count.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/render/Mesh.h"
#include "engine/render/MeshPrimitives.h"
#include "tests/support/CapturedDiagnostics.h"
#include "tests/support/CaseNames.h"

namespace {

using Engine::Color;
using Engine::Mesh;
using Engine::PrimitiveType;
using Engine::Vector2;
using Engine::Vector3;
using Halvorn::Testing::CapturedDiagnostics;

// A unit square of two triangles with every per-vertex array filled.
Mesh Square() {
  Mesh mesh("square");
  // Index 1 lies above index 0, and index 2 to its right.
  mesh.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}});
  mesh.SetNormals(std::vector<Vector3>(4, Vector3::Back()));
  mesh.SetUv({{0, 0}, {0, 1}, {1, 0}, {1, 1}});
  mesh.SetColors(std::vector<Color>(4, Color{1, 1, 1, 1}));
  // Both triangles run clockwise seen from -Z: up and then right for the first, whose edges give
  // the cross product (0,0,-1), in line with the Back normals above.
  mesh.SetTriangles({0, 1, 2, 1, 3, 2});
  return mesh;
}

TEST(Mesh, BuiltAtRunTimeKeepsItsArraysAndBounds) {
  Mesh mesh = Square();
  EXPECT_EQ(mesh.VertexCount(), 4u);
  EXPECT_EQ(mesh.Bounds().Min(), Vector3(0, 0, 0));
  EXPECT_EQ(mesh.Bounds().Max(), Vector3(1, 1, 0));
  EXPECT_EQ(mesh.Triangles(), (std::vector<std::uint32_t>{0, 1, 2, 1, 3, 2}));

  // A write-back of the same count moves the vertices and the bounds with them.
  std::vector<Vector3> moved = mesh.Vertices();
  for (Vector3& v : moved) v.y += 2;
  // Read just before the write, so the comparison covers that write alone.
  const auto before = mesh.Version();
  ASSERT_TRUE(mesh.SetVertices(moved));
  // An accepted write raises the version; MeshRefuses checks that a refused one leaves it alone.
  EXPECT_GT(mesh.Version(), before);
  EXPECT_EQ(mesh.Bounds().Min(), Vector3(0, 2, 0));
  // Y now runs from 2 to 3, which puts the centre at 2.5.
  EXPECT_EQ(mesh.Bounds().center, Vector3(0.5f, 2.5f, 0));
}

TEST(Mesh, SubMeshesKeepTheirOwnTriangles) {
  Mesh mesh = Square();
  // The count is raised first, because triangles for a sub-mesh that does not exist are refused.
  ASSERT_TRUE(mesh.SetSubMeshCount(2));
  ASSERT_TRUE(mesh.SetTriangles({0, 1, 2}, 0));
  ASSERT_TRUE(mesh.SetTriangles({1, 3, 2}, 1));
  EXPECT_EQ(mesh.GetTriangles(1), (std::vector<std::uint32_t>{1, 3, 2}));
  // Without an index the sub-meshes come back joined, in their order.
  EXPECT_EQ(mesh.Triangles(), (std::vector<std::uint32_t>{0, 1, 2, 1, 3, 2}));
  // Reading past the last sub-mesh gives an empty list, whereas writing there is an error.
  EXPECT_TRUE(mesh.GetTriangles(2).empty());
  ASSERT_TRUE(mesh.SetSubMeshCount(1));
  // Lowering the count drops the second sub-mesh's three indices with it and leaves the first's.
  EXPECT_EQ(mesh.TriangleIndexCount(), 3u);
}

TEST(Mesh, ClearLetsTheVertexCountChange) {
  Mesh mesh = Square();
  // While the square's normals and other arrays are there, three vertices would be refused as not
  // fitting four; clearing removes them.
  mesh.Clear();
  // One empty sub-mesh is left, so triangles can be set without giving a count first.
  EXPECT_EQ(mesh.SubMeshCount(), 1);
  ASSERT_TRUE(mesh.SetVertices({{0, 0, 0}, {0, 0, 1}, {1, 0, 0}}));
  ASSERT_TRUE(mesh.SetTriangles({0, 1, 2}));
  // The edges (0,0,1) and (1,0,0) have the cross product (0,1,0), so each corner gets Up.
  mesh.RecalculateNormals();
  // Clockwise seen from above: the front faces up.
  for (const Vector3& n : mesh.Normals()) EXPECT_EQ(n, Vector3::Up());
}

// One write that must be refused. A plain function pointer is enough, as the lambdas in the table
// capture nothing.
struct BadWrite {
  std::string name;
  bool (*write)(Mesh&);
  std::string message;
};
std::string CaseName(const BadWrite& c) { return c.name; }
void PrintTo(const BadWrite& c, std::ostream* os) { *os << c.name; }

class MeshRefuses : public testing::TestWithParam<BadWrite> {};

// The refusal has to be complete: false returned, one error naming the mesh, and its arrays and
// version the same as in a copy taken beforehand.
TEST_P(MeshRefuses, WritesThatDoNotFitAndKeepsTheMesh) {
  Mesh mesh = Square();
  const Mesh before = mesh;
  // Started after the square is built, so the single error counted below comes from the bad write.
  CapturedDiagnostics diagnostics;
  EXPECT_FALSE(GetParam().write(mesh));
  EXPECT_EQ(diagnostics.Errors(), 1);
  EXPECT_TRUE(diagnostics.Contains("Mesh 'square'"));
  EXPECT_TRUE(diagnostics.Contains(GetParam().message)) << diagnostics.Entries().at(0).message;
  EXPECT_EQ(mesh.Vertices(), before.Vertices());
  EXPECT_EQ(mesh.Normals(), before.Normals());
  EXPECT_EQ(mesh.Uv(), before.Uv());
  EXPECT_EQ(mesh.Triangles(), before.Triangles());
  EXPECT_EQ(mesh.Version(), before.Version());
}

INSTANTIATE_TEST_SUITE_P(
    Mesh, MeshRefuses,
    testing::Values(BadWrite{"FewerVerticesThanItsNormals",
                             [](Mesh& m) {
                               return m.SetVertices({{0, 0, 0}, {1, 1, 1}});
                             },
                             "2 vertices given for a mesh of 4"},
                    BadWrite{"MoreVerticesThanItsNormals",
                             [](Mesh& m) { return m.SetVertices(std::vector<Vector3>(5)); }, "5 vertices given"},
                    BadWrite{"NonFinitePosition",
                             [](Mesh& m) {
                               // Four vertices, the count that fits, so the NaN is what gets this
                               // refused.
                               return m.SetVertices({{0, 0, 0}, {0, NAN, 0}, {1, 0, 0}, {1, 1, 0}});
                             },
                             "vertex 1 is not a finite position"},
                    BadWrite{"InfinitePosition",
                             [](Mesh& m) {
                               // Infinity is refused as NaN is, and here in the last vertex, so
                               // the check has to reach the end of the list.
                               return m.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {INFINITY, 1, 0}});
                             },
                             "vertex 3 is not a finite position"},
                    BadWrite{"NormalsOfAnotherLength", [](Mesh& m) { return m.SetNormals(std::vector<Vector3>(3)); },
                             "3 normals given for 4 vertices"},
                    BadWrite{"TextureCoordinatesOfAnotherLength",
                             [](Mesh& m) { return m.SetUv(std::vector<Vector2>(6)); },
                             "6 texture coordinates given for 4 vertices"},
                    BadWrite{"ColoursOfAnotherLength", [](Mesh& m) { return m.SetColors(std::vector<Color>(1)); },
                             "1 colours given"},
                    BadWrite{"NonFiniteNormal",
                             [](Mesh& m) {
                               return m.SetNormals({{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, NAN}});
                             },
                             "normals 3 is not finite"},
                    BadWrite{"TriangleIndexPastTheVertices",
                             [](Mesh& m) {
                               // Four vertices allow indices 0 to 3, so 4 is the first one out of
                               // range.
                               return m.SetTriangles({0, 1, 4});
                             },
                             "triangle index 4 is past the 4 vertices"},
                    BadWrite{"TrianglesNotWhole",
                             [](Mesh& m) {
                               // Each index is in range; the fault is the count, which is not a
                               // multiple of three.
                               return m.SetTriangles({0, 1, 2, 3});
                             },
                             "4 triangle indices are not whole triangles"},
                    BadWrite{"TrianglesOfAMissingSubMesh",
                             [](Mesh& m) {
                               // The indices are good, but the square has just sub-mesh 0.
                               return m.SetTriangles({0, 1, 2}, 1);
                             },
                             "sub-mesh 1 does not exist"},
                    BadWrite{"NegativeSubMeshCount", [](Mesh& m) { return m.SetSubMeshCount(-1); }, "is negative"}),
    Halvorn::Testing::NameOfCase{});

// With no normals or other per-vertex arrays to match, the count is free as long as the vertices
// the triangles use exist: five still cover index 2, two do not.
TEST(Mesh, VerticesAloneMayChangeCountWhileTrianglesStayInRange) {
  Mesh mesh("positions");
  ASSERT_TRUE(mesh.SetVertices(std::vector<Vector3>(3)));
  ASSERT_TRUE(mesh.SetTriangles({0, 1, 2}));
  EXPECT_TRUE(mesh.SetVertices(std::vector<Vector3>(5)));
  CapturedDiagnostics diagnostics;
  EXPECT_FALSE(mesh.SetVertices(std::vector<Vector3>(2)));
  EXPECT_TRUE(diagnostics.Contains("a triangle uses vertex 2"));
  // The refused write leaves the five vertices of the last accepted one.
  EXPECT_EQ(mesh.VertexCount(), 5u);
}

// The size is the full extent along each axis, and the triangle count is a lower bound, so a finer
// mesh also passes.
struct PrimitiveCase {
  PrimitiveType type;
  std::string name;
  Vector3 size;
  std::size_t minTriangles;
};
std::string CaseName(const PrimitiveCase& c) { return c.name; }
void PrintTo(const PrimitiveCase& c, std::ostream* os) { *os << c.name; }

class Primitive : public testing::TestWithParam<PrimitiveCase> {};

TEST_P(Primitive, HasItsSizeAndOutwardFacingTriangles) {
  const PrimitiveCase& c = GetParam();
  const auto mesh = Engine::CreatePrimitiveMesh(c.type);
  EXPECT_EQ(mesh->Name(), c.name);
  EXPECT_EQ(mesh->Bounds().center, Vector3::Zero());
  const Vector3 size = mesh->Bounds().Size();
  EXPECT_NEAR(size.x, c.size.x, 1e-4f);
  EXPECT_NEAR(size.y, c.size.y, 1e-4f);
  EXPECT_NEAR(size.z, c.size.z, 1e-4f);
  ASSERT_EQ(mesh->Normals().size(), mesh->VertexCount());
  ASSERT_EQ(mesh->Uv().size(), mesh->VertexCount());
  for (const Vector3& n : mesh->Normals()) EXPECT_NEAR(n.Magnitude(), 1.0f, 1e-4f);
  for (const Vector2& uv : mesh->Uv()) {
    EXPECT_GE(uv.x, 0.0f);
    EXPECT_LE(uv.x, 1.0f);
    EXPECT_GE(uv.y, 0.0f);
    EXPECT_LE(uv.y, 1.0f);
  }
  const auto triangles = mesh->Triangles();
  // An ASSERT, since the loop below reads three indices at a time.
  ASSERT_EQ(triangles.size() % 3, 0u);
  EXPECT_GE(triangles.size() / 3, c.minTriangles);
  // Each triangle's clockwise front agrees with the normals of its corners.
  const auto& v = mesh->Vertices();
  for (std::size_t i = 0; i < triangles.size(); i += 3) {
    // The cross product of the two edges from the first corner points out of the clockwise front.
    const Vector3 face = Vector3::Cross(v[triangles[i + 1]] - v[triangles[i]], v[triangles[i + 2]] - v[triangles[i]]);
    // The three normals are added because on a curved shape each corner has its own, and their sum
    // stands for the whole triangle.
    const Vector3 corners =
        mesh->Normals()[triangles[i]] + mesh->Normals()[triangles[i + 1]] + mesh->Normals()[triangles[i + 2]];
    // Strictly above zero, so a triangle with no area fails as well as one turned inwards.
    ASSERT_GT(Vector3::Dot(face, corners), 0.0f) << "triangle " << i / 3;
  }
}

// Two triangles make a square: the cube's six faces need 12, and the plane's 200 is what a grid of
// ten by ten squares comes to.
INSTANTIATE_TEST_SUITE_P(Mesh, Primitive,
                         testing::Values(PrimitiveCase{PrimitiveType::Quad, "Quad", {1, 1, 0}, 2},
                                         PrimitiveCase{PrimitiveType::Plane, "Plane", {10, 0, 10}, 200},
                                         PrimitiveCase{PrimitiveType::Cube, "Cube", {1, 1, 1}, 12},
                                         PrimitiveCase{PrimitiveType::Sphere, "Sphere", {1, 1, 1}, 100},
                                         PrimitiveCase{PrimitiveType::Cylinder, "Cylinder", {1, 2, 1}, 80}),
                         Halvorn::Testing::NameOfCase{});

TEST(Mesh, QuadFacesACameraLookingAlongZ) {
  const auto quad = Engine::CreatePrimitiveMesh(PrimitiveType::Quad);
  // Back is towards a camera that looks along +Z, so it sees the quad's front.
  for (const Vector3& n : quad->Normals()) EXPECT_EQ(n, Vector3::Back());
  const auto plane = Engine::CreatePrimitiveMesh(PrimitiveType::Plane);
  for (const Vector3& n : plane->Normals()) EXPECT_EQ(n, Vector3::Up());
}

}  // namespace
