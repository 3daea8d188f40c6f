/*
 * Holds each object's local pose and its place in the hierarchy, and derives world values from the
 * parent chain. World-space setters convert to local values, and the local setters end in Changed,
 * which stamps the change, drops the draw pose and marks the cached world values of the subtree
 * dirty; they are rebuilt when next read. Reparenting and reordering edit children_ or the scene's
 * roots and then notify components. A draw pose affects DrawMatrix alone.
 */
#include "engine/scene/Transform.h"

#include <algorithm>
#include <cstddef>
#include <mutex>
#include <new>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>

#include "engine/core/Diagnostics.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneRecord.h"

namespace Engine {

namespace {

// The last change stamp handed out; main thread only, like every scene object.
std::uint64_t lastStamp = 0;
// Transforms with a draw-only pose; while there are none, drawing uses the cached world matrix.
std::size_t drawPoses = 0;

// Scales the rotation's columns, which equals translation * rotation * scale without the full
// products. With scale 2 and position 5 on x and no rotation, local x 1 becomes 7.
glm::mat4 Trs(const Vector3& position, const Quaternion& rotation, const Vector3& scale) {
  glm::mat4 m = glm::mat4_cast(rotation.Glm());
  m[0] *= scale.x;
  m[1] *= scale.y;
  m[2] *= scale.z;
  m[3] = glm::vec4(position.Glm(), 1.0f);
  return m;
}

float SafeReciprocal(float v) { return v != 0.0f ? 1.0f / v : 0.0f; }

// Inverse of Trs, scale^-1 * rotation^-1 * translation^-1, with a zero scale mapped to zero.
glm::mat4 InverseTrs(const Vector3& position, const Quaternion& rotation, const Vector3& scale) {
  // The transpose of a pure rotation is its inverse.
  const glm::mat3 r = glm::transpose(glm::mat3_cast(rotation.Glm()));
  const glm::vec3 s(SafeReciprocal(scale.x), SafeReciprocal(scale.y), SafeReciprocal(scale.z));
  glm::mat4 m(1.0f);
  // Rows are scaled here, not columns, because the inverse scale is applied after the inverse
  // rotation.
  for (int column = 0; column < 3; ++column)
    for (int row = 0; row < 3; ++row) m[column][row] = r[column][row] * s[row];
  // The translation has to pass through the inverse rotation and scale as well. For scale 2 and
  // position 5 on x it is -2.5, so world x 7 gives 3.5 - 2.5 = 1.
  const glm::vec3 t = -(glm::mat3(m) * position.Glm());
  m[3] = glm::vec4(t, 1.0f);
  return m;
}

// Fixed-size blocks for plain transforms, handed out from chunks and reused through a free list.
// Chunks stay for the life of the process.
class TransformSlabs {
 public:
  // All calls must pass the same size and alignment, since the free list does not tell blocks
  // apart; operator new sends other sizes elsewhere.
  void* Take(std::size_t size, std::size_t alignment) {
    std::lock_guard lock(mutex_);
    if (!free_) Grow(size, alignment);
    void* block = free_;
    // A free block's first bytes hold the pointer to the next free one.
    free_ = *static_cast<void**>(block);
    return block;
  }
  void Give(void* block) {
    std::lock_guard lock(mutex_);
    *static_cast<void**>(block) = free_;
    free_ = block;
  }

 private:
  static constexpr std::size_t kBlocksPerChunk = 256;
  void Grow(std::size_t size, std::size_t alignment) {
    auto* chunk = static_cast<std::byte*>(::operator new(size* kBlocksPerChunk, std::align_val_t(alignment)));
    // Linked last to first, so blocks are handed out in address order.
    for (std::size_t i = kBlocksPerChunk; i-- > 0;) {
      void* block = chunk + i * size;
      *static_cast<void**>(block) = free_;
      free_ = block;
    }
  }

