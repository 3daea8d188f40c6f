/*
 * Collects what a type declares about itself into a draft and hands it to the registry in one go.
 * Types::Register and its siblings return a builder whose chained calls add bases, fields, methods
 * and attributes to the draft; the builder's destructor commits it. Typed member pointers are
 * hidden behind accessors and invokers that take void pointers, so members can be read, written
 * and called without knowing the C++ type. Those void pointers must address an object of the
 * registered type itself, since they are cast back with no check.
 */
#pragma once
// The fluent registration builders returned by Types::Register, RegisterInterface and RegisterEnum.
// Included by TypeRegistry.h; each mistake in a declaration that can be found at compile time is a
// static_assert that says how to fix it.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "engine/core/TypeDescription.h"

namespace Engine {
namespace detail {

// Reaches a data member through its member pointer. A member that cannot be copy-assigned still
// has an Address, but Get and Set then do nothing, which IsCopyable tells beforehand.
template <class C, class M>
class MemberAccess final : public FieldAccess {
 public:
  explicit MemberAccess(M C::*member) : member_(member) {}
  bool IsProperty() const override { return false; }
  bool IsReadOnly() const override { return false; }
  bool IsCopyable() const override { return std::is_copy_assignable_v<M>; }
  void* Address(void* owner) const override { return &(static_cast<C*>(owner)->*member_); }
  void Get(const void* owner, void* out) const override {
    if constexpr (std::is_copy_assignable_v<M>) *static_cast<M*>(out) = static_cast<const C*>(owner)->*member_;
  }
  void Set(void* owner, const void* value) const override {
    if constexpr (std::is_copy_assignable_v<M>) static_cast<C*>(owner)->*member_ = *static_cast<const M*>(value);
  }

 private:
  M C::*member_;
};

template <class G>
struct GetterTraits {
  // The condition depends on G, so it fails only when this primary template is instantiated, that
  // is when no specialization below matches the getter.
  static_assert(kAlwaysFalse<G>, "A property getter is a const member function taking no argument: V Get() const.");
};
// Value drops const and reference, so `const std::string& Name() const` yields std::string.
template <class C, class R>
struct GetterTraits<R (C::*)() const> {
  using Class = C;
  using Value = std::remove_cvref_t<R>;
};
// noexcept is part of a function's type since C++17, so such getters need a specialization of
// their own.
template <class C, class R>
struct GetterTraits<R (C::*)() const noexcept> : GetterTraits<R (C::*)() const> {};

template <class S>
struct SetterTraits {
  static_assert(kAlwaysFalse<S>,
                "A property setter is a member function taking the value: void Set(V) or void Set(const V&).");
};
// The return type is left open: a setter that returns a value is accepted and its result dropped.
template <class C, class R, class A>
struct SetterTraits<R (C::*)(A)> {
  using Class = C;
  using Value = std::remove_cvref_t<A>;
};
template <class C, class R, class A>
struct SetterTraits<R (C::*)(A) noexcept> : SetterTraits<R (C::*)(A)> {};

// Presents a getter and a setter as a field. There is no member to point at, so Address returns
// null and values travel by copy through Get and Set.
template <class T, class V, class G, class S>
class PropertyAccess final : public FieldAccess {
 public:
  PropertyAccess(G getter, S setter) : getter_(getter), setter_(setter) {}
  bool IsProperty() const override { return true; }
  // ReadOnlyProperty passes a null member pointer as the setter, and that null is what marks the
  // property.
  bool IsReadOnly() const override { return setter_ == nullptr; }
  bool IsCopyable() const override { return true; }
  void* Address(void*) const override { return nullptr; }
  void Get(const void* owner, void* out) const override {
    *static_cast<V*>(out) = (static_cast<const T*>(owner)->*getter_)();
  }
  void Set(void* owner, const void* value) const override {
    // A write to a read-only property is silently ignored; IsReadOnly is the way to tell
    // beforehand.
    if (setter_) (static_cast<T*>(owner)->*setter_)(*static_cast<const V*>(value));
  }

