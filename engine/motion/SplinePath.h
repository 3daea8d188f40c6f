#pragma once
// A path laid in the scene: control points in its object's local space, open or closed, on a
// centripetal Catmull-Rom curve sampled into an even vertex path. Every query is in world space;
// the vertex path is rebuilt on the first query after the points or the object's pose change, and
// Version() moves with each rebuild so meshes built along the path know to follow.

#include <cstdint>
#include <vector>

#include "engine/motion/VertexPath.h"
#include "engine/scene/Component.h"

namespace Engine {

class SplinePath final : public Component {
 public:
  const std::vector<Vector3>& Points() const { return points_; }
  void SetPoints(std::vector<Vector3> points);
  bool Closed() const { return closed_; }
  void SetClosed(bool closed);
  // Metres between the vertices of the sampled path (default 0.5).
  float VertexSpacing() const { return spacing_; }
  void SetVertexSpacing(float metres);

  // The sampled path in world space.
  const VertexPath& Path() const;
  std::uint64_t Version() const;

  float Length() const { return Path().Length(); }
  Vector3 GetPointAtDistance(float distance, EndOfPath end = EndOfPath::Loop) const {
    return Path().PointAtDistance(distance, end);
  }
  Vector3 GetDirectionAtDistance(float distance, EndOfPath end = EndOfPath::Loop) const {
    return Path().DirectionAtDistance(distance, end);
  }
  Vector3 GetNormalAtDistance(float distance, EndOfPath end = EndOfPath::Loop) const {
    return Path().NormalAtDistance(distance, end);
  }
  Vector3 GetPointAtTime(float time, EndOfPath end = EndOfPath::Loop) const { return Path().PointAtTime(time, end); }
  Vector3 GetDirectionAtTime(float time, EndOfPath end = EndOfPath::Loop) const {
    return Path().DirectionAtTime(time, end);
  }
  Vector3 GetNormalAtTime(float time, EndOfPath end = EndOfPath::Loop) const { return Path().NormalAtTime(time, end); }
  Vector3 GetClosestPointOnPath(const Vector3& point) const { return Path().ClosestPoint(point); }
  float GetClosestDistanceAlongPath(const Vector3& point) const { return Path().ClosestDistance(point); }
  float GetClosestTimeOnPath(const Vector3& point) const { return Path().ClosestTime(point); }

  // Fewer than two distinct control points is no path.
  bool Validate(std::string& problem) const override;

 private:
  void Invalidate() { dirty_ = true; }

  std::vector<Vector3> points_;
  bool closed_ = false;
  float spacing_ = 0.5f;
  mutable VertexPath path_;
  mutable bool dirty_ = true;
  mutable std::uint64_t poseStamp_ = 0;
  mutable std::uint64_t version_ = 0;
};

}  // namespace Engine
