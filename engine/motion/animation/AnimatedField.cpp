/*
 * Binds one animated field of a clip to an object in the scene and writes blended values to it.
 * Describe checks a binding against the type registry alone and picks how the field is written:
 * active state, one axis of a transform vector, or a chain of registered fields. Bind adds the
 * object, transform or component found below the root. Write then divides the weighted sums by
 * their weights and sends the result down the path chosen by kind_, doing nothing if the target is
 * gone.
 */
#include "engine/motion/animation/AnimatedField.h"

#include <memory>

#include "engine/core/TypeRegistry.h"
#include "engine/motion/animation/AnimationClip.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace Engine {

namespace {

// Without a dot the whole text is the only part; two dots in a row give an empty part, which later
// has to pass the field lookup like any other.
std::vector<std::string> Split(const std::string& path) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = path.find('.', start);
    parts.push_back(path.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
    if (dot == std::string::npos) return parts;
    start = dot + 1;
  }
}

int Axis(const std::string& name) {
  if (name == "x") return 0;
  if (name == "y") return 1;
  if (name == "z") return 2;
  return -1;
}

Vector3 With(Vector3 v, int axis, float value) {
  (axis == 0 ? v.x : axis == 1 ? v.y : v.z) = value;
  return v;
}

// The registered type of a live component and the component as its most derived object.
const TypeInfo* DynamicType(Component& component) { return Types::Find(typeid(component)); }

}  // namespace

// Fills in the field and returns an empty string on success, otherwise the error text. It touches
// no scene object, which lets Check use it without a root.
std::string AnimatedField::Describe(const ClipBinding& binding, AnimatedField& field) {
  field.fieldPath_ = binding.field;
  if (binding.type == "Engine.GameObject") {
    if (binding.field != "active")
      return "Engine.GameObject has no animated field \"" + binding.field + "\" (only \"active\")";
    field.kind_ = Kind::Active;
    return {};
  }
  const TypeInfo* type = Types::Find(binding.type);
  if (!type || !type->IsAssignableTo(Types::Of<Component>()))
    return "\"" + binding.type + "\" is not a registered component type";
  field.type_ = type;
  const std::vector<std::string> parts = Split(binding.field);
  // Types above Transform as well as below it qualify for these shortcuts. A name that matches
  // none of them goes on to the registered fields.
  if (Types::Of<Transform>().IsAssignableTo(*type) || type->IsAssignableTo(Types::Of<Transform>())) {
    if (parts.size() == 2 && Axis(parts[1]) >= 0) {
      const Kind kinds[] = {Kind::Position, Kind::Euler, Kind::Scale};
      const char* names[] = {"localPosition", "localEulerAngles", "localScale"};
      for (int i = 0; i < 3; ++i) {
        if (parts[0] != names[i]) continue;
        field.kind_ = kinds[i];
        field.axis_ = Axis(parts[1]);
        return {};
      }
    }
  }
  // Each part is looked up in the type of the part before it, so for "a.b" the field b is searched
  // in the type of a.
  const TypeInfo* owner = type;
  for (const std::string& part : parts) {
    const FieldInfo* f = owner ? owner->FindField(part) : nullptr;
    if (!f) return binding.type + " has no field \"" + binding.field + "\"";
    field.chain_.push_back(f);
    owner = &f->Type();
  }
  const TypeKind leaf = field.chain_.back()->Type().Kind();
  if (leaf != TypeKind::Float && leaf != TypeKind::Bool)
    return binding.type + " field \"" + binding.field + "\" is not a float or a bool";
  if (field.chain_.back()->IsReadOnly()) return binding.type + " field \"" + binding.field + "\" cannot be set";
  // Every part before the leaf is read into a scratch value, changed there and set back whole, so
  // it must be both creatable and settable.
  for (std::size_t i = 0; i + 1 < field.chain_.size(); ++i) {
    std::shared_ptr<void> scratch = field.chain_[i]->Type().CreateInstance();
    if (!scratch || field.chain_[i]->IsReadOnly())
      return binding.type + " field \"" + binding.field + "\" cannot be animated part by part";
    field.scratch_.push_back(std::move(scratch));
  }
  field.kind_ = Kind::Registered;
  return {};
}

std::string AnimatedField::Check(const ClipBinding& binding) {
  AnimatedField field;
  return Describe(binding, field);
}

