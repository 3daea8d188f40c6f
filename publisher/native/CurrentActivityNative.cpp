/*
 * Asks the native activity class for display metrics, launchable packages and intent extras, and
 * checks the answers before handing them out as C++ values. Metrics and extras are all or nothing:
 * one unusable part makes the whole answer none. Nothing is cached, so each call asks the native
 * side again.
 */
#include "publisher/native/CurrentActivityNative.h"

#include <memory>

#include "engine/core/Diagnostics.h"
#include "engine/native/NativeClasses.h"
#include "publisher/native/NativeFields.h"

namespace Tarnwick::HyperCasual::Bridge {
namespace {

// Accepts both floating and integer results, since either kind can then be read with AsNumber.
bool IsNumber(const Engine::NativeResult& value) {
  return std::holds_alternative<double>(value.Get()) || std::holds_alternative<std::int64_t>(value.Get());
}

}  // namespace

std::optional<DisplayMetrics> CurrentActivityNative::GetDisplayMetrics() {
  const auto metrics = Engine::NativeClasses::CallStatic(ClassName, "getDisplayMetrics").AsObject();
  if (!metrics) return std::nullopt;
  const Engine::NativeResult xdpi = ReadField(*metrics, "xdpi");
  const Engine::NativeResult ydpi = ReadField(*metrics, "ydpi");
  const Engine::NativeResult width = ReadField(*metrics, "widthPixels");
  const Engine::NativeResult height = ReadField(*metrics, "heightPixels");
  // One missing or non-numeric field rejects all four, so a caller never gets metrics that are
  // only partly filled.
  if (!IsNumber(xdpi) || !IsNumber(ydpi) || !IsNumber(width) || !IsNumber(height)) return std::nullopt;
  return DisplayMetrics{xdpi.AsNumber(), ydpi.AsNumber(), static_cast<std::int64_t>(width.AsNumber()),
                        static_cast<std::int64_t>(height.AsNumber())};
}

bool CurrentActivityNative::HasLaunchIntentForPackage(const std::string& packageName) {
  // Only the presence of the intent object matters; it is not launched or kept.
  return Engine::NativeClasses::CallStatic(ClassName, "getLaunchIntentForPackage", {packageName}).AsObject() != nullptr;
}

void CurrentActivityNative::StartActivity(const std::string& intentAction) {
  Engine::NativeClasses::CallStatic(ClassName, "startActivity", {intentAction});
}

// Walks the extras by index, asking for each key and then for its text. A size of 0 gives an empty
// list, which differs from none.
std::optional<CurrentActivityNative::Extras> CurrentActivityNative::GetIntentExtras() {
  const auto extras = Engine::NativeClasses::CallStatic(ClassName, "getIntentExtras").AsObject();
  if (!extras) return std::nullopt;
  const Engine::NativeResult size = extras->Call("size");
  // The kind is checked before the number is read, and a negative size counts as unreadable.
  if (!std::holds_alternative<std::int64_t>(size.Get()) || size.AsInteger() < 0) {
    Engine::Diagnostics::Error("The intent extras gave no size");
    return std::nullopt;
  }
  Extras read;
  for (std::int64_t i = 0; i < size.AsInteger(); ++i) {
    const Engine::NativeResult key = extras->Call("keyAt", {i});
    // A key that is not text abandons the read, including pairs already collected: with size 3 and
    // no key at index 1, the pair from index 0 is discarded too.
    if (!std::holds_alternative<std::string>(key.Get())) {
      Engine::Diagnostics::Error("The intent extras gave no key " + std::to_string(i));
      return std::nullopt;
    }
    read.emplace_back(key.AsText(), extras->Call("getString", {key.AsText()}).AsText());
  }
  return read;
}

}  // namespace Tarnwick::HyperCasual::Bridge
