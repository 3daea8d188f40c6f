/*
 * Picks where a particle is born and which way it leaves, by shape. For a mesh, Sample first calls
 * Measure, which keeps a running total of the triangle areas so that one random number can pick a
 * triangle by its size. The totals are reused while the mesh's id and version stay the same, and
 * SetMesh resets the remembered version.
 */
#include "engine/render/ParticleShape.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/math/Random.h"

namespace Engine {

void ParticleShape::SetMesh(std::shared_ptr<Engine::Mesh> mesh) {
  mesh_ = std::move(mesh);
  measuredVersion_ = ~0ull;
}

bool ParticleShape::Check(std::string& problem) const {
  if (shapeType != ParticleSystemShapeType::Mesh) return true;
  if (!mesh_ || mesh_->TriangleIndexCount() < 3) {
    problem = mesh_ ? "its shape mesh '" + mesh_->Name() + "' has no triangles" : "its mesh shape has no mesh";
    return false;
  }
  return true;
}

void ParticleShape::Measure() const {
  if (mesh_ && measuredId_ == mesh_->Id() && measuredVersion_ == mesh_->Version()) return;
  cumulativeArea_.clear();
  triangles_ = mesh_ ? mesh_->Triangles() : std::vector<std::uint32_t>{};
  float total = 0;
  for (std::size_t i = 0; i + 2 < triangles_.size(); i += 3) {
    const auto& v = mesh_->Vertices();
    const Vector3 a = v[triangles_[i]], b = v[triangles_[i + 1]], c = v[triangles_[i + 2]];
    // Half the length of the cross product is the triangle's area; areas 1 and 3 are stored as the
    // totals 1 and 4.
    total += Vector3::Cross(b - a, c - a).Magnitude() * 0.5f;
    cumulativeArea_.push_back(total);
  }
  measuredId_ = mesh_ ? mesh_->Id() : 0;
  measuredVersion_ = mesh_ ? mesh_->Version() : ~0ull;
}

ParticleSpawn ParticleShape::Sample() const {
  if (!enabled) return {Vector3::Zero(), Vector3::Forward()};
  switch (shapeType) {
    case ParticleSystemShapeType::Sphere: {
      const Vector3 p = Random::InsideUnitSphere() * radius;
      // Too close to the centre there is no usable outward direction, so a random one is taken; a
      // radius of 0 ends here too.
      const Vector3 d = p.SqrMagnitude() > 1e-12f ? p.Normalized() : Random::OnUnitSphere();
      return {p, d};
    }
    case ParticleSystemShapeType::Cone: {
      const Vector2 disc = Random::InsideUnitCircle();
      // The tangent grows without bound towards 90 degrees, hence the limit of 89. One disc point
      // sets both place and lean: at 45 degrees the rim leaves at 45, the centre straight along
      // +Z.
      const float spread = std::tan(std::clamp(angle, 0.0f, 89.0f) * std::numbers::pi_v<float> / 180);
      const Vector3 d = Vector3(disc.x * spread, disc.y * spread, 1).Normalized();
      return {Vector3(disc.x * radius, disc.y * radius, 0), d};
    }
    case ParticleSystemShapeType::Box: {
      const Vector3 p(Random::Range(-0.5f, 0.5f) * scale.x, Random::Range(-0.5f, 0.5f) * scale.y,
                      Random::Range(-0.5f, 0.5f) * scale.z);
      return {p, Vector3::Forward()};
    }
    case ParticleSystemShapeType::Mesh: {
      Measure();
      if (cumulativeArea_.empty() || cumulativeArea_.back() <= 0) return {Vector3::Zero(), Vector3::Forward()};
      const float pick = Random::Value() * cumulativeArea_.back();
      // With the totals 1 and 4, a pick of 2.5 finds entry 1, whose corners start at index 3.
      const auto found = std::lower_bound(cumulativeArea_.begin(), cumulativeArea_.end(), pick);
      const std::size_t t =
          static_cast<std::size_t>(std::min<std::ptrdiff_t>(found - cumulativeArea_.begin(),
                                                            static_cast<std::ptrdiff_t>(cumulativeArea_.size()) - 1)) *
          3;
      const auto& v = mesh_->Vertices();
      const Vector3 a = v[triangles_[t]], b = v[triangles_[t + 1]], c = v[triangles_[t + 2]];
      float s = Random::Value(), r = Random::Value();
      // Folds points beyond the triangle's far edge back inside, 0.8 and 0.6 becoming 0.2 and 0.4,
      // which keeps the spread even.
      if (s + r > 1) {
        s = 1 - s;
        r = 1 - r;
      }
      const Vector3 normal = Vector3::Cross(b - a, c - a);
      return {a + (b - a) * s + (c - a) * r, normal.SqrMagnitude() > 0 ? normal.Normalized() : Vector3::Forward()};
    }
  }
  return {Vector3::Zero(), Vector3::Forward()};
}

}  // namespace Engine
