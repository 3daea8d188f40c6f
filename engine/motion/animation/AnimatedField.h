#pragma once
// One clip binding resolved against an animated object: the field it writes, reached through the
// type registry (transform position, Euler angles and scale and the object's active flag directly).
// Holds weak handles: a target destroyed since binding reads as 0 and ignores writes.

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

  float Read() const;
  void Write(float value) const;
  // Two fields that write the same value of the same object.
  bool SameTarget(const AnimatedField& other) const;

 private:
  enum class Kind { Position, Euler, Scale, Active, Registered };

  static std::string Describe(const ClipBinding& binding, AnimatedField& field);
  void* Owner(std::size_t step) const;
  void* LeafOwner() const;

  Kind kind_ = Kind::Registered;
  int axis_ = 0;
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
