/*
 * Resolves type names in stages: the text is stripped of assembly details, split into type and
 * module, and tried as a current name. GetTypeIncludingFormerNames then falls back on
 * TryGetFormerType, which handles renamed types and may pass a generic to TryMappingGenericType,
 * where each argument goes through the whole lookup again. ResolveType and creation by name build
 * on that path. The remaining methods filter the registry's types or inspect one type. Ignored
 * modules and added former names are shared state under one reader-writer lock, held for brief
 * accesses and not across a lookup.
 */
#include "framework/core/reflection/ReflectionUtility.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <shared_mutex>
#include <stdexcept>

#include "framework/core/Exceptions.h"
#include "framework/core/logging/Log.h"
#include "framework/core/reflection/TypeNameText.h"

namespace Halvorn::Utility {
namespace {

using Engine::TypeInfo;
using Engine::Types;
namespace Names = TypeNameText;

const std::vector<std::string> kDefaultIgnoredModules = {"System"};

struct State {
  std::shared_mutex mutex;
  std::vector<std::string> ignoredModules = kDefaultIgnoredModules;
  std::map<std::string, std::string, std::less<>> formerNames;  // added former name -> qualified current name
};

State& Shared() {
  static State state;
  return state;
}

bool IsIgnored(const std::vector<std::string>& ignored, const TypeInfo& type) {
  return std::find(ignored.begin(), ignored.end(), type.Module()) != ignored.end();
}

}  // namespace

std::vector<std::string> ReflectionUtility::IgnoredAssemblies() {
  std::shared_lock lock(Shared().mutex);
  return Shared().ignoredModules;
}

void ReflectionUtility::SetIgnoredAssemblies(std::vector<std::string> modules) {
  std::unique_lock lock(Shared().mutex);
  // Replaces the list instead of extending it, so leaving out "System" lets that module's types
  // into GetAllTypes.
  Shared().ignoredModules = std::move(modules);
}

std::vector<ReflectionUtility::Type> ReflectionUtility::GetAllTypes() {
  // Filters with a copy, so the lock is already released while the registry is read.
  const std::vector<std::string> ignored = IgnoredAssemblies();
  std::vector<Type> types = Types::All();
  std::erase_if(types, [&](Type type) { return IsIgnored(ignored, *type); });
  return types;
}

ReflectionUtility::Type ReflectionUtility::FindQualified(std::string_view typeName, std::string_view module) {
  // Each call removes one "[]", so "A[][]" resolves A, then the list of A, then the list of that
  // list. The module is compared with the innermost element's, not the list type's.
  if (typeName.ends_with("[]")) {
    Type element = FindQualified(typeName.substr(0, typeName.size() - 2), module);
    return element ? Types::FindListOf(*element) : nullptr;
  }
  Type type = Types::Find(typeName);
  if (type && !module.empty() && type->Module() != module) return nullptr;
  return type;
}

ReflectionUtility::Type ReflectionUtility::GetType(std::string_view fullName) {
  // The text is tried exactly as given first, so a direct match needs no parsing.
  if (Type type = Types::Find(fullName)) return type;
  const std::string stripped = Names::StripAssemblyDetails(fullName);
  const Names::QualifiedName parts = Names::Split(stripped);
  return parts.typeName.empty() ? nullptr : FindQualified(parts.typeName, parts.module);
}

bool ReflectionUtility::TryGetType(std::string_view fullName, Type& type) {
  type = GetType(fullName);
  return type != nullptr;
}

ReflectionUtility::Type ReflectionUtility::GetTypeIncludingFormerNames(std::string_view typeName) {
  if (typeName.empty()) return nullptr;
  const std::string stripped = Names::StripAssemblyDetails(typeName);
  const Names::QualifiedName parts = Names::Split(stripped);
  // Current names win: a former name is consulted only when no registered type answers to the
  // text.
  if (Type type = FindQualified(parts.typeName, parts.module)) return type;
  // A generic name carrying its module ends with the module; one ending in "]]" has none.
  if (!std::string_view(stripped).ends_with("]]")) return TryGetFormerType(parts.typeName, parts.module);
  // "Box`1[[Item]]" gets here, while "Box`1[[Item]], Game" ends with its module and has taken the
  // former-name path above.
  Exceptions::Throw(std::invalid_argument("Invalid type name exception for type '" + stripped +
                                          "'. Generic types names are required to have assembly name specified"));
  return nullptr;
}

// Asks the names added at run time first, then those the registry declares. The inner scope
// releases the lock before the registry is queried, and returning a copy keeps the result valid
// after later changes to the map.
std::optional<std::string> ReflectionUtility::FormerName(const std::string& key) {
  {
    std::shared_lock lock(Shared().mutex);
    auto it = Shared().formerNames.find(key);
    if (it != Shared().formerNames.end()) return it->second;
  }
  if (Type type = Types::FindByFormerName(key)) return type->QualifiedName();
  return std::nullopt;
}

// Renames are stored for the bare name, so the array mark and generic arguments are taken off for
// the lookup and put back on the result. With "Old`1[[A]]", module "Mod" and a mapping from "Old,
// Mod" to "New`1, Mod", the key is "Old, Mod" and the name finally looked up is "New`1[[A]], Mod".
ReflectionUtility::Type ReflectionUtility::TryGetFormerType(std::string_view fullTypeName,
                                                            std::string_view assemblyName) {
  const bool array = fullTypeName.ends_with("[]");
  if (array) fullTypeName.remove_suffix(2);
  const std::size_t tick = fullTypeName.find('`');
  const std::string_view genericPart = tick == std::string_view::npos ? std::string_view() : fullTypeName.substr(tick);
  // Without a backtick, tick is npos and substr takes the whole name.
  const std::string_view baseName = fullTypeName.substr(0, tick);

  std::string key(baseName);
  if (!assemblyName.empty()) key += ", " + std::string(assemblyName);
  const std::optional<std::string> current = FormerName(key);
  if (!current) return genericPart.empty() ? nullptr : TryMappingGenericType(baseName, genericPart);

  std::string name = *current;
  if (!genericPart.empty()) {
    const Names::QualifiedName value = Names::Split(*current);
    // The mapped name may carry its own "`1"; it is cut here because genericPart brings the count
    // again.
    const std::string_view valueName = value.typeName.substr(0, value.typeName.find('`'));
    name = std::string(valueName) + std::string(genericPart);
    if (!value.module.empty()) name += ", " + std::string(value.module);
  }
  // FindQualified expects "[]" at the end of the type part, so the mark must stand before any ",
  // Module" and cannot simply be appended.
  if (array) name = Names::InsertArrayMark(name);
  const Names::QualifiedName resolved = Names::Split(name);
  return FindQualified(resolved.typeName, resolved.module);
}

ReflectionUtility::Type ReflectionUtility::TryMappingGenericType(std::string_view name, std::string_view genericPart) {
  const std::vector<std::string> arguments = Names::ParseGenericArguments(genericPart);
  if (arguments.empty()) {
    Log::ErrorFormat("Invalid generic arguments format for type '{0}'. Passed arguments string was: '{1}'", name,
                     genericPart);
    return nullptr;
  }
  std::string list;
  for (const std::string& argument : arguments) {
    // The full lookup is used for each argument, so former names nested inside other generics are
    // resolved too.
    Type type = GetTypeIncludingFormerNames(argument);
    if (!type) {
      Log::ErrorFormat("Unknown type '{0}' while resolving generic type.", argument);
      return nullptr;
    }
    if (!list.empty()) list += ',';
    list += '[' + type->QualifiedName() + ']';
  }
  // Rebuilds the name from the arguments' current names: two of them give "Name`2[[A],[B]]".
  // Because this text ends in "]]", a miss ends in the argument error instead of another round of
  // mapping, which stops the recursion.
  return GetTypeIncludingFormerNames(std::string(name) + '`' + std::to_string(arguments.size()) + '[' + list + ']');
}

void ReflectionUtility::AddFormerTypeName(const Engine::TypeInfo& type, std::string previousName) {
  AddFormerTypeName(type.QualifiedName(), std::move(previousName));
}

void ReflectionUtility::AddFormerTypeName(std::string_view currentTypeName, std::string previousName) {
  // Two sources can hold the name: the registry is asked first, then emplace refuses one added
  // earlier and leaves that first mapping in place.
  bool duplicate = Types::FindByFormerName(previousName) != nullptr;
  if (!duplicate) {
    std::unique_lock lock(Shared().mutex);
    duplicate =
        !Shared().formerNames.emplace(previousName, StripAssemblyFullyQualifiedTypeName(currentTypeName)).second;
  }
  // Reported after the lock's scope has ended, so the mutex is not held during the throw. The
  // emplace copied previousName, which is why it can still be used in the message.
  if (duplicate)
    Exceptions::Throw(std::invalid_argument("An item with the same key has already been added. Key: " + previousName));
}

std::string ReflectionUtility::StripAssemblyFullyQualifiedTypeName(std::string_view typeName) {
  return Names::StripAssemblyDetails(typeName);
}

ReflectionUtility::Type ReflectionUtility::ResolveType(std::string_view typeName, const Engine::TypeInfo& required) {
  Type type = GetTypeIncludingFormerNames(typeName);
  if (!type) {
    Log::ErrorFormat("Type '{0}' is not registered.", typeName);
    return nullptr;
  }
  if (!type->IsAssignableTo(required)) {
    Log::ErrorFormat("Type '{0}' is not assignable to '{1}'.", typeName, required.DisplayName());
    return nullptr;
  }
  return type;
}

std::shared_ptr<void> ReflectionUtility::CreateInstance(Type type) { return type ? type->CreateInstance() : nullptr; }

std::vector<ReflectionUtility::Type> ReflectionUtility::GetInheritingTypes(
    const Engine::TypeInfo& baseType, bool includeAbstract, bool includeInterfaces,
    std::optional<std::string_view> customAssembly, const std::vector<Type>& excludingDerivingFrom,
    bool includeBaseType) {
  std::vector<Type> candidates;
  if (customAssembly) {
    candidates = Types::All();
    std::erase_if(candidates, [&](Type type) { return type->Module() != *customAssembly; });
  } else {
    candidates = GetAllTypes();
  }
  std::erase_if(candidates, [&](Type type) {
    // An interface is judged by includeInterfaces alone, even if it also counts as abstract;
    // includeAbstract decides for the other types.
    if (type->IsInterface() ? !includeInterfaces : (type->IsAbstract() && !includeAbstract)) return true;
    // Decided before the exclusions, so includeBaseType keeps the base even when
    // excludingDerivingFrom names it. The test above still comes first: an abstract base class
    // also needs includeAbstract.
    if (type == &baseType) return !includeBaseType;
    if (!type->IsAssignableTo(baseType)) return true;
    return std::any_of(excludingDerivingFrom.begin(), excludingDerivingFrom.end(),
                       [&](Type excluded) { return excluded && type->IsAssignableTo(*excluded); });
  });
  return candidates;
}

bool ReflectionUtility::InheritsOrImplements(Type checkedType, Type baseType) {
  return checkedType && baseType && checkedType->IsAssignableTo(*baseType);
}

std::shared_ptr<void> ReflectionUtility::GetDefaultValue(Type type) {
  if (!type || type->Pointer() || type->IsAbstract()) return nullptr;
  return type->CreateInstance();
}

bool ReflectionUtility::IsListOrArray(Type type) { return type && (type->List() || type->Array()); }

bool ReflectionUtility::IsDictionary(Type type) { return type && type->Dictionary(); }

ReflectionUtility::Type ReflectionUtility::GetArrayTypeElementType(Type type) {
  if (type && type->List()) return &type->List()->Element();
  if (type && type->Array()) return &type->Array()->Element();
  Exceptions::Throw(std::invalid_argument("Give type is not an array type"));
  return nullptr;
}

ReflectionUtility::Type ReflectionUtility::GetDictionaryValueType(Type type) {
  // IsDictionary is false for null, so a null type takes the error path and is not dereferenced.
  if (IsDictionary(type)) return &type->Dictionary()->Value();
  Exceptions::Throw(std::invalid_argument("Give type is not an dictionary type"));
  return nullptr;
}

std::vector<const Engine::FieldInfo*> ReflectionUtility::GetAllFieldsForType(Type type) {
  return type ? type->AllFields(Engine::FieldOrder::DerivedFirst) : std::vector<const Engine::FieldInfo*>{};
}

// Former names declared in the registry itself are untouched, and FormerName still finds them.
void ReflectionUtility::ResetForTests() {
  std::unique_lock lock(Shared().mutex);
  Shared().formerNames.clear();
  Shared().ignoredModules = kDefaultIgnoredModules;
}

}  // namespace Halvorn::Utility