 private:
  G getter_;
  S setter_;
};

template <class F>
struct MethodTraits {
  static_assert(kAlwaysFalse<F>, "Method() takes a pointer to a member function, e.g. &Type::Play.");
};
// Arguments keeps each parameter's reference, which ArgumentKindOf needs to tell `int` from
// `int&`.
template <class C, class R, class... A>
struct MethodTraits<R (C::*)(A...)> {
  using Class = C;
  using Arguments = std::tuple<A...>;
};
template <class C, class R, class... A>
struct MethodTraits<R (C::*)(A...) const> : MethodTraits<R (C::*)(A...)> {};
template <class C, class R, class... A>
struct MethodTraits<R (C::*)(A...) noexcept> : MethodTraits<R (C::*)(A...)> {};
template <class C, class R, class... A>
struct MethodTraits<R (C::*)(A...) const noexcept> : MethodTraits<R (C::*)(A...)> {};

// Picks the kind of argument that carries a parameter of type A; None makes Method() refuse it at
// compile time. `int` gives Int, and `Door*` or `const Door&` gives Object, while `int&`, an
// enumeration or a Door taken by value gives None.
template <class A>
constexpr ArgumentKind ArgumentKindOf() {
  using D = std::remove_cvref_t<A>;
  if constexpr (std::is_same_v<D, bool>)
    return ArgumentKind::Bool;
  else if constexpr (std::is_integral_v<D> && !std::is_reference_v<A>)
    return ArgumentKind::Int;
  else if constexpr (std::is_floating_point_v<D> && !std::is_reference_v<A>)
    return ArgumentKind::Float;
  else if constexpr (std::is_same_v<D, std::string> && !std::is_lvalue_reference_v<A>)
    return ArgumentKind::String;
  else if constexpr (std::is_same_v<A, const std::string&> || std::is_same_v<D, std::string_view>)
    return ArgumentKind::String;
  else if constexpr ((std::is_lvalue_reference_v<A> || std::is_pointer_v<D>)&&std::is_class_v<std::remove_pointer_t<D>>)
    return ArgumentKind::Object;
  else
    return ArgumentKind::None;
}

// Turns the stored argument into what the parameter expects. Integers arrive as int and
// floating-point numbers as float, so an int64_t parameter gets no more than int's range and a
// double no more than float's precision. decltype(auto) keeps the reference of the last branch, so
// a method taking `Door&` works on the caller's object and not on a copy. A std::string_view
// points into `argument` and is valid only as long as that string.
template <class A>
decltype(auto) ConvertArgument(const MethodArgument& argument) {
  using D = std::remove_cvref_t<A>;
  constexpr ArgumentKind kind = ArgumentKindOf<A>();
  if constexpr (kind == ArgumentKind::Bool)
    return std::get<bool>(argument);
  else if constexpr (kind == ArgumentKind::Int)
    return static_cast<D>(std::get<int>(argument));
  else if constexpr (kind == ArgumentKind::Float)
    return static_cast<D>(std::get<float>(argument));
  else if constexpr (kind == ArgumentKind::String)
    return D(std::get<std::string>(argument));
  else if constexpr (std::is_pointer_v<D>)
    return static_cast<D>(std::get<ObjectRef>(argument).object);
  else
    return static_cast<A>(*static_cast<std::remove_reference_t<A>*>(std::get<ObjectRef>(argument).object));
}

template <class B, class T>
constexpr void CheckBase() {
  // std::is_base_of holds for a class and itself, so this case needs a test of its own.
  static_assert(!std::is_same_v<B, T>, "A type cannot be its own base; remove the Base<>/Implements<> entry.");
  static_assert(std::is_base_of_v<B, T>,
                "Base<B>()/Implements<I>() names a type the registered class does not derive from; derive the "
                "class from it or remove the entry.");
  // std::is_base_of also accepts private and ambiguous bases, for which the cast in
  // TypeBuilder::Upcast would not compile.
  static_assert(std::is_convertible_v<T*, B*>,
                "The base is private, protected or ambiguous; derive publicly (use virtual inheritance for a "
                "shared base).");
}

// What every registration builder shares: the draft, its commit when the builder statement ends,
// and the entries any registered type may carry.
template <class Derived>
class RegistrationBuilder {
 public:
  RegistrationBuilder(const TypeInfo& type, TypeRegistration draft) : type_(&type), draft_(std::move(draft)) {}
  // Taking type_ away leaves the source null, so its destructor does not commit a draft that has
  // been moved out.
  RegistrationBuilder(RegistrationBuilder&& other) noexcept
      : type_(std::exchange(other.type_, nullptr)), draft_(std::move(other.draft_)) {}
  // A copy would commit the same registration a second time.
  RegistrationBuilder(const RegistrationBuilder&) = delete;
  RegistrationBuilder& operator=(const RegistrationBuilder&) = delete;
  RegistrationBuilder& operator=(RegistrationBuilder&&) = delete;
  // A builder kept in a named variable commits only when it goes out of scope. Destructors are
  // noexcept by default, so an exception leaving Commit would end the program.
  ~RegistrationBuilder() {
    if (type_) Types::Commit(Types::Mutable(*type_), std::move(draft_));
  }