  std::mutex mutex_;
  void* free_ = nullptr;
};

TransformSlabs& Slabs() {
  static TransformSlabs* slabs = new TransformSlabs;  // never destroyed: transforms may outlive statics
  return *slabs;
}

}  // namespace

// Subclasses of another size use the global heap. Operator delete makes the same size test, so a
// block returns to where it came from; change both together.
void* Transform::operator new(std::size_t size, std::align_val_t alignment) {
  if (size != sizeof(Transform)) return ::operator new(size, alignment);
  return Slabs().Take(size, static_cast<std::size_t>(alignment));
}

void Transform::operator delete(void* memory, std::size_t size, std::align_val_t alignment) noexcept {
  if (size != sizeof(Transform)) return ::operator delete(memory, alignment);
  Slabs().Give(memory);
}

// Takes over the local pose but not the parent, children or draw pose; NewObject links the copy
// into its own hierarchy.
Transform::Transform(const Transform& other)
    : Component(other),
      localPosition_(other.localPosition_),
      localRotation_(other.localRotation_),
      localScale_(other.localScale_),
      changeStamp_(++lastStamp) {}

Transform::~Transform() {
  // Without this the count would never return to zero and DrawMatrix would lose its short path.
  if (hasDrawPose_) --drawPoses;
}

std::unique_ptr<Component> Transform::Clone() const { return std::unique_ptr<Component>(new Transform(*this)); }

void Transform::Changed() {
  changeStamp_ = ++lastStamp;
  ClearDrawPose();
  MarkWorldDirty();
}

void Transform::MarkWorldDirty() {
  // Stopping here relies on everything below a dirty transform being dirty too. That holds because
  // RebuildWorld brings the parent up to date first, so a clean child has clean ancestors.
  // Repeated moves between reads thus walk the subtree only once.
  if (world_.dirty) return;
  world_.dirty = true;
  for (Transform* child : children_) child->MarkWorldDirty();
}

void Transform::RebuildWorld() const {
  const glm::mat4 local = Trs(localPosition_, localRotation_, localScale_);
  if (parent_) {
    const WorldCache& above = parent_->World();
    world_.matrix = above.matrix * local;
    // Kept apart from the matrix, whose columns also carry scale, and normalized so rounding
    // errors do not build up down the chain.
    world_.rotation = (above.rotation * localRotation_).Normalized();
  } else {
    world_.matrix = local;
    world_.rotation = localRotation_;
  }
  world_.position = Vector3(glm::vec3(world_.matrix[3]));
  world_.dirty = false;
  // The inverse is only marked stale; WorldToLocalMatrix computes it when asked.
  world_.inverseDirty = true;
}

const glm::mat4& Transform::WorldToLocalMatrix() const {
  // Must come first: a rebuild is what sets inverseDirty after a change here or above.
  World();
  if (!rare_) rare_ = std::make_unique<Rare>();
  if (world_.inverseDirty) {
    const glm::mat4 local = InverseTrs(localPosition_, localRotation_, localScale_);
    // The inverse of parent * local is local inverse * parent inverse, hence this order.
    rare_->inverse = parent_ ? local * parent_->WorldToLocalMatrix() : local;
    world_.inverseDirty = false;
  }
  return rare_->inverse;
}

glm::mat4 Transform::LocalMatrix() const { return Trs(localPosition_, localRotation_, localScale_); }

std::uint64_t Transform::LatestChangeStamp() { return lastStamp; }

// A moved ancestor stamps only itself, so the newest stamp on the chain counts: own 5, parent 9
// and grandparent 7 give 9.
std::uint64_t Transform::WorldChangeStamp() const {
  std::uint64_t latest = changeStamp_;
  for (const Transform* t = parent_; t; t = t->parent_) latest = std::max(latest, t->changeStamp_);
  return latest;
}

// Takes a world-space pose, since DrawMatrix uses it without the parent. The count rises only on
// the first set, to match the single decrement in ClearDrawPose.
void Transform::SetDrawPose(const Vector3& position, const Quaternion& rotation) {
  if (!hasDrawPose_) ++drawPoses;
  hasDrawPose_ = true;
  if (!rare_) rare_ = std::make_unique<Rare>();
  rare_->drawPosition = position;
  rare_->drawRotation = rotation.Normalized();
}

void Transform::ClearDrawPose() {
  if (!hasDrawPose_) return;
  hasDrawPose_ = false;
  --drawPoses;
}

glm::mat4 Transform::DrawMatrix() const {
  if (drawPoses == 0) return World().matrix;
  if (hasDrawPose_) return Trs(rare_->drawPosition, rare_->drawRotation, LossyScale());
  // Some transform has a draw pose, perhaps an ancestor, so the chain is walked up to the nearest
  // one or the root, and children are drawn along with their parent.
  const glm::mat4 local = Trs(localPosition_, localRotation_, localScale_);
  return parent_ ? parent_->DrawMatrix() * local : local;
}

void Transform::SetLocalPosition(const Vector3& position) {
  localPosition_ = position;
  Changed();
}

void Transform::SetLocalRotation(const Quaternion& rotation) {
  localRotation_ = rotation.Normalized();
  Changed();
}

void Transform::SetLocalScale(const Vector3& scale) {
  localScale_ = scale;
  Changed();
}

void Transform::SetPosition(const Vector3& position) {
  SetLocalPosition(parent_ ? parent_->InverseTransformPoint(position) : position);
}

void Transform::SetRotation(const Quaternion& rotation) {
  // World rotation is parent * local, so the parent's inverse goes on the left.
  SetLocalRotation(parent_ ? Quaternion::Inverse(parent_->Rotation()) * rotation : rotation);
}

void Transform::SetPositionAndRotation(const Vector3& position, const Quaternion& rotation) {
  SetPosition(position);
  SetRotation(rotation);
}

// A world scale of 6 under a parent scale of 2 gives local 3. An axis on which the parent's scale
// is zero gets 0 instead of a division by zero.
void Transform::SetLossyScale(const Vector3& worldScale) {
  const Vector3 parentScale = parent_ ? parent_->LossyScale() : Vector3::One();
  SetLocalScale({parentScale.x != 0 ? worldScale.x / parentScale.x : 0,
                 parentScale.y != 0 ? worldScale.y / parentScale.y : 0,
                 parentScale.z != 0 ? worldScale.z / parentScale.z : 0});
}

// A plain product per axis that ignores rotation, so under a rotated parent with uneven scale it
// can differ from what the world matrix does.
Vector3 Transform::LossyScale() const {
  return parent_ ? Vector3::Scale(parent_->LossyScale(), localScale_) : localScale_;
}

Vector3 Transform::TransformPoint(const Vector3& localPoint) const {
  return Vector3(glm::vec3(LocalToWorldMatrix() * glm::vec4(localPoint.Glm(), 1.0f)));
}

Vector3 Transform::InverseTransformPoint(const Vector3& worldPoint) const {
  return Vector3(glm::vec3(WorldToLocalMatrix() * glm::vec4(worldPoint.Glm(), 1.0f)));
}

Vector3 Transform::InverseTransformDirection(const Vector3& worldDirection) const {
  return Quaternion::Inverse(Rotation()) * worldDirection;
}

// The 0 as fourth coordinate drops the translation but keeps rotation and scale; the point
// versions pass 1.
Vector3 Transform::TransformVector(const Vector3& localVector) const {
  return Vector3(glm::vec3(LocalToWorldMatrix() * glm::vec4(localVector.Glm(), 0.0f)));
}

Vector3 Transform::InverseTransformVector(const Vector3& worldVector) const {
  return Vector3(glm::vec3(WorldToLocalMatrix() * glm::vec4(worldVector.Glm(), 0.0f)));
}

void Transform::Translate(const Vector3& translation, Space relativeTo) {
  SetPosition(Position() + (relativeTo == Space::Self ? TransformDirection(translation) : translation));
}

// A delta on the right turns about the object's own axes, one on the left about the world's.
void Transform::Rotate(const Vector3& eulerDegrees, Space relativeTo) {
  const Quaternion delta = Quaternion::Euler(eulerDegrees);
  if (relativeTo == Space::Self)
    SetLocalRotation(localRotation_ * delta);
  else
    SetRotation(delta * Rotation());
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float degrees) {
  const Quaternion delta = Quaternion::AngleAxis(degrees, axis);
  // Turns the offset from the point: 180 degrees about y around the origin takes (2, 0, 0) to (-2,
  // 0, 0).
  SetPosition(point + delta * (Position() - point));
  SetRotation(delta * Rotation());
}

void Transform::LookAt(const Vector3& worldTarget, const Vector3& worldUp) {
  const Vector3 direction = worldTarget - Position();
  // With the target at the object's own position there is no direction, so the rotation stays.
  if (direction.SqrMagnitude() == 0.0f) return;
  SetRotation(Quaternion::LookRotation(direction, worldUp));
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  GameObject& self = GetGameObject();
  if (parent == parent_) return;
  if (self.IsDestroyRequested() || (parent && parent->GetGameObject().IsDestroyRequested())) {
    Diagnostics::Warning("SetParent: '" + self.Name() + "' or its new parent is being destroyed");
    return;
  }
  // Such a link would close a loop, and the walks up the parent chain would never end. IsChildOf
  // counts the transform itself, so this also refuses making it its own parent.
  if (parent && parent->IsChildOf(*this)) {
    Diagnostics::Warning("SetParent: '" + parent->Name() + "' is inside the hierarchy of '" + self.Name() + "'");
    return;
  }
  // Read before relinking, because these values come from the old parent chain.
  const Vector3 worldPosition = Position();
  const Quaternion worldRotation = Rotation();
  const Vector3 worldScale = LossyScale();

  Transform* old = parent_;
  if (parent_)
    std::erase(parent_->children_, this);
  else
    std::erase(self.scene_->roots, &self);
  parent_ = parent;
  if (parent) {
    parent->children_.push_back(this);
    SceneRecord* scene = parent->GetGameObject().scene_;
    // The whole subtree moves to the new parent's scene; an object that loses its parent becomes a
    // root of the scene it is already in.
    for (GameObject* o : CollectHierarchy(self)) o->scene_ = scene;
  } else {
    self.scene_->roots.push_back(&self);
  }

  // Needed even when the local values are kept, since the new parent changes the world pose.
  Changed();
  if (worldPositionStays) {
    SetPositionAndRotation(worldPosition, worldRotation);
    SetLossyScale(worldScale);
  }
  self.RefreshActiveInHierarchy();
  self.manager_->GetLifecycle().Refresh(self);
  // Notifications come last, so callbacks see the new links, pose and active state.
  NotifyParentChanged();
  if (old) old->NotifyChildrenChanged();
  if (parent) parent->NotifyChildrenChanged();
}

Transform& Transform::Root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= ChildCount()) return nullptr;
  return children_[static_cast<std::size_t>(index)];
}

