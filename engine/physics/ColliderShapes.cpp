// The Bullet shapes of the box, sphere and capsule colliders, at their object's scale.

#include <algorithm>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/BulletInternals.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/SphereCollider.h"

namespace Engine {

namespace {
// Bullet keeps a collision margin around convex shapes; small shapes get a smaller one.
void FitMargin(btCollisionShape& shape, float smallestHalfExtent) {
  // The margin is a tenth of the smallest half extent, held between 0.0005 and 0.04: a half extent
  // of 0.5 gives 0.05, cut to 0.04; 0.1 gives 0.01; a flat side of 0 still gets 0.0005.
  shape.setMargin(std::min(btScalar(0.04), std::max(btScalar(0.0005), btScalar(smallestHalfExtent * 0.1f))));
}
}  // namespace

bool BoxCollider::SetSize(const Vector3& size) {
  // All three sides are checked before the assignment, so a bad one cannot leave a half-changed
  // size.
  if (!CheckSize(size.x, "size.x") || !CheckSize(size.y, "size.y") || !CheckSize(size.z, "size.z")) return false;
  size_ = size;
  ShapeChanged();
  return true;
}

bool BoxCollider::Validate(std::string& problem) const {
  return Collider::Validate(problem) && ValidSize(size_.x, "size", problem) && ValidSize(size_.y, "size", problem) &&
         ValidSize(size_.z, "size", problem);
}

std::unique_ptr<btCollisionShape> BoxCollider::MakeShape(const Vector3& scale, bool) const {
  // btBoxShape takes half extents: size (2, 1, 1) at scale (1, 3, 1) gives (1, 1.5, 0.5).
  const Vector3 half = Vector3::Scale(size_, scale) * 0.5f;
  auto shape = std::make_unique<btBoxShape>(ToBullet(half));
  // The box keeps its outer extents as the margin changes.
  FitMargin(*shape, std::min({half.x, half.y, half.z}));
  return shape;
}

bool SphereCollider::SetRadius(float radius) {
  if (!CheckSize(radius, "radius")) return false;
  radius_ = radius;
  ShapeChanged();
  return true;
}

bool SphereCollider::Validate(std::string& problem) const {
  return Collider::Validate(problem) && ValidSize(radius_, "radius", problem);
}

std::unique_ptr<btCollisionShape> SphereCollider::MakeShape(const Vector3& scale, bool) const {
  // A sphere cannot stretch, so the largest axis scale counts: radius 0.5 at scale (1, 3, 2) gives
  // 1.5.
  return std::make_unique<btSphereShape>(radius_ * std::max({scale.x, scale.y, scale.z}));
}

bool CapsuleCollider::SetRadius(float radius) {
  if (!CheckSize(radius, "radius")) return false;
  radius_ = radius;
  ShapeChanged();
  return true;
}

bool CapsuleCollider::SetHeight(float height) {
  if (!CheckSize(height, "height")) return false;
  height_ = height;
  ShapeChanged();
  return true;
}

bool CapsuleCollider::SetDirection(int axis) {
  // The -1 is there to make CheckSize fail: it logs the error and returns false, and direction_
  // keeps its value.
  if (axis < 0 || axis > 2) return CheckSize(-1, "direction (0, 1 or 2)");
  direction_ = axis;
  ShapeChanged();
  return true;
}

bool CapsuleCollider::Validate(std::string& problem) const {
  if (!Collider::Validate(problem) || !ValidSize(radius_, "radius", problem) || !ValidSize(height_, "height", problem))
    return false;
  // MakeShape indexes a three-element array with direction_, so it relies on this range.
  if (direction_ >= 0 && direction_ <= 2) return true;
  problem = "field 'direction' must be 0 (X), 1 (Y) or 2 (Z)";
  return false;
}

std::unique_ptr<btCollisionShape> CapsuleCollider::MakeShape(const Vector3& scale, bool) const {
  const float s[3] = {scale.x, scale.y, scale.z};
  const float along = s[direction_];
  // The remainder picks the other two axes: direction 1 gives 2 and 0. The larger scale of the two
  // sets the radius.
  const float across = std::max(s[(direction_ + 1) % 3], s[(direction_ + 2) % 3]);
  const float radius = radius_ * across;
  // Bullet's capsule height leaves out the round caps. Height 2 and radius 0.5 at scale 1 give 2 -
  // 1 = 1; with the axis scaled by 0.4 it is 0.8 - 1, raised to 0, which leaves a sphere.
  const float cylinder = std::max(0.0f, height_ * along - 2 * radius);
  switch (direction_) {
    case 0:
      return std::make_unique<btCapsuleShapeX>(radius, cylinder);
    case 2:
      return std::make_unique<btCapsuleShapeZ>(radius, cylinder);
    default:
      return std::make_unique<btCapsuleShape>(radius, cylinder);
  }
}

}  // namespace Engine