std::optional<AnimatedField> AnimatedField::Bind(GameObject& root, const ClipBinding& binding, std::string& error) {
  AnimatedField field;
  error = Describe(binding, field);
  if (!error.empty()) return std::nullopt;
  // An empty path means the root itself.
  Transform* at = binding.path.empty() ? &root.GetTransform() : root.GetTransform().Find(binding.path);
  if (!at) {
    error = "no child \"" + binding.path + "\" below \"" + root.Name() + "\"";
    return std::nullopt;
  }
  switch (field.kind_) {
    case Kind::Active:
      field.object_ = &at->GetGameObject();
      return field;
    case Kind::Position:
    case Kind::Euler:
    case Kind::Scale:
      field.transform_ = at;
      return field;
    case Kind::Registered:
      break;
  }
  // Keeps the first match only. The component's dynamic type is tested, so a binding that names a
  // base type finds a derived component.
  auto consider = [&](Component& c) {
    const TypeInfo* t = DynamicType(c);
    if (!field.component_ && t && t->IsAssignableTo(*field.type_)) {
      field.component_ = &c;
      field.componentType_ = t;
    }
  };
  // The transform is offered first and so wins over any other component that fits.
  consider(*at);
  for (std::size_t i = 0; i < at->GetGameObject().ComponentCount(); ++i) consider(at->GetGameObject().ComponentAt(i));
  if (!field.component_) {
    error = "\"" + at->GetGameObject().Name() + "\" has no " + binding.type;
    return std::nullopt;
  }
  return field;
}

// Address of the object that holds the field at this step: the component for step 0, the scratch
// value of the previous step after that. The cast to void* gives the most derived object, which is
// the address componentType_ describes, before Upcast moves to the type declaring the field.
void* AnimatedField::Owner(std::size_t step) const {
  if (step == 0) {
    Component* component = component_.Get();
    if (!component) return nullptr;
    return componentType_->Upcast(dynamic_cast<void*>(component), chain_[0]->DeclaringType());
  }
  return chain_[step - 1]->Type().Upcast(scratch_[step - 1].get(), chain_[step]->DeclaringType());
}

// Fills the scratch values down to the leaf's owner; null when the target is gone.
void* AnimatedField::LeafOwner() const {
  // Goes from the outside in, since each scratch value is the owner the next read needs. Reading
  // first also keeps the sibling fields' values when the whole is set back.
  for (std::size_t i = 0; i + 1 < chain_.size(); ++i) {
    void* owner = Owner(i);
    if (!owner || !chain_[i]->Get(owner, scratch_[i].get())) return nullptr;
  }
  return Owner(chain_.size() - 1);
}

void AnimatedField::Write(const float* sums, const float* weights) const {
  if (IsVector()) {
    WriteVector(sums, weights);
    return;
  }
  // Written as a negation so that a NaN weight is skipped as well.
  if (!(weights[0] > 0)) return;
  const float value = sums[0] / weights[0];
  if (kind_ == Kind::Active) {
    // Set only on a change; 0.5 and above counts as active.
    if (object_ && object_->ActiveSelf() != (value >= 0.5f)) object_->SetActive(value >= 0.5f);
    return;
  }
  WriteRegistered(value);
}

void AnimatedField::WriteVector(const float* sums, const float* weights) const {
  Transform* transform = transform_.Get();
  if (!transform) return;
  // With all three axes weighted, the current vector need not be read at all.
  const bool whole = weights[0] > 0 && weights[1] > 0 && weights[2] > 0;
  if (!whole && !(weights[0] > 0) && !(weights[1] > 0) && !(weights[2] > 0)) return;
  // Only a vector written in part reads what it keeps (for Euler angles, a decomposition).
  Vector3 v;
  if (!whole)
    v = kind_ == Kind::Position ? transform->LocalPosition()
        : kind_ == Kind::Euler  ? transform->LocalEulerAngles()
                                : transform->LocalScale();
  for (int axis = 0; axis < 3; ++axis)
    if (weights[axis] > 0) v = With(v, axis, sums[axis] / weights[axis]);
  if (kind_ == Kind::Position)
    transform->SetLocalPosition(v);
  else if (kind_ == Kind::Euler)
    transform->SetLocalEulerAngles(v);
  else
    transform->SetLocalScale(v);
}

void AnimatedField::WriteRegistered(float value) const {
  void* owner = LeafOwner();
  if (!owner) return;
  if (chain_.back()->Type().Kind() == TypeKind::Bool) {
    const bool flag = value >= 0.5f;
    chain_.back()->Set(owner, &flag);
  } else {
    chain_.back()->Set(owner, &value);
  }
  // Sets the changed values back from the innermost to the component, so each outer value is
  // stored with its new content. A chain of three sets step 1, then step 0; a chain of one needs
  // no copying back.
  for (std::size_t i = chain_.size() - 1; i-- > 0;) chain_[i]->Set(Owner(i), scratch_[i].get());
}

// The axis is not compared, so x and y of the same position count as one target, matching Write,
// which takes all three axes together.
bool AnimatedField::SameTarget(const AnimatedField& other) const {
  if (kind_ != other.kind_) return false;
  switch (kind_) {
    case Kind::Position:
    case Kind::Euler:
    case Kind::Scale:
      return transform_ == other.transform_;
    case Kind::Active:
      return object_ == other.object_;
    case Kind::Registered:
      return component_ == other.component_ && chain_ == other.chain_;
  }
  return false;
}

}  // namespace Engine