  // Adds to a list, so it can be called once for each former name, whereas Module replaces the
  // value set before.
  Derived& FormerName(std::string formerName) {
    draft_.formerNames.push_back(std::move(formerName));
    return Self();
  }
  // Overrides the module named by the enclosing TypeModule.
  Derived& Module(std::string module) {
    draft_.module = std::move(module);
    return Self();
  }
  template <class A>
  Derived& Attribute(A attribute) {
    // A second attribute of the same class is added beside the first and does not replace it.
    draft_.attributes.push_back({typeid(A), std::make_shared<const A>(std::move(attribute))});
    return Self();
  }

 protected:
  // Derived inherits from this very class, so the cast is valid. It lets a shared call such as
  // FormerName return the TypeBuilder, so that Field can follow it in the chain.
  Derived& Self() { return static_cast<Derived&>(*this); }

  const TypeInfo* type_;
  TypeRegistration draft_;
};

}  // namespace detail

// The builder for classes and interfaces. The using declarations are needed because names from a
// base class that depends on T are not found without them.
template <class T>
class TypeBuilder : public detail::RegistrationBuilder<TypeBuilder<T>> {
  using Builder = detail::RegistrationBuilder<TypeBuilder<T>>;
  using Builder::draft_;
  using Builder::type_;

 public:
  using Builder::Builder;

  template <class B>
  TypeBuilder& Base() {
    detail::CheckBase<B, T>();
    // The last value tells an interface from an ordinary base: false here, true in Implements.
    // Types::Of describes B if it has not been met yet, so this does not rely on B being
    // registered first.
    draft_.bases.push_back({&Types::Of<B>(), &Upcast<B>, false});
    return *this;
  }

  template <class I>
  TypeBuilder& Implements() {
    detail::CheckBase<I, T>();
    static_assert(std::is_abstract_v<I>,
                  "Implements<I>() takes an interface (an abstract class); use Base<B>() for a concrete base.");
    draft_.bases.push_back({&Types::Of<I>(), &Upcast<I>, true});
    return *this;
  }

  // A data member declared by T itself, in declaration order.
  template <class M, class C>
  TypeBuilder& Field(std::string name, M C::*member, FieldFlags flags = FieldFlags::None) {
    // `&T::x` has the type `M Base::*` when Base declares x, so C shows which class really holds
    // the member.
    static_assert(std::is_same_v<C, T>,
                  "Field() takes a member declared by the registered type; register inherited fields on the base "
                  "type and declare it with Base<>().");
    // `M C::*` also matches a member function pointer, with a function type as M.
    static_assert(!std::is_function_v<M>, "Field() takes a data member; use Property() or Method() for functions.");
    AddField(std::move(name), Types::Of<M>(), flags, std::make_shared<detail::MemberAccess<T, M>>(member));
    return *this;
  }

  // Binds both functions under one field name. `int Level() const` and `void SetLevel(const int&)`
  // both reduce to int and are accepted; a setter taking long would be refused.
  template <class G, class S>
  TypeBuilder& Property(std::string name, G getter, S setter, FieldFlags flags = FieldFlags::None) {
    using GT = detail::GetterTraits<G>;
    using ST = detail::SetterTraits<S>;
    // Unlike Field, this admits inherited members: the accessor calls them on a T, which converts
    // to the base.
    static_assert(std::is_base_of_v<typename GT::Class, T> && std::is_base_of_v<typename ST::Class, T>,
                  "A property's getter and setter must be members of the registered type or of its bases.");
    static_assert(std::is_same_v<typename GT::Value, typename ST::Value>,
                  "A property's getter and setter must use the same value type.");
    using V = typename GT::Value;
    AddField(std::move(name), Types::Of<V>(), flags,
             std::make_shared<detail::PropertyAccess<T, V, G, S>>(getter, setter));
    return *this;
  }

