#pragma once
// The engine's type registry, standing in for reflection. Each module registers its types once at
// start-up in its own `Register...Types()` function:
//
//   Engine::TypeModule module("Halvorn.Core");
//   Types::Register<DataService>("Halvorn.Data.DataService")
//       .Base<CoreService>().Implements<IDataService>().FormerName("Halvorn.Data.Data")
//       .Field("savingMode", &DataService::savingMode_)
//       .Property("Name", &DataService::Name, &DataService::SetName)
//       .Method("Save", &DataService::Save)
//       .Attribute(RequiredServices{...});
//
// A registration takes effect when its builder statement ends; registering a type again under the
// same name changes nothing. Built-in types (bool, the integer widths, float, double, char,
// std::string, std::vector, std::map and std::unordered_map, std::shared_ptr) need no registration.
// Only registered names resolve: an unknown name is reported with the name, never guessed.
// Lookups are safe from any thread; registration belongs to start-up on the main thread.

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/core/TypeInfo.h"

namespace Engine {

template <class T>
class TypeBuilder;
template <class E>
class EnumBuilder;
namespace detail {
template <class Derived>
class RegistrationBuilder;
}

// Names the module of the types registered on this thread while it lives.
class TypeModule {
 public:
  explicit TypeModule(std::string name);
  ~TypeModule();
  TypeModule(const TypeModule&) = delete;
  TypeModule& operator=(const TypeModule&) = delete;
  static const std::string& Current();

 private:
  std::string previous_;
};

class Types {
 public:
  // The TypeInfo of a C++ type; known without registration (then unnamed unless built in).
  template <class T>
  static const TypeInfo& Of();

  // Null when unknown; these lookups report nothing.
  static const TypeInfo* Find(std::type_index type);
  static const TypeInfo* Find(std::string_view fullName);
  static const TypeInfo* FindByFormerName(std::string_view formerName);
  // The current name first, then former names.
  static const TypeInfo* FindIncludingFormerNames(std::string_view name);
  // Like FindIncludingFormerNames, but an unknown name is reported as an error naming it.
  static const TypeInfo* Resolve(std::string_view name);

  // The std::vector of `element`, when the program uses one; null otherwise.
  static const TypeInfo* FindListOf(const TypeInfo& element);

  // Every named type: built-ins first, then registered types in registration order.
  static std::vector<const TypeInfo*> All();

  template <class T>
  static TypeBuilder<T> Register(std::string fullName);
  template <class T>
  static TypeBuilder<T> RegisterInterface(std::string fullName);
  template <class E>
  static EnumBuilder<E> RegisterEnum(std::string fullName);

  // A new instance of `type` seen as `base` (the pointer adjusted accordingly); null, with the
  // reason reported, when `type` is not assignable to `base`, abstract, or has no factory.
  static std::shared_ptr<void> CreateAs(const TypeInfo& type, const TypeInfo& base);
  template <class Base>
  static std::shared_ptr<Base> Create(const TypeInfo& type) {
    std::shared_ptr<void> object = CreateAs(type, Of<Base>());
    return std::shared_ptr<Base>(object, static_cast<Base*>(object.get()));
  }
  // By current or former name; an unknown name is reported.
  template <class Base>
  static std::shared_ptr<Base> Create(std::string_view name) {
    const TypeInfo* type = Resolve(name);
    return type ? Create<Base>(*type) : nullptr;
  }

  // Adds a former name after registration; false, reported, when the name is taken.
  static bool AddFormerName(const TypeInfo& type, std::string formerName);

  // Forgets every registration except the built-ins. TypeInfo references stay valid.
  static void ResetForTests();

 private:
  template <class Derived>
  friend class detail::RegistrationBuilder;

  // A registration named `fullName` in the current TypeModule.
  static detail::TypeRegistration NewDraft(std::string fullName);

  static const TypeInfo& Intern(std::type_index type, detail::TypeCore (*describe)());
  static TypeInfo& Mutable(const TypeInfo& type) { return const_cast<TypeInfo&>(type); }
  static void Commit(TypeInfo& type, detail::TypeRegistration registration);
  static void EnsureBuiltins();
};

}  // namespace Engine

// The builders need the type descriptions, which need Types: both follow its declaration.
#include "engine/core/TypeBuilder.h"
