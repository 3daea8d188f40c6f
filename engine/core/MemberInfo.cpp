/*
 * Carries out access to registered fields and calls of registered methods on untyped object
 * pointers. Field reads and writes check what the accessor allows before handing it the raw
 * pointers. A method call first brings the argument to the declared kind, then to the declared
 * object type, and only then runs the invoker. Refusals go to Diagnostics and come back as false,
 * so callers need no catch for them.
 */
#include <exception>

#include "engine/core/Diagnostics.h"
#include "engine/core/TypeRegistry.h"

namespace Engine {

bool FieldInfo::HasAlias(std::string_view alias) const {
  for (const auto& a : aliases_)
    if (a == alias) return true;
  return false;
}

bool FieldInfo::CheckType(const TypeInfo& requested) const {
  // Types are compared by address, so a base or derived type of the field's type is refused as
  // well.
  if (&requested == type_) return true;
  Diagnostics::Error("Field '" + name_ + "' of '" + declaringType_->DisplayName() + "' holds '" + type_->DisplayName() +
                     "', not '" + requested.DisplayName() + "'");
  return false;
}

bool FieldInfo::Get(const void* owner, void* out) const {
  if (!access_->IsCopyable()) {
    Diagnostics::Error("Field '" + name_ + "' of '" + declaringType_->DisplayName() + "' cannot be copied");
    return false;
  }
  access_->Get(owner, out);
  return true;
}

bool FieldInfo::Set(void* owner, const void* value) const {
  // The value arrives as a pointer to const, so it can only be copied in, never moved.
  if (access_->IsReadOnly() || !access_->IsCopyable()) {
    Diagnostics::Error("Field '" + name_ + "' of '" + declaringType_->DisplayName() + "' cannot be set");
    return false;
  }
  access_->Set(owner, value);
  return true;
}

std::string_view ToString(ArgumentKind kind) {
  switch (kind) {
    case ArgumentKind::None:
      return "no argument";
    case ArgumentKind::Bool:
      return "bool";
    case ArgumentKind::Int:
      return "int";
    case ArgumentKind::Float:
      return "float";
    case ArgumentKind::String:
      return "string";
    case ArgumentKind::Object:
      return "object";
  }
  // Reached only by a value outside the enumerators.
  return "unknown";
}

ArgumentKind KindOf(const MethodArgument& argument) {
  // Indexed by the variant's active alternative, so the order must follow MethodArgument: an int
  // is alternative 2 and gives Int.
  static constexpr ArgumentKind kinds[] = {ArgumentKind::None,  ArgumentKind::Bool,   ArgumentKind::Int,
                                           ArgumentKind::Float, ArgumentKind::String, ArgumentKind::Object};
  return kinds[argument.index()];
}

bool MethodInfo::Invoke(void* owner, const MethodArgument& argument) const {
  const std::string where = "method '" + name_ + "' of '" + declaringType_->DisplayName() + "'";
  MethodArgument converted = argument;
  const ArgumentKind given = KindOf(argument);
  // The one conversion between kinds: 3 becomes 3.0f, while a float for an Int or a bool for a
  // Float is refused.
  if (given == ArgumentKind::Int && argument_ == ArgumentKind::Float) {
    converted = static_cast<float>(std::get<int>(argument));
  } else if (given != argument_) {
    Diagnostics::Error("The " + where + " takes " + std::string(ToString(argument_)) + ", was given " +
                       std::string(ToString(given)));
    return false;
  }
  if (argument_ == ArgumentKind::Object) {
    ObjectRef ref = std::get<ObjectRef>(argument);
    if (!ref.object) {
      if (!objectNullable_) {
        Diagnostics::Error("The " + where + " needs an object, was given none");
        return false;
      }
      // A null reference takes the parameter's type, whatever type the caller gave.
      converted = ObjectRef{objectType_, nullptr};
    } else {
      // The upcast may yield another address, so the invoker must get this pointer, not the
      // caller's.
      void* adjusted = ref.type ? ref.type->Upcast(ref.object, *objectType_) : nullptr;
      if (!adjusted) {
        Diagnostics::Error("The " + where + " takes '" + objectType_->DisplayName() + "', was given '" +
                           (ref.type ? ref.type->DisplayName() : std::string("an untyped object")) + "'");
        return false;
      }
      converted = ObjectRef{objectType_, adjusted};
    }
  }
  try {
    invoker_(owner, converted);
    return true;
  } catch (...) {
    Diagnostics::ReportCurrentException(where);
    return false;
  }
}

}  // namespace Engine
