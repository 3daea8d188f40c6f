#pragma once
// Position, rotation and scale of a GameObject, relative to its parent, and the hierarchy of
// parents and ordered children. Every GameObject has exactly one, as its first component.
// Subclasses (a UI rect transform) add layout on top of the same hierarchy.

#include <cstddef>
#include <cstdint>
#include <new>
#include <string_view>
#include <vector>

#include <glm/mat4x4.hpp>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"

namespace Engine {

enum class Space { World, Self };

class Transform : public Component {
 public:
  Transform() = default;
  ~Transform() override;
  Transform& operator=(const Transform&) = delete;

  Vector3 LocalPosition() const { return localPosition_; }
  void SetLocalPosition(const Vector3& position);
  Quaternion LocalRotation() const { return localRotation_; }
  void SetLocalRotation(const Quaternion& rotation);
  Vector3 LocalScale() const { return localScale_; }
  void SetLocalScale(const Vector3& scale);
  Vector3 LocalEulerAngles() const { return localRotation_.EulerAngles(); }
  void SetLocalEulerAngles(const Vector3& degrees) { SetLocalRotation(Quaternion::Euler(degrees)); }

  // World values come from a cache that is rebuilt only after this transform or an ancestor changed.
  Vector3 Position() const { return World().position; }
  void SetPosition(const Vector3& position);
  Quaternion Rotation() const { return World().rotation; }
  void SetRotation(const Quaternion& rotation);
  Vector3 EulerAngles() const { return Rotation().EulerAngles(); }
  void SetEulerAngles(const Vector3& degrees) { SetRotation(Quaternion::Euler(degrees)); }
  // World scale, ignoring the skew that rotated, non-uniformly scaled parents cause.
  Vector3 LossyScale() const;
  void SetPositionAndRotation(const Vector3& position, const Quaternion& rotation);
  // Sets the local scale that gives this world scale under the current parent (an axis the
  // parent scales to zero gets zero).
  void SetLossyScale(const Vector3& worldScale);

  Vector3 Forward() const { return Rotation() * Vector3::Forward(); }
  Vector3 Right() const { return Rotation() * Vector3::Right(); }
  Vector3 Up() const { return Rotation() * Vector3::Up(); }

  const glm::mat4& LocalToWorldMatrix() const { return World().matrix; }
  // Position, rotation and scale relative to the parent, as one matrix.
  glm::mat4 LocalMatrix() const;
  // The inverse of LocalToWorldMatrix where it has one. An axis scaled to zero (here or above)
  // maps to zero instead of to infinity, so points and hit tests stay finite.
  const glm::mat4& WorldToLocalMatrix() const;
  Vector3 TransformPoint(const Vector3& localPoint) const;
  Vector3 InverseTransformPoint(const Vector3& worldPoint) const;
  // Directions are rotated only; vectors are rotated and scaled.
  Vector3 TransformDirection(const Vector3& localDirection) const { return Rotation() * localDirection; }
  Vector3 InverseTransformDirection(const Vector3& worldDirection) const;
  Vector3 TransformVector(const Vector3& localVector) const;
  Vector3 InverseTransformVector(const Vector3& worldVector) const;

  void Translate(const Vector3& translation, Space relativeTo = Space::Self);
  void Rotate(const Vector3& eulerDegrees, Space relativeTo = Space::Self);
  void RotateAround(const Vector3& point, const Vector3& axis, float degrees);
  void LookAt(const Vector3& worldTarget, const Vector3& worldUp = Vector3::Up());

  // --- Change tracking, for systems that mirror poses (physics bodies, renderers).
  // Stamps come from one process-wide counter that every change moves on, so "moved since I last
  // looked" is `t.WorldChangeStamp() != seen`.
  // Moves on with every setter of this transform's local pose and with every parent change.
  std::uint64_t ChangeStamp() const { return changeStamp_; }
  // The latest ChangeStamp of this transform and its ancestors: moves on whenever its world pose
  // may have changed. Walks up the hierarchy.
  std::uint64_t WorldChangeStamp() const;
  // The latest stamp any transform got: when it has not moved, no transform changed.
  static std::uint64_t LatestChangeStamp();

  // --- Draw-only pose: a world position and rotation the renderer uses instead of the true pose
  // (interpolation between fixed steps). Game code reads true poses only. Children are drawn
  // relative to it. Any setter of the true pose clears it.
  void SetDrawPose(const Vector3& position, const Quaternion& rotation);
  void ClearDrawPose();
  bool HasDrawPose() const { return hasDrawPose_; }
  // The matrix to draw with: the draw pose where this transform or an ancestor has one, else
  // LocalToWorldMatrix.
  glm::mat4 DrawMatrix() const;

  Transform* Parent() const { return parent_; }
  // Moves this transform under `parent` (null: to the root of its scene), appended as the last
  // child. With worldPositionStays the world pose is kept, otherwise the local one. Refused for
  // a parent inside this transform's own hierarchy, and for objects marked for destruction.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  Transform& Root();
  int ChildCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  // A child by name, or a path of names "a/b/c" below this transform; inactive children count.
  Transform* Find(std::string_view path) const;
  // True for this transform itself and its descendants.
  bool IsChildOf(const Transform& ancestor) const;

  std::unique_ptr<Component> Clone() const override;

  // Plain transforms come from slabs, so transforms made together lie together in memory and
  // reading many world poses streams through it. Subclasses use the ordinary heap.
  static void* operator new(std::size_t size, std::align_val_t alignment);
  static void operator delete(void* memory, std::size_t size, std::align_val_t alignment) noexcept;

 protected:
  // Copies the local pose only; the copy has no parent or children. Subclasses extend it for Clone.
  Transform(const Transform& other);

 private:
  friend class SceneManager;
  friend class GameObject;

  // What a world pose read touches sits in the first cache line.
  struct alignas(64) WorldCache {
    Quaternion rotation;
    Vector3 position;
    // Out of date; a dirty transform's descendants are dirty too, so marking stops at one.
    bool dirty = true;
    bool inverseDirty = true;
    glm::mat4 matrix{1.0f};
  };

  const WorldCache& World() const {
    if (world_.dirty) RebuildWorld();
    return world_;
  }
  void RebuildWorld() const;
  // A local value or the parent changed: new stamp, world caches of this subtree out of date.
  void Changed();
  void MarkWorldDirty();
  // Hierarchy notices to the components of this object (see Component.h).
  void NotifyParentChanged();
  void NotifyChildrenChanged();
  void NotifySiblingOrderChanged();

  Vector3 localPosition_;
  Quaternion localRotation_;
  Vector3 localScale_ = Vector3::One();
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  std::uint64_t changeStamp_ = 0;
  mutable WorldCache world_;
  // Made when first needed, so that the transforms that world pose reads stream through stay small.
  struct Rare {
    glm::mat4 inverse{1.0f};
    Vector3 drawPosition;
    Quaternion drawRotation;
  };
  mutable std::unique_ptr<Rare> rare_;
  bool hasDrawPose_ = false;
};

template <typename Visit>
bool GameObject::VisitHierarchy(bool includeInactive, Visit&& visit) const {
  if (!includeInactive && !activeInHierarchy_) return false;
  if (visit(*this)) return true;
  for (const Transform* child : transform_->children_)
    if (child->GetGameObject().VisitHierarchy(includeInactive, visit)) return true;
  return false;
}

}  // namespace Engine