int Transform::GetSiblingIndex() const {
  const GameObject& self = GetGameObject();
  if (parent_) {
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return static_cast<int>(it - parent_->children_.begin());
  }
  const auto& roots = self.scene_->roots;
  auto it = std::find(roots.begin(), roots.end(), &self);
  return static_cast<int>(it - roots.begin());
}

namespace {
// False when the item stays where it was.
template <typename T>
bool MoveWithin(std::vector<T*>& items, T* item, int index) {
  auto it = std::find(items.begin(), items.end(), item);
  if (it == items.end()) return false;
  const auto from = it - items.begin();
  items.erase(it);
  // Clamped after the removal, so the index means the final position. Moving B in A B C D to 5
  // leaves three items, clamps to 3 and gives A C D B; a negative index goes to the front.
  const auto clamped = static_cast<std::size_t>(std::clamp(index, 0, static_cast<int>(items.size())));
  items.insert(items.begin() + static_cast<std::ptrdiff_t>(clamped), item);
  return static_cast<std::ptrdiff_t>(clamped) != from;
}
}  // namespace

void Transform::SetSiblingIndex(int index) {
  GameObject& self = GetGameObject();
  const bool moved =
      parent_ ? MoveWithin(parent_->children_, this, index) : MoveWithin(self.scene_->roots, &self, index);
  if (!moved) return;
  NotifySiblingOrderChanged();
  if (parent_) parent_->NotifyChildrenChanged();
}

