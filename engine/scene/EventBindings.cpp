/*
 * Checks bindings when they are added and carries them out when the event is invoked. Add refuses
 * what Check rejects, so Invoke can rely on a target type and a matching argument kind. Invoke
 * resolves the weak handles afresh and uses ObjectAs to turn each object into a pointer of the
 * type the method expects.
 */
#include "engine/scene/EventBindings.h"

#include "engine/core/Diagnostics.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"

namespace Engine {

namespace {

// The object's own type, when it is registered.
const TypeInfo* RegisteredTypeOf(Object& object) {
  const TypeInfo* type = Types::Find(std::type_index(typeid(object)));
  return type && type->IsRegistered() ? type : nullptr;
}

}  // namespace

// Tries the object itself first, then, for a GameObject, its components in order, so the first
// assignable component wins when several match.
ObjectRef ObjectAs(Object* object, const TypeInfo& type) {
  if (!object) return {};
  auto viewAs = [&type](Object& o) -> ObjectRef {
    const TypeInfo* own = RegisteredTypeOf(o);
    if (!own || !own->IsAssignableTo(type)) return {};
    // Upcast starts from the most derived address, and the result may differ from it when the base
    // is not at the start of the object.
    return {&type, own->Upcast(dynamic_cast<void*>(&o), type)};
  };
  if (ObjectRef direct = viewAs(*object); direct.object) return direct;
  if (auto* gameObject = dynamic_cast<GameObject*>(object))
    for (std::size_t i = 0; i < gameObject->ComponentCount(); ++i)
      if (ObjectRef viaComponent = viewAs(gameObject->ComponentAt(i)); viaComponent.object) return viaComponent;
  return {};
}

bool EventBindings::Check(const EventBinding& binding, std::string& error) {
  if (!binding.target || !binding.targetType) {
    error = "the binding to '" + binding.method + "' has no target";
    return false;
  }
  const MethodInfo* method = binding.targetType->FindMethod(binding.method);
  if (!method) {
    error = "'" + binding.targetType->DisplayName() + "' has no callable method '" + binding.method + "'";
    return false;
  }
  // An object argument type takes precedence: the scalar argument is then ignored, both here and
  // in Invoke.
  const ArgumentKind given = binding.objectArgumentType ? ArgumentKind::Object : KindOf(binding.argument);
  // Int widens to Float but not the reverse: an argument of 3 suits a Float method, while 0.5 does
  // not suit an Int one.
  const bool fits =
      given == method->Argument() || (given == ArgumentKind::Int && method->Argument() == ArgumentKind::Float);
  if (!fits) {
    error = "'" + binding.targetType->DisplayName() + "." + binding.method + "' takes " +
            std::string(ToString(method->Argument())) + ", not " + std::string(ToString(given));
    return false;
  }
  return true;
}

bool EventBindings::Add(EventBinding binding) {
  std::string error;
  if (!Check(binding, error)) {
    Diagnostics::Error("Event binding refused: " + error);
    return false;
  }
  bindings_.push_back(std::move(binding));
  return true;
}

void EventBindings::Invoke() const {
  // On a copy: a bound method may change this list.
  const std::vector<EventBinding> bindings = bindings_;
  for (const EventBinding& binding : bindings) {
    // Resolved just before its own call, so a target destroyed by an earlier binding in the same
    // pass can be skipped.
    Object* target = binding.target.Get();
    if (!target) continue;
    MethodArgument argument = binding.argument;
    // A missing object argument becomes an empty ObjectRef and the call still goes ahead, whereas
    // a missing owner below cancels it.
    if (binding.objectArgumentType) argument = ObjectAs(binding.objectArgument.Get(), *binding.objectArgumentType);
    const ObjectRef owner = ObjectAs(target, *binding.targetType);
    if (owner.object) binding.targetType->InvokeMethod(owner.object, binding.method, argument);
  }
}

}  // namespace Engine
