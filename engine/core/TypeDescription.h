/*
 * Turns a C++ type into a description that works through void pointers alone. Types::Of passes
 * Describe to Intern, and Describe picks the kind with compile-time branches, filling in the name,
 * factory, copy and text functions that the type allows. Containers and shared pointers get an
 * operations object, whose constructor calls Types::Of for the types inside, so nested types are
 * described on the way. A void pointer given to these functions must address exactly the type
 * described, as it is cast back with no check.
 */
#pragma once
// How the registry describes a C++ type it meets for the first time: its kind, text form, factory
// and container operations. Included by TypeRegistry.h; not for direct use.

#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/core/Diagnostics.h"
#include "engine/core/MultiArray.h"
#include "engine/core/TypeText.h"

namespace Engine {
namespace detail {

// Depends on a template parameter, so a static_assert on it fails only when that template or
// branch is instantiated, not when the header is parsed.
template <class>
inline constexpr bool kAlwaysFalse = false;

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {
  using Element = T;
};

template <class T>
struct IsMultiArray : std::false_type {};
template <class T, std::size_t R>
struct IsMultiArray<MultiArray<T, R>> : std::true_type {
  using Element = T;
  // The rank is part of the type, so arrays of two and of three dimensions get separate
  // descriptions.
  static constexpr std::size_t Rank = R;
};

template <class T>
struct IsMap : std::false_type {};
template <class K, class V, class C, class A>
struct IsMap<std::map<K, V, C, A>> : std::true_type {
  using Key = K;
  using Value = V;
  // std::map iterates in key order, which is why it takes the name of the sorted dictionary and
  // std::unordered_map the plain one.
  static constexpr const char* kDefinition = "System.Collections.Generic.SortedDictionary`2";
};
template <class K, class V, class H, class E, class A>
struct IsMap<std::unordered_map<K, V, H, E, A>> : std::true_type {
  using Key = K;
  using Value = V;
  static constexpr const char* kDefinition = "System.Collections.Generic.Dictionary`2";
};

template <class T>
struct IsSharedPointer : std::false_type {};
template <class T>
struct IsSharedPointer<std::shared_ptr<T>> : std::true_type {
  using Pointee = T;
};

// List operations on a std::vector. Pointers from At and Append lead into the vector's storage, so
// a later Append or Resize can invalidate them.
template <class T>
class VectorOps final : public ListOps {
 public:
  using List = std::vector<T>;
  VectorOps() : ListOps(Types::Of<T>()) {}
  std::size_t Size(const void* list) const override { return Get(list).size(); }
  void* At(void* list, std::size_t index) const override {
    auto& l = Get(list);
    // An index past the end gives null, so callers must test the result; Erase ignores such an
    // index.
    return index < l.size() ? &l[index] : nullptr;
  }
  const void* At(const void* list, std::size_t index) const override {
    const auto& l = Get(list);
    return index < l.size() ? &l[index] : nullptr;
  }
  // Being virtual, this is compiled for each element type, so T must be default-constructible even
  // if nothing is ever appended.
  void* Append(void* list) const override { return &Get(list).emplace_back(); }
  void Resize(void* list, std::size_t size) const override { Get(list).resize(size); }
  void Erase(void* list, std::size_t index) const override {
    auto& l = Get(list);
    if (index < l.size()) l.erase(l.begin() + static_cast<std::ptrdiff_t>(index));
  }
  void Clear(void* list) const override { Get(list).clear(); }

 private:
  static List& Get(void* list) { return *static_cast<List*>(list); }
  static const List& Get(const void* list) { return *static_cast<const List*>(list); }
};

// Array operations on a MultiArray, whose elements are reached by one flat index from 0 to Size()
// - 1, whatever the rank.
template <class A>
class MultiArrayOps final : public ArrayOps {
 public:
  using Element = typename IsMultiArray<A>::Element;
  static constexpr std::size_t Rank = IsMultiArray<A>::Rank;
  MultiArrayOps() : ArrayOps(Types::Of<Element>(), Rank) {}
  std::vector<std::size_t> Lengths(const void* array) const override {
    const auto& lengths = Get(array).GetLengths();
    return {lengths.begin(), lengths.end()};
  }
  std::size_t Size(const void* array) const override { return Get(array).Size(); }
  void* At(void* array, std::size_t flatIndex) const override {
    auto& a = Get(array);
    return flatIndex < a.Size() ? &a.At(flatIndex) : nullptr;
  }
  const void* At(const void* array, std::size_t flatIndex) const override {
    const auto& a = Get(array);
    return flatIndex < a.Size() ? &a.At(flatIndex) : nullptr;
  }
  void Reshape(void* array, const std::vector<std::size_t>& lengths) const override {
    // Dimensions missing from `lengths` stay 0 and surplus ones are ignored: at rank 3, {4, 5}
    // gives 4, 5, 0.
    typename A::Lengths fixed{};
    for (std::size_t d = 0; d < Rank && d < lengths.size(); ++d) fixed[d] = lengths[d];
    Get(array).Reshape(fixed);
  }

