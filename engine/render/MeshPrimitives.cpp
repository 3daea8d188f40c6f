/*
 * Generates the basic shapes as meshes. CreatePrimitiveMesh fills a new MeshBuilder for each call,
 * directly or through a shape function, and Build moves the gathered arrays into a Mesh. Shape
 * code may list a triangle's corners in either order, because the builder turns each one to match
 * an outward direction. Vertices are repeated wherever normals or texture coordinates have to
 * break, as at cube edges and seams.
 */
#include "engine/render/MeshPrimitives.h"

#include <cmath>
#include <cstdint>
#include <numbers>

namespace Engine {

namespace {

// Gathers vertex arrays and orients every triangle so that its front faces `outward`.
class MeshBuilder {
 public:
  std::uint32_t Add(const Vector3& position, const Vector3& normal, const Vector2& uv) {
    vertices_.push_back(position);
    normals_.push_back(normal);
    uv_.push_back(uv);
    return static_cast<std::uint32_t>(vertices_.size() - 1);
  }

  // Skips triangles without area (the poles of a sphere).
  void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c, const Vector3& outward) {
    // The length of this product is twice the area, so the limit drops triangles smaller than
    // about 5e-8. A plain test for zero would miss the sphere's lower pole, where the sine of a
    // float pi is not exactly 0.
    const Vector3 face = Vector3::Cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
    if (face.SqrMagnitude() < 1e-14f) return;
    // A negative dot product means the front looks inward; swapping two corners reverses the
    // winding.
    if (Vector3::Dot(face, outward) < 0) std::swap(b, c);
    triangles_.insert(triangles_.end(), {a, b, c});
  }

  // A grid of cells x cells quads spanning origin + s * u + t * v for s, t in 0..1.
  void Grid(const Vector3& origin, const Vector3& u, const Vector3& v, int cells) {
    // The order v x u makes the normal face the viewer who sees u as right and v as up: (0, 1, 0)
    // x (1, 0, 0) = (0, 0, -1) for the quad.
    const Vector3 normal = Vector3::Cross(v, u).Normalized();
    // Indices count on from what the builder already holds, so grids can be added one after
    // another: the cube's six faces start at 0, 4, 8, 12, 16 and 20.
    const auto first = static_cast<std::uint32_t>(vertices_.size());
    for (int j = 0; j <= cells; ++j)
      for (int i = 0; i <= cells; ++i) {
        const float s = static_cast<float>(i) / static_cast<float>(cells);
        const float t = static_cast<float>(j) / static_cast<float>(cells);
        Add(origin + u * s + v * t, normal, {s, t});
      }
    // A row has one vertex more than it has cells. The plane's 10 cells give 11 x 11 = 121
    // vertices and 200 triangles.
    const auto row = static_cast<std::uint32_t>(cells + 1);
    for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(cells); ++j)
      for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(cells); ++i) {
        const std::uint32_t corner = first + j * row + i;
        // With one cell and first = 0, the row is 2 and the triangles are 0 2 1 and 2 3 1.
        Triangle(corner, corner + row, corner + 1, normal);
        Triangle(corner + row, corner + row + 1, corner + 1, normal);
      }
  }

  // The positions must go in first, as the mesh checks the other arrays against their count. The
  // arrays are moved out, so a builder serves for one Build.
  std::shared_ptr<Mesh> Build(const char* name) {
    auto mesh = std::make_shared<Mesh>(name);
    mesh->SetVertices(std::move(vertices_));
    mesh->SetNormals(std::move(normals_));
    mesh->SetUv(std::move(uv_));
    mesh->SetTriangles(std::move(triangles_));
    return mesh;
  }

 private:
  std::vector<Vector3> vertices_;
  std::vector<Vector3> normals_;
  std::vector<Vector2> uv_;
  std::vector<std::uint32_t> triangles_;
};

constexpr float kPi = std::numbers::pi_v<float>;

void Cube(MeshBuilder& b) {
  // Each face from its lower-left corner as seen from outside, with its right and up edges.
  struct Face {
    Vector3 corner, u, v;
  };
  const Face faces[] = {
      {{-0.5f, -0.5f, -0.5f}, {1, 0, 0}, {0, 1, 0}},  // -Z
      {{0.5f, -0.5f, 0.5f}, {-1, 0, 0}, {0, 1, 0}},   // +Z
      {{0.5f, -0.5f, -0.5f}, {0, 0, 1}, {0, 1, 0}},   // +X
      {{-0.5f, -0.5f, 0.5f}, {0, 0, -1}, {0, 1, 0}},  // -X
      {{-0.5f, 0.5f, -0.5f}, {1, 0, 0}, {0, 0, 1}},   // +Y
      {{-0.5f, -0.5f, 0.5f}, {1, 0, 0}, {0, 0, -1}},  // -Y
  };
  // Each face brings its own four vertices, 24 in all, so the normals stay flat up to the edges.
  for (const Face& f : faces) b.Grid(f.corner, f.u, f.v, 1);
}

