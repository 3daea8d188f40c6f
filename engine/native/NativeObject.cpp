/*
 * Looks up named functions under a lock and runs them outside it, so one thread can replace a
 * method or constructor while another is calling it. A failed lookup or a throwing function ends
 * here: the caller gets an empty result or a null object, and Diagnostics gets the report. The
 * constructor has its own mutex, apart from the one over the method table.
 */
#include "engine/native/NativeObject.h"

#include "engine/core/Diagnostics.h"

namespace Engine {

void NativeObject::SetMethod(std::string name, Method method) {
  std::lock_guard lock(mutex_);
  methods_.insert_or_assign(std::move(name), std::move(method));
}

bool NativeObject::HasMethod(std::string_view name) const {
  std::lock_guard lock(mutex_);
  return methods_.find(name) != methods_.end();
}

NativeResult NativeObject::Call(std::string_view method, const NativeArguments& arguments) const {
  Method found;
  {
    std::lock_guard lock(mutex_);
    // The function is copied so that it can run after the lock is released. std::mutex is not
    // recursive: a method that used SetMethod or Call on its own object would otherwise lock up.
    if (auto it = methods_.find(method); it != methods_.end()) found = it->second;
  }
  if (!found) {
    Diagnostics::Error("Native class '" + className_ + "' has no method '" + std::string(method) + "'");
    return {};
  }
  try {
    return found(arguments);
  } catch (...) {
    Diagnostics::ReportCurrentException("native method '" + className_ + "." + std::string(method) + "'");
    return {};
  }
}

void NativeClass::SetConstructor(Constructor constructor) {
  std::lock_guard lock(constructorMutex_);
  constructor_ = std::move(constructor);
}

std::shared_ptr<NativeObject> NativeClass::Create(const NativeArguments& arguments) const {
  Constructor constructor;
  {
    std::lock_guard lock(constructorMutex_);
    constructor = constructor_;
  }
  if (!constructor) {
    Diagnostics::Error("Native class '" + ClassName() + "' makes no instances");
    return nullptr;
  }
  try {
    auto object = constructor(arguments);
    if (!object) Diagnostics::Error("Native class '" + ClassName() + "' made no instance");
    return object;
  } catch (...) {
    Diagnostics::ReportCurrentException("the constructor of native class '" + ClassName() + "'");
    return nullptr;
  }
}

}  // namespace Engine
