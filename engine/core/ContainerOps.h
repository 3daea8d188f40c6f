#pragma once
// Type-erased operations on the containers the registry knows: lists, dictionaries and shared
// pointers to polymorphic objects. Every `void*` is a live object of the container's type.

#include <cstddef>
#include <functional>
#include <memory>

#include "engine/core/MethodInfo.h"

namespace Engine {

class TypeInfo;

class ListOps {
 public:
  explicit ListOps(const TypeInfo& element) : element_(&element) {}
  virtual ~ListOps() = default;
  const TypeInfo& Element() const { return *element_; }
  virtual std::size_t Size(const void* list) const = 0;
  virtual void* At(void* list, std::size_t index) const = 0;
  virtual const void* At(const void* list, std::size_t index) const = 0;
  // Appends a default element and returns it, to be filled in place.
  virtual void* Append(void* list) const = 0;
  // Grows with default elements or shrinks.
  virtual void Resize(void* list, std::size_t size) const = 0;
  virtual void Clear(void* list) const = 0;

 private:
  const TypeInfo* element_;
};

class DictionaryOps {
 public:
  DictionaryOps(const TypeInfo& key, const TypeInfo& value) : key_(&key), value_(&value) {}
  virtual ~DictionaryOps() = default;
  const TypeInfo& Key() const { return *key_; }
  const TypeInfo& Value() const { return *value_; }
  virtual std::size_t Size(const void* dictionary) const = 0;
  virtual void Clear(void* dictionary) const = 0;
  // The value under `key` (an object of the key type), inserted as a default value when absent.
  virtual void* Insert(void* dictionary, const void* key) const = 0;
  // Null when absent.
  virtual void* Find(void* dictionary, const void* key) const = 0;
  virtual void ForEach(const void* dictionary,
                       const std::function<void(const void* key, const void* value)>& visit) const = 0;

 private:
  const TypeInfo* key_;
  const TypeInfo* value_;
};

class PointerOps {
 public:
  explicit PointerOps(const TypeInfo& pointee) : pointee_(&pointee) {}
  virtual ~PointerOps() = default;
  // The declared pointee type.
  const TypeInfo& Pointee() const { return *pointee_; }
  // The held object seen as its registered concrete type when that is known and registered as
  // deriving from the pointee, else as the pointee; {nullptr, nullptr} when empty.
  virtual ObjectRef Get(const void* pointer) const = 0;
  // Stores `object` (of `objectType`), upcast to the pointee. False, with an error reported, when
  // `objectType` is not assignable to the pointee.
  virtual bool Set(void* pointer, std::shared_ptr<void> object, const TypeInfo& objectType) const = 0;
  virtual void Reset(void* pointer) const = 0;

 private:
  const TypeInfo* pointee_;
};

}  // namespace Engine