  template <class G>
  TypeBuilder& ReadOnlyProperty(std::string name, G getter, FieldFlags flags = FieldFlags::None) {
    using GT = detail::GetterTraits<G>;
    static_assert(std::is_base_of_v<typename GT::Class, T>,
                  "A property's getter must be a member of the registered type or of its bases.");
    using V = typename GT::Value;
    using S = void (T::*)(const V&);
    // S only fills the template parameter for the setter's type; the null passed in its place
    // makes the property read-only.
    AddField(std::move(name), Types::Of<V>(), flags,
             std::make_shared<detail::PropertyAccess<T, V, G, S>>(getter, nullptr));
    return *this;
  }

  // Another JSON key accepted for the field added last.
  TypeBuilder& Alias(std::string alias) {
    // An alias with no field to attach to is reported and dropped, and the chain goes on.
    if (draft_.fields.empty())
      Diagnostics::Error("Alias '" + alias + "' given before any field");
    else
      draft_.fields.back().AddAlias(std::move(alias));
    return *this;
  }

  // Wraps the member function in an invoker that takes the owner as a void pointer and discards
  // the return value. For an overloaded function the caller must cast to the wanted signature,
  // since F cannot be deduced from the bare name.
  template <class F>
  TypeBuilder& Method(std::string name, F method) {
    using MT = detail::MethodTraits<F>;
    using Arguments = typename MT::Arguments;
    static_assert(std::is_base_of_v<typename MT::Class, T>,
                  "Method() takes a member function of the registered type or of its bases.");
    static_assert(std::tuple_size_v<Arguments> <= 1, "A callable method takes no argument or one argument.");
    ArgumentKind kind = ArgumentKind::None;
    const TypeInfo* objectType = nullptr;
    bool nullable = false;
    MethodInfo::Invoker invoker;
    // Without a parameter the kind stays None and the invoker ignores the argument it is handed.
    if constexpr (std::tuple_size_v<Arguments> == 0) {
      invoker = [method](void* owner, const MethodArgument&) { (static_cast<T*>(owner)->*method)(); };
    } else {
      using A = std::tuple_element_t<0, Arguments>;
      constexpr ArgumentKind argumentKind = detail::ArgumentKindOf<A>();
      static_assert(argumentKind != ArgumentKind::None,
                    "A callable method's argument is bool, an integer, a float, std::string (by value or const&), "
                    "std::string_view, or an object by reference or pointer.");
      kind = argumentKind;
      if constexpr (argumentKind == ArgumentKind::Object) {
        // Reference, pointer and const are all stripped, so `const Door*` and `Door&` both refer
        // to Door.
        objectType = &Types::Of<std::remove_pointer_t<std::remove_cvref_t<A>>>();
        // ConvertArgument dereferences the object for a reference parameter, so only a pointer
        // parameter is marked as accepting null.
        nullable = std::is_pointer_v<std::remove_cvref_t<A>>;
      }
      // Captures only the member pointer and nothing of the builder, which is gone by the time the
      // invoker runs.
      invoker = [method](void* owner, const MethodArgument& argument) {
        (static_cast<T*>(owner)->*method)(detail::ConvertArgument<A>(argument));
      };
    }
    // Names are unique within one draft, so overloads cannot share a name; the first entry stays
    // and the second is reported.
    for (const auto& existing : draft_.methods)
      if (existing.Name() == name) {
        Diagnostics::Error("Method '" + name + "' is registered twice on '" + draft_.fullName + "'");
        return *this;
      }
    draft_.methods.emplace_back(std::move(name), *type_, kind, objectType, nullable, std::move(invoker));
    return *this;
  }

  // Replaces the default-constructor factory; `make` returns std::shared_ptr<T>.
  template <class F>
  TypeBuilder& Factory(F make) {
    static_assert(std::is_convertible_v<std::invoke_result_t<F>, std::shared_ptr<T>>,
                  "A factory returns std::shared_ptr of the registered type.");
    // Converting to shared_ptr<T> first matters when `make` returns a class derived from T: the
    // void pointer then addresses the T part, as the accessors expect.
    draft_.factory = [make] { return std::static_pointer_cast<void>(std::shared_ptr<T>(make())); };
    return *this;
  }

  // Forbids creation by name even though T is default-constructible.
  TypeBuilder& NoFactory() {
    draft_.noFactory = true;
    return *this;
  }

