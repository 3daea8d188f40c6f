#include "engine/scene/Transform.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>

#include "engine/core/Diagnostics.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneRecord.h"

namespace Engine {

Transform::Transform(const Transform& other)
    : Component(other),
      localPosition_(other.localPosition_),
      localRotation_(other.localRotation_),
      localScale_(other.localScale_) {}

std::unique_ptr<Component> Transform::Clone() const { return std::unique_ptr<Component>(new Transform(*this)); }

glm::mat4 Transform::LocalToWorldMatrix() const {
  glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_.Glm()) * glm::mat4_cast(localRotation_.Glm()) *
                    glm::scale(glm::mat4(1.0f), localScale_.Glm());
  return parent_ ? parent_->LocalToWorldMatrix() * local : local;
}

glm::mat4 Transform::WorldToLocalMatrix() const { return glm::inverse(LocalToWorldMatrix()); }

Vector3 Transform::Position() const {
  return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(const Vector3& position) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(position) : position;
}

Quaternion Transform::Rotation() const {
  return parent_ ? (parent_->Rotation() * localRotation_).Normalized() : localRotation_;
}

void Transform::SetRotation(const Quaternion& rotation) {
  localRotation_ = parent_ ? (Quaternion::Inverse(parent_->Rotation()) * rotation).Normalized() : rotation.Normalized();
}

void Transform::SetPositionAndRotation(const Vector3& position, const Quaternion& rotation) {
  SetPosition(position);
  SetRotation(rotation);
}

void Transform::SetLossyScale(const Vector3& worldScale) {
  const Vector3 parentScale = parent_ ? parent_->LossyScale() : Vector3::One();
  localScale_ = {parentScale.x != 0 ? worldScale.x / parentScale.x : 0,
                 parentScale.y != 0 ? worldScale.y / parentScale.y : 0,
                 parentScale.z != 0 ? worldScale.z / parentScale.z : 0};
}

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

Vector3 Transform::TransformVector(const Vector3& localVector) const {
  return Vector3(glm::vec3(LocalToWorldMatrix() * glm::vec4(localVector.Glm(), 0.0f)));
}

Vector3 Transform::InverseTransformVector(const Vector3& worldVector) const {
  return Vector3(glm::vec3(WorldToLocalMatrix() * glm::vec4(worldVector.Glm(), 0.0f)));
}

void Transform::Translate(const Vector3& translation, Space relativeTo) {
  SetPosition(Position() + (relativeTo == Space::Self ? TransformDirection(translation) : translation));
}

void Transform::Rotate(const Vector3& eulerDegrees, Space relativeTo) {
  const Quaternion delta = Quaternion::Euler(eulerDegrees);
  if (relativeTo == Space::Self) SetLocalRotation(localRotation_ * delta);
  else SetRotation(delta * Rotation());
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float degrees) {
  const Quaternion delta = Quaternion::AngleAxis(degrees, axis);
  SetPosition(point + delta * (Position() - point));
  SetRotation(delta * Rotation());
}

void Transform::LookAt(const Vector3& worldTarget, const Vector3& worldUp) {
  const Vector3 direction = worldTarget - Position();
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
  if (parent && parent->IsChildOf(*this)) {
    Diagnostics::Warning("SetParent: '" + parent->Name() + "' is inside the hierarchy of '" + self.Name() + "'");
    return;
  }
  const Vector3 worldPosition = Position();
  const Quaternion worldRotation = Rotation();
  const Vector3 worldScale = LossyScale();

  if (parent_) std::erase(parent_->children_, this);
  else std::erase(self.scene_->roots, &self);
  parent_ = parent;
  if (parent) {
    parent->children_.push_back(this);
    SceneRecord* scene = parent->GetGameObject().scene_;
    for (GameObject* o : CollectHierarchy(self)) o->scene_ = scene;
  } else {
    self.scene_->roots.push_back(&self);
  }

  if (worldPositionStays) {
    SetPositionAndRotation(worldPosition, worldRotation);
    SetLossyScale(worldScale);
  }
  self.RefreshActiveInHierarchy();
  self.manager_->GetLifecycle().Refresh(self);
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
template <typename T>
void MoveWithin(std::vector<T*>& items, T* item, int index) {
  auto it = std::find(items.begin(), items.end(), item);
  if (it == items.end()) return;
  items.erase(it);
  const auto clamped = static_cast<std::size_t>(std::clamp(index, 0, static_cast<int>(items.size())));
  items.insert(items.begin() + static_cast<std::ptrdiff_t>(clamped), item);
}
}  // namespace

void Transform::SetSiblingIndex(int index) {
  GameObject& self = GetGameObject();
  if (parent_) MoveWithin(parent_->children_, this, index);
  else MoveWithin(self.scene_->roots, &self, index);
}

void Transform::SetAsLastSibling() {
  const std::size_t count = parent_ ? parent_->children_.size() : GetGameObject().scene_->roots.size();
  SetSiblingIndex(static_cast<int>(count));
}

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

bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &ancestor) return true;
  return false;
}

}  // namespace Engine
