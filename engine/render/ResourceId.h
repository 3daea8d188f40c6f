#pragma once
// A number unique to one mesh or texture for the life of the process, by which a device keys its
// copy: a copy of the resource gets a new one, so no device object is ever shared by mistake
// with a resource made later at the same address.

#include <atomic>
#include <cstdint>

namespace Engine {

class ResourceId {
 public:
  ResourceId() : value_(Next()) {}
  ResourceId(const ResourceId&) : ResourceId() {}
  ResourceId& operator=(const ResourceId&) { return *this; }

  std::uint64_t Value() const { return value_; }

 private:
  static std::uint64_t Next() {
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
  }
  std::uint64_t value_;
};

}  // namespace Engine
