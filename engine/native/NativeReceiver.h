#pragma once
// An object that native code can call by name: a set of named methods taking one text argument.

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace Engine {

class NativeReceiver {
 public:
  using Method = std::function<void(const std::string& argument)>;

  // Adds the method, or replaces the one of that name.
  void SetMethod(std::string name, Method method) { methods_.insert_or_assign(std::move(name), std::move(method)); }
  bool HasMethod(std::string_view name) const { return methods_.find(name) != methods_.end(); }
  const Method* FindMethod(std::string_view name) const {
    auto it = methods_.find(name);
    return it == methods_.end() ? nullptr : &it->second;
  }

 private:
  std::map<std::string, Method, std::less<>> methods_;
};

}  // namespace Engine
