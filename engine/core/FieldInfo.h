#pragma once
// One registered field of a type: a plain data member (addressable) or a getter/setter property.
// Accessors take a pointer to an object of the declaring type; to reach an inherited field from a
// derived object, upcast first (`TypeInfo::Upcast`).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class TypeInfo;

// Marks that steer serialization of a field; further bits may be added.
enum class FieldFlags : std::uint32_t {
  None = 0,
  DontSerialize = 1u << 0,       // never written or read
  AsString = 1u << 1,            // enumerations by name, numbers and booleans in quotes
  RecordInstanceType = 1u << 2,  // the concrete type of the held object is recorded
  NonPublic = 1u << 3,           // a private or protected member: serialized only when marked Serialize
  NotSerialized = 1u << 4,       // a public member kept out of serialization unless marked Serialize
  Serialize = 1u << 5,           // serialized although NonPublic or NotSerialized
  KeyIsAlias = 1u << 6,          // written under its first alias instead of its name
};
constexpr FieldFlags operator|(FieldFlags a, FieldFlags b) {
  return static_cast<FieldFlags>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
constexpr FieldFlags operator&(FieldFlags a, FieldFlags b) {
  return static_cast<FieldFlags>(static_cast<std::uint32_t>(a) & static_cast<std::uint32_t>(b));
}
constexpr FieldFlags& operator|=(FieldFlags& a, FieldFlags b) { return a = a | b; }

namespace detail {

class FieldAccess {
 public:
  virtual ~FieldAccess() = default;
  virtual bool IsProperty() const = 0;
  virtual bool IsReadOnly() const = 0;
  virtual bool IsCopyable() const = 0;
  // Null for properties.
  virtual void* Address(void* owner) const = 0;
  // `out` is a live object of the field's type.
  virtual void Get(const void* owner, void* out) const = 0;
  virtual void Set(void* owner, const void* value) const = 0;
};

}  // namespace detail

class FieldInfo {
 public:
  FieldInfo(std::string name, const TypeInfo& type, const TypeInfo& declaringType, FieldFlags flags,
            std::shared_ptr<const detail::FieldAccess> access)
      : name_(std::move(name)),
        type_(&type),
        declaringType_(&declaringType),
        flags_(flags),
        access_(std::move(access)) {}

  const std::string& Name() const { return name_; }
  const std::vector<std::string>& Aliases() const { return aliases_; }
  bool HasAlias(std::string_view alias) const;
  const TypeInfo& Type() const { return *type_; }
  const TypeInfo& DeclaringType() const { return *declaringType_; }
  FieldFlags Flags() const { return flags_; }
  bool Has(FieldFlags flag) const { return (flags_ & flag) != FieldFlags::None; }
  bool IsProperty() const { return access_->IsProperty(); }
  bool IsReadOnly() const { return access_->IsReadOnly(); }

  // The member inside `owner`, for filling it in place; null for properties.
  void* Address(void* owner) const { return access_->Address(owner); }
  const void* Address(const void* owner) const { return access_->Address(const_cast<void*>(owner)); }

  // Copies the value into `out` (a live object of the field's type). False, with an error
  // reported, when the field's type cannot be copied.
  bool Get(const void* owner, void* out) const;
  // False, with an error reported, for read-only properties and types that cannot be copied.
  bool Set(void* owner, const void* value) const;

  // Typed forms: nullopt / false, with an error reported, when V is not the field's type.
  template <class V>
  std::optional<V> GetAs(const void* owner) const;
  template <class V>
  bool SetAs(void* owner, const V& value) const;

  void AddAlias(std::string alias) { aliases_.push_back(std::move(alias)); }

 private:
  bool CheckType(const TypeInfo& requested) const;

  std::string name_;
  std::vector<std::string> aliases_;
  const TypeInfo* type_;
  const TypeInfo* declaringType_;
  FieldFlags flags_;
  std::shared_ptr<const detail::FieldAccess> access_;
};

}  // namespace Engine
