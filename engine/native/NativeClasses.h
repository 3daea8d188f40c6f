#pragma once
// The native classes the game can reach, by name. On a phone these are the platform's and the
// maker's classes; here the program registers desktop forms of them at start, and tests register
// scripted fakes. Any thread.

#include <memory>
#include <string_view>

#include "engine/native/NativeObject.h"

namespace Engine {

class NativeClasses {
 public:
  // Adds the class under its name, replacing one of the same name.
  static void Register(std::shared_ptr<NativeClass> nativeClass);
  // False when no class of that name was registered.
  static bool Unregister(std::string_view className);
  static std::shared_ptr<NativeClass> Find(std::string_view className);

  // A static call. An unknown class or method gives none (so false, 0 or empty text through the
  // result's accessors) and one error naming it.
  static NativeResult CallStatic(std::string_view className, std::string_view method,
                                 const NativeArguments& arguments = {});
  // A new instance of the class; null, with one error, for an unknown class.
  static std::shared_ptr<NativeObject> Create(std::string_view className, const NativeArguments& arguments = {});

  // Forgets every class (tests).
  static void Reset();
};

}  // namespace Engine
