/*
 * Keeps one process-wide table of native classes by name, guarded by a mutex. CallStatic and
 * Create look the class up through Known, which reports a missing one, and then work on their own
 * shared pointer with the lock released.
 */
#include "engine/native/NativeClasses.h"

#include <map>
#include <mutex>
#include <string>

#include "engine/core/Diagnostics.h"

namespace Engine {
namespace {

struct Registry {
  std::mutex mutex;
  // std::less<> lets find take a string_view without building a string.
  std::map<std::string, std::shared_ptr<NativeClass>, std::less<>> classes;
};

Registry& Classes() {
  static Registry registry;
  return registry;
}

std::shared_ptr<NativeClass> Known(std::string_view className, std::string_view use) {
  auto found = NativeClasses::Find(className);
  if (!found)
    Diagnostics::Error("Native class '" + std::string(className) + "' is not known (" + std::string(use) + ")");
  return found;
}

}  // namespace

void NativeClasses::Register(std::shared_ptr<NativeClass> nativeClass) {
  if (!nativeClass) return;
  std::lock_guard lock(Classes().mutex);
  // The mutex is held and not recursive, so ClassName() must not call back into NativeClasses. The
  // name is copied before the pointer is moved into the map.
  const std::string name = nativeClass->ClassName();
  Classes().classes.insert_or_assign(name, std::move(nativeClass));
}

bool NativeClasses::Unregister(std::string_view className) {
  std::lock_guard lock(Classes().mutex);
  auto it = Classes().classes.find(className);
  if (it == Classes().classes.end()) return false;
  Classes().classes.erase(it);
  return true;
}

// The caller shares ownership, so a class found here outlives a later Unregister or Reset.
std::shared_ptr<NativeClass> NativeClasses::Find(std::string_view className) {
  std::lock_guard lock(Classes().mutex);
  auto it = Classes().classes.find(className);
  return it == Classes().classes.end() ? nullptr : it->second;
}

NativeResult NativeClasses::CallStatic(std::string_view className, std::string_view method,
                                       const NativeArguments& arguments) {
  const auto found = Known(className, "calling '" + std::string(method) + "'");
  // Runs outside the lock, so the called method may itself register or look up classes.
  return found ? found->Call(method, arguments) : NativeResult();
}

std::shared_ptr<NativeObject> NativeClasses::Create(std::string_view className, const NativeArguments& arguments) {
  const auto found = Known(className, "creating an instance");
  return found ? found->Create(arguments) : nullptr;
}

void NativeClasses::Reset() {
  std::lock_guard lock(Classes().mutex);
  Classes().classes.clear();
}

}  // namespace Engine
