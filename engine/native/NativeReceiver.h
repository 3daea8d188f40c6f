#pragma once
// An object that native code can call by name: a set of named methods, each taking a fixed number
// of text arguments (most take one).

#include <cstddef>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>

namespace Engine {

class NativeReceiver {
 public:
  using Method = std::function<void(const std::string& argument)>;
  using ListMethod = std::function<void(std::span<const std::string> arguments)>;

  struct Entry {
    std::size_t argumentCount;
    ListMethod call;
  };

  // Adds a method of one text argument, or replaces the one of that name.
  void SetMethod(std::string name, Method method) {
    SetMethod(std::move(name), 1, [method = std::move(method)](std::span<const std::string> a) { method(a[0]); });
  }
  // Adds a method of `argumentCount` text arguments, or replaces the one of that name.
  void SetMethod(std::string name, std::size_t argumentCount, ListMethod method) {
    methods_.insert_or_assign(std::move(name), Entry{argumentCount, std::move(method)});
  }
  bool HasMethod(std::string_view name) const { return methods_.find(name) != methods_.end(); }
  const Entry* FindMethod(std::string_view name) const {
    auto it = methods_.find(name);
    return it == methods_.end() ? nullptr : &it->second;
  }

 private:
  std::map<std::string, Entry, std::less<>> methods_;
};

}  // namespace Engine
