#pragma once
// Fields of native objects cross the bridge as methods: a field F is read by calling F without
// arguments and written by calling F with the new value, on the object or, for a static field, on
// the class.

#include <string_view>

#include "engine/native/NativeClasses.h"

namespace Tarnwick::HyperCasual::Bridge {

inline Engine::NativeResult ReadField(const Engine::NativeObject& object, std::string_view field) {
  return object.Call(field);
}

inline Engine::NativeResult ReadStaticField(std::string_view className, std::string_view field) {
  return Engine::NativeClasses::CallStatic(className, field);
}

inline void WriteStaticField(std::string_view className, std::string_view field, Engine::NativeArgument value) {
  Engine::NativeClasses::CallStatic(className, field, {std::move(value)});
}

// Whether the class can be loaded: whether it is registered.
inline bool IsLoadable(std::string_view className) { return Engine::NativeClasses::Find(className) != nullptr; }

}  // namespace Tarnwick::HyperCasual::Bridge
