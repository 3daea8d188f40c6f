#pragma once
// Where particles are born and which way they leave, in the system's own space: inside a sphere
// (outward), from the disc at the base of a cone (along +Z, spread out to the cone's angle),
// inside a box (along +Z), or on the triangles of a mesh (along each triangle's normal, triangles
// picked by area).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Vector3.h"
#include "engine/render/Mesh.h"

namespace Engine {

enum class ParticleSystemShapeType { Sphere, Cone, Box, Mesh };

struct ParticleSpawn {
  Vector3 position;
  Vector3 direction;  // unit length
};

class ParticleShape {
 public:
  bool enabled = true;
  ParticleSystemShapeType shapeType = ParticleSystemShapeType::Cone;
  float radius = 1;        // sphere and cone, metres
  float angle = 25;        // cone, degrees from +Z
  Vector3 scale{1, 1, 1};  // box size, metres

  const std::shared_ptr<Engine::Mesh>& Mesh() const { return mesh_; }
  void SetMesh(std::shared_ptr<Engine::Mesh> mesh);
  // A mesh shape needs triangles; false, with the reason, for one without.
  bool Check(std::string& problem) const;

  // A birth place from the engine's random numbers; at the origin along +Z for a mesh shape
  // without triangles. Allocates nothing once the mesh's triangle areas are known.
  ParticleSpawn Sample() const;

 private:
  void Measure() const;

  std::shared_ptr<Engine::Mesh> mesh_;
  mutable std::uint64_t measuredVersion_ = ~0ull;
  mutable std::uint64_t measuredId_ = 0;
  mutable std::vector<float> cumulativeArea_;  // per triangle of the mesh, all sub-meshes
  mutable std::vector<std::uint32_t> triangles_;
};

}  // namespace Engine