 private:
  static A& Get(void* array) { return *static_cast<A*>(array); }
  static const A& Get(const void* array) { return *static_cast<const A*>(array); }
};

template <class M>
class MapOps final : public DictionaryOps {
 public:
  using Key = typename IsMap<M>::Key;
  using Value = typename IsMap<M>::Value;
  MapOps() : DictionaryOps(Types::Of<Key>(), Types::Of<Value>()) {}
  std::size_t Size(const void* dictionary) const override { return static_cast<const M*>(dictionary)->size(); }
  void Clear(void* dictionary) const override { static_cast<M*>(dictionary)->clear(); }
  void* Insert(void* dictionary, const void* key) const override {
    // operator[] adds a default-constructed value for a new key and returns the present one for a
    // known key, so a repeated Insert keeps the old value until the caller overwrites it.
    return &(*static_cast<M*>(dictionary))[*static_cast<const Key*>(key)];
  }
  void* Find(void* dictionary, const void* key) const override {
    auto& map = *static_cast<M*>(dictionary);
    auto it = map.find(*static_cast<const Key*>(key));
    // Unlike Insert, a lookup leaves the map unchanged and answers null for an unknown key.
    return it == map.end() ? nullptr : &it->second;
  }
  bool Erase(void* dictionary, const void* key) const override {
    return static_cast<M*>(dictionary)->erase(*static_cast<const Key*>(key)) > 0;
  }
  void ForEach(const void* dictionary,
               const std::function<void(const void* key, const void* value)>& visit) const override {
    // The pointers lead to the entries in place. `visit` must not add or erase entries, which
    // could invalidate the running iterator.
    for (const auto& [key, value] : *static_cast<const M*>(dictionary)) visit(&key, &value);
  }
};

// Reads and assigns a std::shared_ptr<B> while keeping the object's address and its type
// description in step.
template <class B>
class SharedPointerOps final : public PointerOps {
 public:
  using Pointer = std::shared_ptr<B>;
  SharedPointerOps() : PointerOps(Types::Of<B>()) {}
  ObjectRef Get(const void* pointer) const override {
    B* object = static_cast<const Pointer*>(pointer)->get();
    if (!object) return {};
    if constexpr (std::is_polymorphic_v<B>) {
      // For a polymorphic B, typeid gives the run-time class: a shared_ptr<Shape> holding a Circle
      // is reported as Circle if the registry knows it and can assign it to Shape, else as Shape.
      const TypeInfo* concrete = Types::Find(std::type_index(typeid(*object)));
      // dynamic_cast to a void pointer yields the start of the complete object. That address
      // belongs with the concrete type, since the B part may lie further in.
      if (concrete && concrete->IsAssignableTo(Pointee()))
        return {concrete, const_cast<void*>(dynamic_cast<const volatile void*>(object))};
    }
    return {&Pointee(), const_cast<std::remove_cv_t<B>*>(object)};
  }
  bool Set(void* pointer, std::shared_ptr<void> object, const TypeInfo& objectType) const override {
    auto& target = *static_cast<Pointer*>(pointer);
    // Null is a valid value for a pointer of any type, so it clears the target and counts as
    // success.
    if (!object) {
      target.reset();
      return true;
    }
    // Finds the B part of the object. Without a way from objectType to B the result is null, and
    // the target keeps what it held.
    void* adjusted = objectType.Upcast(object.get(), Pointee());
    if (!adjusted) {
      Diagnostics::Error("Type '" + objectType.DisplayName() + "' is not assignable to '" + Pointee().DisplayName() +
                         "'");
      return false;
    }
    // This constructor shares ownership with `object` but points to its B part, so the object is
    // still destroyed by its original deleter.
    target = Pointer(std::move(object), static_cast<B*>(adjusted));
    return true;
  }
  void Reset(void* pointer) const override { static_cast<Pointer*>(pointer)->reset(); }
};

// Names the fundamental types and std::string. For other types the name stays empty, which
// Describe relies on when it sets `builtin`.
template <class T>
void SetBuiltinName(TypeCore& core) {
  const char* name = nullptr;
  if constexpr (std::is_same_v<T, bool>)
    name = "System.Boolean";
  else if constexpr (std::is_same_v<T, char>)
    name = "System.Char";
  else if constexpr (std::is_same_v<T, std::int8_t>)
    name = "System.SByte";
  else if constexpr (std::is_same_v<T, std::uint8_t>)
    name = "System.Byte";
  else if constexpr (std::is_same_v<T, std::int16_t>)
    name = "System.Int16";
  else if constexpr (std::is_same_v<T, std::uint16_t>)
    name = "System.UInt16";
  else if constexpr (std::is_same_v<T, std::int32_t>)
    name = "System.Int32";
  else if constexpr (std::is_same_v<T, std::uint32_t>)
    name = "System.UInt32";
  else if constexpr (std::is_same_v<T, std::int64_t>)
    name = "System.Int64";
  else if constexpr (std::is_same_v<T, std::uint64_t>)
    name = "System.UInt64";
  else if constexpr (std::is_same_v<T, float>)
    name = "System.Single";
  else if constexpr (std::is_same_v<T, double>)
    name = "System.Double";
  else if constexpr (std::is_same_v<T, std::string>)
    name = "System.String";
  if (name) {
    core.fullName = name;
    core.module = "System";
  }
}

// Goes by size and sign, not by name, so long and long long both give Int64 where each has 8
// bytes.
template <class T>
constexpr TypeKind IntegerKind() {
  constexpr bool s = std::is_signed_v<T>;
  switch (sizeof(T)) {
    case 1:
      return s ? TypeKind::Int8 : TypeKind::UInt8;
    case 2:
      return s ? TypeKind::Int16 : TypeKind::UInt16;
    case 4:
      return s ? TypeKind::Int32 : TypeKind::UInt32;
    default:
      return s ? TypeKind::Int64 : TypeKind::UInt64;
  }
}

// Builds both text functions for a number. Integers are widened before formatting, so an int8_t of
// 65 reaches Format as a number and not as a character.
template <class T>
TextConversion NumberText() {
  return {[](const void* v) {
            const T value = *static_cast<const T*>(v);
            if constexpr (std::is_same_v<T, bool>)
              return TypeText::Format(value);
            else if constexpr (std::is_floating_point_v<T>)
              return TypeText::Format(value);
            else if constexpr (std::is_signed_v<T>)
              return TypeText::Format(static_cast<long long>(value));
            else
              return TypeText::Format(static_cast<unsigned long long>(value));
          },
          [](void* v, std::string_view text) { return TypeText::Parse(text, *static_cast<T*>(v)); }};
}

// The order of the branches matters: bool and char are integral types and std::string is a class,
// so they must be tested before the general cases.
template <class T>
TypeCore Describe() {
  static_assert(!std::is_pointer_v<T>, "The type registry holds objects through std::shared_ptr, not raw pointers.");
  static_assert(!std::is_same_v<T, std::vector<bool>>,
                "std::vector<bool> has no addressable elements; use std::vector<char> or a list of records.");
  static_assert(!std::is_same_v<T, long double>, "long double is not supported by the type registry; use double.");
  TypeCore core;
  core.cppType = typeid(T);
  core.abstract = std::is_abstract_v<T>;
  // A type without a default constructor gets no factory here; TypeBuilder::Factory can supply
  // one.
  if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
    core.factory = [] { return std::static_pointer_cast<void>(std::make_shared<T>()); };
  if constexpr (std::is_copy_assignable_v<T>)
    core.copy = [](void* destination, const void* source) {
      *static_cast<T*>(destination) = *static_cast<const T*>(source);
    };
  SetBuiltinName<T>(core);

  if constexpr (std::is_same_v<T, bool>) {
    core.kind = TypeKind::Bool;
    core.text = NumberText<T>();
  } else if constexpr (std::is_same_v<T, char>) {
    core.kind = TypeKind::Char;
    core.text = {[](const void* v) { return std::string(1, *static_cast<const char*>(v)); },
                 [](void* v, std::string_view text) {
                   // Exactly one char is accepted; "" and "ab" are refused and leave the value as
                   // it was.
                   if (text.size() != 1) return false;
                   *static_cast<char*>(v) = text.front();
                   return true;
                 }};
  } else if constexpr (std::is_integral_v<T>) {
    core.kind = IntegerKind<T>();
    core.text = NumberText<T>();
  } else if constexpr (std::is_same_v<T, float>) {
    core.kind = TypeKind::Float;
    core.text = NumberText<T>();
  } else if constexpr (std::is_same_v<T, double>) {
    core.kind = TypeKind::Double;
    core.text = NumberText<T>();
  } else if constexpr (std::is_same_v<T, std::string>) {
    core.kind = TypeKind::String;
    core.text = {[](const void* v) { return *static_cast<const std::string*>(v); },
                 [](void* v, std::string_view text) {
                   // Any text is a valid string, the empty one included, so parsing never refuses.
                   static_cast<std::string*>(v)->assign(text);
                   return true;
                 }};
  } else if constexpr (std::is_enum_v<T>) {
    core.kind = TypeKind::Enum;
    // Values pass through a signed 64-bit integer and must fit the enumeration: with uint8_t
    // underneath, 300 would be stored as 44.
    core.enumAccess = {[](const void* v) { return static_cast<std::int64_t>(*static_cast<const T*>(v)); },
                       [](void* v, std::int64_t i) { *static_cast<T*>(v) = static_cast<T>(i); }};
  } else if constexpr (IsVector<T>::value) {
    core.kind = TypeKind::List;
    core.genericDefinition = "System.Collections.Generic.List`1";
    core.module = "System";
    core.list = std::make_shared<VectorOps<typename IsVector<T>::Element>>();
    // The element type is read back from the operations object, so `list` must be set first; the
    // dictionary branch has the same order.
    core.genericArguments = {&core.list->Element()};
  } else if constexpr (IsMultiArray<T>::value) {
    core.kind = TypeKind::Array;
    core.array = std::make_shared<MultiArrayOps<T>>();
  } else if constexpr (IsMap<T>::value) {
    core.kind = TypeKind::Dictionary;
    core.genericDefinition = IsMap<T>::kDefinition;
    core.module = "System";
    core.dictionary = std::make_shared<MapOps<T>>();
    core.genericArguments = {&core.dictionary->Key(), &core.dictionary->Value()};
  } else if constexpr (IsSharedPointer<T>::value) {
    core.kind = TypeKind::Pointer;
    core.pointer = std::make_shared<SharedPointerOps<typename IsSharedPointer<T>::Pointee>>();
  } else if constexpr (std::is_class_v<T>) {
    // Members are not looked at here but come from the registration, so a class holding a
    // shared_ptr to itself causes no endless recursion.
    core.kind = TypeKind::Class;
  } else {
    static_assert(kAlwaysFalse<T>, "This kind of type is not supported by the type registry.");
  }
  // True for the types named by SetBuiltinName and for containers and pointers; enumerations and
  // other classes stay false.
  core.builtin = !core.fullName.empty() || core.list || core.array || core.dictionary || core.pointer;
  return core;
}

}  // namespace detail

template <class T>
const TypeInfo& Types::Of() {
  using U = std::remove_cv_t<std::remove_reference_t<T>>;
  // The static is initialized once per U, thread-safely, so later calls only read it. Stripping
  // const and reference makes `const Door&` and `Door` share one description.
  static const TypeInfo& info = Intern(typeid(U), &detail::Describe<U>);
  return info;
}

template <class V>
std::optional<V> FieldInfo::GetAs(const void* owner) const {
  // Must come before Get, which writes through a void pointer: a V of the wrong type would be
  // overwritten as if it were the field's own.
  if (!CheckType(Types::Of<V>())) return std::nullopt;
  // Get assigns to an existing object, so V must be default-constructible.
  V value{};
  if (!Get(owner, &value)) return std::nullopt;
  return value;
}

template <class V>
bool FieldInfo::SetAs(void* owner, const V& value) const {
  // The && keeps Set from reading `value` as another type when the check fails.
  return CheckType(Types::Of<V>()) && Set(owner, &value);
}

}  // namespace Engine
