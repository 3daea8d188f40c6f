#pragma once
// The framework's type lookup on the engine's type registry: types by full or module-qualified
// name ("Full.Name, Module", with version, culture and key token ignored), by former names
// (generic and array forms too), inheriting-type discovery and creation by name.
//
// Only registered types resolve. The plain lookups give null for a name that resolves to nothing;
// the refusing forms (`ResolveType`, `CreateInstance<T>(name)`), meant for names taken from
// configuration, storage or the network, also log why: not registered, or not assignable to the
// requested type. Safe from any thread once registration is done.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/TypeRegistry.h"

namespace Halvorn::Utility {

class ReflectionUtility {
 public:
  using Type = const Engine::TypeInfo*;

  // Modules whose types are left out of GetAllTypes and of inheriting-type discovery (by default
  // the built-in types' module).
  static std::vector<std::string> IgnoredAssemblies();
  static void SetIgnoredAssemblies(std::vector<std::string> modules);

  static std::vector<Type> GetAllTypes();
  // By full name, or "Full.Name, Module" (the module must match); "Name[]" is the list of Name.
  static Type GetType(std::string_view fullName);
  static bool TryGetType(std::string_view fullName, Type& type);
  // As GetType, falling back on former names. A generic name without module that is not found is
  // reported through Exceptions::Throw.
  static Type GetTypeIncludingFormerNames(std::string_view typeName);

  // Maps `previousName` (optionally "Name, Module") to the type; a name already known as a former
  // name is a programming error (Exceptions::Throw).
  static void AddFormerTypeName(const Engine::TypeInfo& type, std::string previousName);
  static void AddFormerTypeName(std::string_view currentTypeName, std::string previousName);

  static std::string StripAssemblyFullyQualifiedTypeName(std::string_view typeName);

  // The type named `typeName` (former names included) when it is assignable to `required`; null,
  // with an error logged, otherwise.
  static Type ResolveType(std::string_view typeName, const Engine::TypeInfo& required);

  // A new instance (of the exact type); null for a null type or one that cannot be created.
  static std::shared_ptr<void> CreateInstance(Type type);
  template <class T>
  static std::shared_ptr<T> CreateInstance(Type type) {
    return type ? Engine::Types::Create<T>(*type) : nullptr;
  }
  // Refusing form: an unregistered or unsuitable name is logged and gives null.
  template <class T>
  static std::shared_ptr<T> CreateInstance(std::string_view typeFullName) {
    return CreateInstance<T>(ResolveType(typeFullName, Engine::Types::Of<T>()));
  }

  // Registered types assignable to `baseType`, in registration order. `customAssembly` limits the
  // candidates to one module (ignored modules included); `excludingDerivingFrom` drops those types
  // and everything assignable to them.
  static std::vector<Type> GetInheritingTypes(const Engine::TypeInfo& baseType, bool includeAbstract = false,
                                              bool includeInterfaces = false,
                                              std::optional<std::string_view> customAssembly = std::nullopt,
                                              const std::vector<Type>& excludingDerivingFrom = {},
                                              bool includeBaseType = false);
  static bool InheritsOrImplements(Type checkedType, Type baseType);

  // Null for a null type, pointers and abstract types; otherwise a default instance.
  static std::shared_ptr<void> GetDefaultValue(Type type);
  static bool IsListOrArray(Type type);
  static bool IsDictionary(Type type);
  // The element type of a list or array; an argument error through Exceptions::Throw and null otherwise.
  static Type GetArrayTypeElementType(Type type);
  // The declared type of a dictionary's values; an argument error and null otherwise.
  static Type GetDictionaryValueType(Type type);
  // Own fields in declaration order, then those of the bases; empty for null.
  static std::vector<const Engine::FieldInfo*> GetAllFieldsForType(Type type);

  // Forgets added former names and restores the ignored modules.
  static void ResetForTests();

 private:
  static Type FindQualified(std::string_view typeName, std::string_view module);
  static Type TryGetFormerType(std::string_view fullTypeName, std::string_view assemblyName);
  static Type TryMappingGenericType(std::string_view name, std::string_view genericPart);
  static std::optional<std::string> FormerName(const std::string& key);
};

}  // namespace Halvorn::Utility
