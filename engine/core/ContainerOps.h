#pragma once
// Type-erased operations on the containers the registry knows: lists, fixed-size arrays,
// dictionaries and shared pointers to polymorphic objects. Every `void*` is a live object of the container's type.

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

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
  // Removes the element at `index`, moving later ones down; nothing when out of range.
  virtual void Erase(void* list, std::size_t index) const = 0;
  virtual void Clear(void* list) const = 0;

 private:
  const TypeInfo* element_;
};

// MultiArray: a fixed number of dimensions, elements in storage order (last index fastest).
class ArrayOps {
 public:
  ArrayOps(const TypeInfo& element, std::size_t rank) : element_(&element), rank_(rank) {}
  virtual ~ArrayOps() = default;
  const TypeInfo& Element() const { return *element_; }
  std::size_t Rank() const { return rank_; }
  virtual std::vector<std::size_t> Lengths(const void* array) const = 0;
  virtual std::size_t Size(const void* array) const = 0;
  virtual void* At(void* array, std::size_t flatIndex) const = 0;
  virtual const void* At(const void* array, std::size_t flatIndex) const = 0;
  // Replaces the contents by default elements; `lengths` holds one length per dimension.
  virtual void Reshape(void* array, const std::vector<std::size_t>& lengths) const = 0;

 private:
  const TypeInfo* element_;
  std::size_t rank_;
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
  // True when an entry was removed.
  virtual bool Erase(void* dictionary, const void* key) const = 0;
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
