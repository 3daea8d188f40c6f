#pragma once
// Weak reference to a scene object: reads as null once the object has been destroyed (freed at the
// end of the frame it was destroyed in). Cheap to copy; safe to keep across frames.

#include <memory>
#include <type_traits>

#include "engine/scene/Object.h"

namespace Engine {

template <typename T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}  // NOLINT: implicit, like a pointer
  Handle(T* object) {        // NOLINT: implicit, like a pointer
    if (object) anchor_ = static_cast<const Object*>(object)->anchor_;
  }
  Handle(T& object) : Handle(&object) {}  // NOLINT
  template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Handle(const Handle<U>& other) : Handle(other.Get()) {}  // NOLINT

  T* Get() const {
    if (!anchor_ || !anchor_->object) return nullptr;
    return static_cast<T*>(static_cast<Object*>(anchor_->object));
  }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  void Reset() { anchor_.reset(); }

  friend bool operator==(const Handle& a, const Handle& b) { return a.Get() == b.Get(); }
  friend bool operator==(const Handle& a, std::nullptr_t) { return a.Get() == nullptr; }
  friend bool operator==(const Handle& a, const T* b) { return a.Get() == b; }

 private:
  std::shared_ptr<detail::ObjectAnchor> anchor_;
};

}  // namespace Engine