  // Abstract for the registry although C++ could construct it.
  TypeBuilder& Abstract() {
    draft_.markedAbstract = true;
    return *this;
  }

  // Makes T a value type with a text form (dates and the like).
  TypeBuilder& TextForm(std::function<std::string(const T&)> toText,
                        std::function<bool(T&, std::string_view)> fromText) {
    // Both functions must be set: an empty std::function throws std::bad_function_call when the
    // text form is used.
    draft_.text = {[toText](const void* v) { return toText(*static_cast<const T*>(v)); },
                   [fromText](void* v, std::string_view text) { return fromText(*static_cast<T*>(v), text); }};
    return *this;
  }

  // For a class template instance registered under its generic definition name ("Name`1"): the
  // full name then carries the arguments' qualified names.
  template <class... A>
  TypeBuilder& GenericArguments() {
    // One call must name all the arguments in order, as a second call replaces the list.
    draft_.genericArguments = {&Types::Of<A>()...};
    return *this;
  }

 private:
  template <class B>
  static void* Upcast(void* object) {
    // The step through T* is needed because B can lie at an offset inside T. With `struct T : A,
    // B` and B placed 8 bytes in, 0x1000 becomes 0x1008; a direct cast from void* would keep
    // 0x1000.
    return static_cast<B*>(static_cast<T*>(object));
  }

  void AddField(std::string name, const TypeInfo& fieldType, FieldFlags flags,
                std::shared_ptr<const detail::FieldAccess> access) {
    // Fields and properties share this list, so neither can reuse the other's name; the first one
    // stays.
    for (const auto& existing : draft_.fields)
      if (existing.Name() == name) {
        Diagnostics::Error("Field '" + name + "' is registered twice on '" + draft_.fullName + "'");
        return;
      }
    draft_.fields.emplace_back(std::move(name), fieldType, *type_, flags, std::move(access));
  }
};

template <class E>
class EnumBuilder : public detail::RegistrationBuilder<EnumBuilder<E>> {
  using Builder = detail::RegistrationBuilder<EnumBuilder<E>>;
  using Builder::draft_;

 public:
  EnumBuilder(const TypeInfo& type, detail::TypeRegistration draft) : Builder(type, std::move(draft)) {
    // Created at once, so that Value and Flags can use the table and an enumeration without values
    // still has an empty one.
    draft_.enumTable.emplace();
  }

  EnumBuilder& Value(std::string name, E value) {
    // Held as a signed 64-bit integer whatever the underlying type, so an unsigned value from 2^63
    // up is stored as negative, just as Describe's enumAccess reads it.
    draft_.enumTable->values.push_back({std::move(name), static_cast<std::int64_t>(value)});
    return *this;
  }
  // Values combine as bits; the text form lists the set names.
  EnumBuilder& Flags() {
    draft_.enumTable->flags = true;
    return *this;
  }
};

template <class T>
TypeBuilder<T> Types::Register(std::string fullName) {
  static_assert(std::is_class_v<T>, "Register<T>() takes a class or struct; use RegisterEnum<E>() for enumerations.");
  // Returned as a temporary built in place, so no move happens and the draft is committed at the
  // end of the caller's full statement.
  return TypeBuilder<T>(Of<T>(), NewDraft(std::move(fullName)));
}

template <class T>
TypeBuilder<T> Types::RegisterInterface(std::string fullName) {
  static_assert(std::is_class_v<T> && std::is_abstract_v<T>,
                "RegisterInterface<T>() takes an abstract class; declare its operations pure virtual.");
  // Deleting an object through an interface pointer without one is undefined behaviour.
  static_assert(std::has_virtual_destructor_v<T>, "An interface needs a virtual destructor.");
  detail::TypeRegistration draft = NewDraft(std::move(fullName));
  draft.isInterface = true;
  return TypeBuilder<T>(Of<T>(), std::move(draft));
}

template <class E>
EnumBuilder<E> Types::RegisterEnum(std::string fullName) {
  static_assert(std::is_enum_v<E>, "RegisterEnum<E>() takes an enumeration; use Register<T>() for classes.");
  // The enumeration's value table is added by the EnumBuilder constructor, so the draft needs no
  // mark here.
  return EnumBuilder<E>(Of<E>(), NewDraft(std::move(fullName)));
}

}  // namespace Engine
