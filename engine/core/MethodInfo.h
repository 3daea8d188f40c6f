#pragma once
// A method a type registers as callable by name (event bindings from content files reach only
// these): no argument, or one bool, integer, float, string or object reference.

#include <functional>
#include <string>
#include <string_view>
#include <variant>

namespace Engine {

class TypeInfo;

// A typed pointer: the object and the registered type it is seen as.
struct ObjectRef {
  const TypeInfo* type = nullptr;
  void* object = nullptr;
};

enum class ArgumentKind { None, Bool, Int, Float, String, Object };

using MethodArgument = std::variant<std::monostate, bool, int, float, std::string, ObjectRef>;

std::string_view ToString(ArgumentKind kind);
ArgumentKind KindOf(const MethodArgument& argument);

class MethodInfo {
 public:
  // The invoker receives the declaring object and an argument already of the method's kind (an
  // object argument already adjusted to `objectType`).
  using Invoker = std::function<void(void* owner, const MethodArgument& argument)>;

  MethodInfo(std::string name, const TypeInfo& declaringType, ArgumentKind argument, const TypeInfo* objectType,
             bool objectNullable, Invoker invoker)
      : name_(std::move(name)),
        declaringType_(&declaringType),
        argument_(argument),
        objectType_(objectType),
        objectNullable_(objectNullable),
        invoker_(std::move(invoker)) {}

  const std::string& Name() const { return name_; }
  const TypeInfo& DeclaringType() const { return *declaringType_; }
  ArgumentKind Argument() const { return argument_; }
  // The parameter's type for object arguments, else null.
  const TypeInfo* ObjectType() const { return objectType_; }

  // Calls the method on `owner` (an object of the declaring type). An integer argument is accepted
  // where a float is expected. False, with an error reported, when the argument does not fit or the
  // method throws.
  bool Invoke(void* owner, const MethodArgument& argument) const;

 private:
  std::string name_;
  const TypeInfo* declaringType_;
  ArgumentKind argument_;
  const TypeInfo* objectType_;
  bool objectNullable_;
  Invoker invoker_;
};

}  // namespace Engine