void Sphere(MeshBuilder& b) {
  constexpr int kSlices = 24;
  constexpr int kStacks = 16;
  const auto row = static_cast<std::uint32_t>(kSlices + 1);
  for (int j = 0; j <= kStacks; ++j) {
    const float theta = kPi * static_cast<float>(j) / kStacks;  // from the top
    // The last column repeats the first one's positions with u = 1 instead of 0; sharing them
    // would run the whole texture backwards across the last slice. That makes 25 x 17 = 425
    // vertices.
    for (int i = 0; i <= kSlices; ++i) {
      const float phi = 2 * kPi * static_cast<float>(i) / kSlices;
      const Vector3 n{std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
      b.Add(n * 0.5f, n, {static_cast<float>(i) / kSlices, 1 - static_cast<float>(j) / kStacks});
    }
  }
  for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(kStacks); ++j)
    for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(kSlices); ++i) {
      const std::uint32_t a = j * row + i;
      // The quad's middle direction is outward for a sphere about the origin.
      const float theta = kPi * (static_cast<float>(j) + 0.5f) / kStacks;
      const float phi = 2 * kPi * (static_cast<float>(i) + 0.5f) / kSlices;
      const Vector3 out{std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
      // In the top row a and a + 1 are both at the pole, so this triangle is dropped; in the
      // bottom row the second one is. Of 768 triangles 720 remain.
      b.Triangle(a, a + row, a + 1, out);
      b.Triangle(a + 1, a + row, a + row + 1, out);
    }
}

void Cylinder(MeshBuilder& b) {
  constexpr int kSlices = 24;
  // Every slice adds four vertices of its own, 96 for the side. Neighbouring slices repeat the
  // same normals along their common edge, so the side still shades as round.
  for (int i = 0; i < kSlices; ++i) {
    const float phi0 = 2 * kPi * static_cast<float>(i) / kSlices;
    const float phi1 = 2 * kPi * static_cast<float>(i + 1) / kSlices;
    const Vector3 n0{std::cos(phi0), 0, std::sin(phi0)};
    const Vector3 n1{std::cos(phi1), 0, std::sin(phi1)};
    const float u0 = static_cast<float>(i) / kSlices;
    const float u1 = static_cast<float>(i + 1) / kSlices;
    const std::uint32_t a = b.Add(n0 * 0.5f + Vector3(0, -1, 0), n0, {u0, 0});
    const std::uint32_t c = b.Add(n0 * 0.5f + Vector3(0, 1, 0), n0, {u0, 1});
    const std::uint32_t d = b.Add(n1 * 0.5f + Vector3(0, -1, 0), n1, {u1, 0});
    const std::uint32_t e = b.Add(n1 * 0.5f + Vector3(0, 1, 0), n1, {u1, 1});
    const Vector3 out = (n0 + n1).Normalized();
    b.Triangle(a, c, d, out);
    b.Triangle(c, e, d, out);
  }
  // The caps have vertices of their own because their normals point along Y, while the side's
  // point outward at the same rim.
  for (const float y : {-1.0f, 1.0f}) {
    const Vector3 normal{0, y, 0};
    const std::uint32_t centre = b.Add({0, y, 0}, normal, {0.5f, 0.5f});
    std::uint32_t previous = 0;
    // The loop runs one step past the last slice to close the circle: 25 rim vertices make 24
    // triangles.
    for (int i = 0; i <= kSlices; ++i) {
      const float phi = 2 * kPi * static_cast<float>(i) / kSlices;
      const std::uint32_t rim = b.Add({std::cos(phi) * 0.5f, y, std::sin(phi) * 0.5f}, normal,
                                      {0.5f + std::cos(phi) * 0.5f, 0.5f + std::sin(phi) * 0.5f});
      // The corner order is the same for both caps. It faces down as written, so Triangle() swaps
      // it for the upper one.
      if (i > 0) b.Triangle(centre, previous, rim, normal);
      previous = rim;
    }
  }
}

}  // namespace

std::shared_ptr<Mesh> CreatePrimitiveMesh(PrimitiveType type) {
  MeshBuilder b;
  switch (type) {
    case PrimitiveType::Quad:
      b.Grid({-0.5f, -0.5f, 0}, {1, 0, 0}, {0, 1, 0}, 1);
      return b.Build("Quad");
    case PrimitiveType::Plane:
      b.Grid({-5, 0, -5}, {10, 0, 0}, {0, 0, 10}, 10);
      return b.Build("Plane");
    case PrimitiveType::Cube:
      Cube(b);
      return b.Build("Cube");
    case PrimitiveType::Sphere:
      Sphere(b);
      return b.Build("Sphere");
    case PrimitiveType::Cylinder:
      Cylinder(b);
      return b.Build("Cylinder");
  }
  // A value that matches no case gives a mesh without vertices, not null.
  return b.Build("Empty");
}

}  // namespace Engine
