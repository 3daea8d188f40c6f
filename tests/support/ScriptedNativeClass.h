#pragma once
// A native class for tests: each method set with Answer records its calls (with the arguments as
// readable text) and gives the scripted result. Calls may come from any thread.

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/native/NativeClasses.h"
#include "engine/native/NativeListener.h"

namespace Halvorn::Testing {

// "text", true, 7, 1.5, in bundles 7i and 1.5f for 32-bit values, {key=value,...}, listener(Interface), object(Class).
struct NativeDescriber {
  std::string operator()(const std::string& s) const { return "\"" + s + "\""; }
  std::string operator()(bool b) const { return b ? "true" : "false"; }
  std::string operator()(std::int32_t i) const { return std::to_string(i) + "i"; }
  std::string operator()(std::int64_t i) const { return std::to_string(i); }
  std::string operator()(float f) const { return std::to_string(f) + "f"; }
  std::string operator()(double d) const { return std::to_string(d); }
  std::string operator()(const Engine::NativeBundle& bundle) const {
    std::string text = "{";
    for (const auto& [key, value] : bundle) text += (text.size() > 1 ? "," : "") + key + "=" + std::visit(*this, value);
    return text + "}";
  }
  std::string operator()(const std::shared_ptr<Engine::NativeListener>& l) const {
    return "listener(" + (l ? l->InterfaceName() : std::string("null")) + ")";
  }
  std::string operator()(const std::shared_ptr<Engine::NativeObject>& o) const {
    return "object(" + (o ? o->ClassName() : std::string("null")) + ")";
  }
};

inline std::string DescribeNative(const Engine::NativeArgument& argument) {
  return std::visit(NativeDescriber{}, argument.Get());
}

class ScriptedNativeClass {
 public:
  struct Call {
    std::string method;
    std::vector<std::string> arguments;
    Engine::NativeArguments values;
  };

  // Registers the class under `name`; unregisters it when this dies.
  explicit ScriptedNativeClass(std::string name) : class_(std::make_shared<Engine::NativeClass>(std::move(name))) {
    Engine::NativeClasses::Register(class_);
  }
  ~ScriptedNativeClass() { Engine::NativeClasses::Unregister(class_->ClassName()); }
  ScriptedNativeClass(const ScriptedNativeClass&) = delete;
  ScriptedNativeClass& operator=(const ScriptedNativeClass&) = delete;

  // The method records its calls and gives `result`.
  void Answer(const std::string& method, Engine::NativeResult result = {}) {
    Answer(method, [result](const Engine::NativeArguments&) { return result; });
  }
  // The method records its calls, then runs `action`.
  void Answer(const std::string& method, Engine::NativeObject::Method action) {
    class_->SetMethod(method, [this, method, action](const Engine::NativeArguments& arguments) {
      Record(method, arguments);
      return action(arguments);
    });
  }

  std::vector<Call> Calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
  }
  Engine::NativeClass& Class() { return *class_; }

 private:
  void Record(const std::string& method, const Engine::NativeArguments& arguments) {
    Call call{method, {}, arguments};
    for (const auto& a : arguments) call.arguments.push_back(DescribeNative(a));
    std::lock_guard lock(mutex_);
    calls_.push_back(std::move(call));
  }

  std::shared_ptr<Engine::NativeClass> class_;
  mutable std::mutex mutex_;
  std::vector<Call> calls_;
};

}  // namespace Halvorn::Testing
