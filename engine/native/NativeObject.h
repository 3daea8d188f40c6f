#pragma once
// Objects of the native side as the game reaches them: a native object has named methods; a
// native class is the object of its static methods, and may make instances. Desktop forms and
// test fakes are built by setting the methods they answer. Methods may be set and called from any
// thread; a method runs on the caller's thread.

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "engine/native/NativeValue.h"

namespace Engine {

class NativeObject {
 public:
  using Method = std::function<NativeResult(const NativeArguments& arguments)>;

  explicit NativeObject(std::string className) : className_(std::move(className)) {}
  virtual ~NativeObject() = default;
  NativeObject(const NativeObject&) = delete;
  NativeObject& operator=(const NativeObject&) = delete;

  const std::string& ClassName() const { return className_; }

  // Adds the method, or replaces the one of that name.
  void SetMethod(std::string name, Method method);
  bool HasMethod(std::string_view name) const;

  // Runs the method and gives its result. An unknown method gives none and one error naming the
  // class and the method; a method that throws gives none and is reported.
  NativeResult Call(std::string_view method, const NativeArguments& arguments = {}) const;

 private:
  std::string className_;
  mutable std::mutex mutex_;
  std::map<std::string, Method, std::less<>> methods_;
};

class NativeClass : public NativeObject {
 public:
  using Constructor = std::function<std::shared_ptr<NativeObject>(const NativeArguments& arguments)>;

  explicit NativeClass(std::string name) : NativeObject(std::move(name)) {}

  void SetConstructor(Constructor constructor);
  // A new instance; null, with one error, when the class makes none or its constructor fails.
  std::shared_ptr<NativeObject> Create(const NativeArguments& arguments = {}) const;

 private:
  mutable std::mutex constructorMutex_;
  Constructor constructor_;
};

}  // namespace Engine
