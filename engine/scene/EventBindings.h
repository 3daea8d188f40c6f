#pragma once
// Calls set up in content: each binding names a target object (or one of its components), a
// method the target's type registers as callable, and an optional argument. Only registered
// methods can be bound, so downloaded content reaches nothing else. Targets are held weakly: a
// destroyed target is skipped.

#include <string>
#include <vector>

#include "engine/core/MethodInfo.h"
#include "engine/scene/Handle.h"

namespace Engine {

class TypeInfo;

struct EventBinding {
  Handle<Object> target;
  const TypeInfo* targetType = nullptr;  // the registered type the method is looked up on
  std::string method;
  MethodArgument argument;        // scalar arguments
  Handle<Object> objectArgument;  // for methods taking an object
  const TypeInfo* objectArgumentType = nullptr;
};

class EventBindings {
 public:
  // Calls every binding whose target is alive, in order; a failing call is reported and the rest
  // still run.
  void Invoke() const;
  // Checks the binding against the registry first; false, reported, when the method is not callable
  // on the target's type or the argument does not fit.
  bool Add(EventBinding binding);
  // The check Add makes; false with the reason in `error`.
  static bool Check(const EventBinding& binding, std::string& error);
  const std::vector<EventBinding>& Bindings() const { return bindings_; }
  // For retargeting bindings (clones); the method and argument kinds must stay as checked.
  std::vector<EventBinding>& Bindings() { return bindings_; }
  std::size_t Count() const { return bindings_.size(); }
  void Clear() { bindings_.clear(); }

 private:
  std::vector<EventBinding> bindings_;
};

// The object seen as `type` (a GameObject, or a component or one of an object's components
// assignable to `type`); {nullptr, nullptr} when it is none of these.
ObjectRef ObjectAs(Object* object, const TypeInfo& type);

}  // namespace Engine
