/*
 * Answers device questions by fetching the native instance, calling it and accepting only a result
 * of the expected kind.
 */
#include "publisher/native/DeviceUtilitiesNative.h"

#include <memory>

#include "engine/core/Diagnostics.h"
#include "publisher/native/NativeFields.h"

namespace Tarnwick::HyperCasual::Bridge {
namespace {

// Reads the instance field anew on each call. Without an instance it names the unanswered method
// in the error and returns an empty result, which the callers' kind checks turn into none.
Engine::NativeResult AskInstance(const char* method) {
  const auto instance = ReadStaticField(DeviceUtilitiesNative::ClassName, "instance").AsObject();
  if (!instance) {
    Engine::Diagnostics::Error(std::string("Native class '") + DeviceUtilitiesNative::ClassName +
                               "' gives no instance to ask " + method);
    return {};
  }
  return instance->Call(method);
}

}  // namespace

std::optional<bool> DeviceUtilitiesNative::IsHmsOnly() {
  const Engine::NativeResult answer = AskInstance("IsHmsOnly");
  // Keeps a real false apart from no answer at all.
  if (!std::holds_alternative<bool>(answer.Get())) return std::nullopt;
  return answer.AsBool();
}

std::optional<std::string> DeviceUtilitiesNative::GetIsoCountry() {
  const Engine::NativeResult answer = AskInstance("getISOCountry");
  if (!std::holds_alternative<std::string>(answer.Get())) return std::nullopt;
  return answer.AsText();
}

}  // namespace Tarnwick::HyperCasual::Bridge