void Transform::NotifyParentChanged() {
  Lifecycle& lifecycle = GetGameObject().manager_->GetLifecycle();
  // The whole subtree is told, because its chain of ancestors changed too.
  for (GameObject* object : CollectHierarchy(GetGameObject()))
    lifecycle.Notify(*object, &Component::OnTransformParentChanged, "OnTransformParentChanged");
}

void Transform::NotifyChildrenChanged() {
  GetGameObject().manager_->GetLifecycle().Notify(GetGameObject(), &Component::OnTransformChildrenChanged,
                                                  "OnTransformChildrenChanged");
}

void Transform::NotifySiblingOrderChanged() {
  GetGameObject().manager_->GetLifecycle().Notify(GetGameObject(), &Component::OnTransformSiblingOrderChanged,
                                                  "OnTransformSiblingOrderChanged");
}

void Transform::SetAsLastSibling() {
  // The count is one past the end once the item is taken out, and MoveWithin clamps it: with four
  // siblings, 4 becomes 3.
  const std::size_t count = parent_ ? parent_->children_.size() : GetGameObject().scene_->roots.size();
  SetSiblingIndex(static_cast<int>(count));
}

// Follows one name per pass among direct children, the first of equal names winning. "Arm/Hand"
// looks for Arm, then for Hand below it. An empty path gives null, not this transform.
Transform* Transform::Find(std::string_view path) const {
  const Transform* current = this;
  while (!path.empty()) {
    const std::size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (const Transform* child : current->children_)
      if (child->Name() == part) {
        next = child;
        break;
      }
    if (!next) return nullptr;
    current = next;
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return current == this ? nullptr : const_cast<Transform*>(current);
}

// A transform counts as a child of itself.
bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &ancestor) return true;
  return false;
}

}  // namespace Engine
