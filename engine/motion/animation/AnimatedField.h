#pragma once
// What clip bindings write on an animated object, resolved once: a whole transform vector
// (position, Euler angles or scale, one slot per axis, written in one call), the object's active
// flag, or a float or bool field reached through the type registry (one slot). Holds weak handles:
// a target destroyed since binding ignores writes.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/Handle.h"

namespace Engine {

class FieldInfo;
class TypeInfo;
class GameObject;
class Component;
class Transform;
struct ClipBinding;

class AnimatedField {
 public:
  // Null with `error` naming what is missing when the binding's path, type or field does not
  // exist below `root`.
  static std::optional<AnimatedField> Bind(GameObject& root, const ClipBinding& binding, std::string& error);

  // What is wrong with the binding's type and field, checked without an object; empty when sound.
  static std::string Check(const ClipBinding& binding);

  // The number of values the field takes, and the one the binding it was bound from writes.
  int Slots() const { return IsVector() ? 3 : 1; }
  int Slot() const { return axis_; }
  // Writes the weighted mean sums[i] / weights[i] of every slot whose weight is above 0; a slot
  // without weight keeps its value.
  void Write(const float* sums, const float* weights) const;
  // Two fields that write the same value of the same object (each axis of a vector alike).
  bool SameTarget(const AnimatedField& other) const;

 private:
  enum class Kind { Position, Euler, Scale, Active, Registered };

  static std::string Describe(const ClipBinding& binding, AnimatedField& field);
  bool IsVector() const { return kind_ == Kind::Position || kind_ == Kind::Euler || kind_ == Kind::Scale; }
  void WriteVector(const float* sums, const float* weights) const;
  void WriteRegistered(float value) const;
  void* Owner(std::size_t step) const;
  void* LeafOwner() const;

  Kind kind_ = Kind::Registered;
  int axis_ = 0;  // of a vector
  Handle<Transform> transform_;
  Handle<GameObject> object_;
  Handle<Component> component_;
  const TypeInfo* type_ = nullptr;              // the binding's type
  const TypeInfo* componentType_ = nullptr;     // the component's own registered type
  std::vector<const FieldInfo*> chain_;         // outer field first; the last is a float or bool
  std::vector<std::shared_ptr<void>> scratch_;  // the values of the outer fields while one is written
  std::string fieldPath_;
};

}  // namespace Engine
