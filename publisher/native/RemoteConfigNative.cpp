/*
 * Wraps the native configuration object and copies its fetched list into plain string pairs.
 * GetInstance must succeed first, since the other methods work on the object it obtained.
 * GetRemoteConfigs walks the list by index and gives either the whole list or none of it.
 */
#include "publisher/native/RemoteConfigNative.h"

#include <string_view>

#include "engine/native/NativeClasses.h"
#include "publisher/native/NativeFields.h"

namespace Tarnwick::HyperCasual::Bridge {
namespace {

// Only a result that already holds text counts; a number or an empty result gives nullopt instead
// of being converted.
std::optional<std::string> TextField(const Engine::NativeObject& item, std::string_view field) {
  const Engine::NativeResult value = ReadField(item, field);
  if (!std::holds_alternative<std::string>(value.Get())) return std::nullopt;
  return value.AsText();
}

}  // namespace

std::optional<RemoteConfigNative> RemoteConfigNative::GetInstance() {
  auto object = Engine::NativeClasses::CallStatic(ClassName, "getInstance").AsObject();
  // This check lets the other methods use object_ without testing it for null.
  if (!object) return std::nullopt;
  return RemoteConfigNative(std::move(object));
}

void RemoteConfigNative::Initialize(std::int32_t minimumFetchIntervalSeconds) const {
  object_->Call("initialize", {minimumFetchIntervalSeconds});
}

void RemoteConfigNative::Fetch() const { object_->Call("fetch"); }

std::optional<RemoteConfigNative::Values> RemoteConfigNative::GetRemoteConfigs(std::string& error) const {
  const auto list = object_->Call("getRemoteConfigs").AsObject();
  if (!list) {
    error = "getRemoteConfigs() gave no list";
    return std::nullopt;
  }
  const Engine::NativeResult size = list->Call("size");
  // The type is tested before AsInteger is used. A size of 0 passes and gives an empty list, which
  // is a success and not an error.
  if (!std::holds_alternative<std::int64_t>(size.Get()) || size.AsInteger() < 0) {
    error = "the list gave no size";
    return std::nullopt;
  }
  Values values;
  for (std::int64_t i = 0; i < size.AsInteger(); ++i) {
    // Each item is released when it goes out of scope, also when reading it fails.
    const auto item = list->Call("get", {i}).AsObject();
    if (!item) {
      error = "the list gave no item " + std::to_string(i);
      return std::nullopt;
    }
    auto key = TextField(*item, "key");
    auto value = TextField(*item, "value");
    if (!key || !value) {
      error = "item " + std::to_string(i) + " has no text key and value";
      return std::nullopt;
    }
    // A key that occurs twice is kept twice here, in list order; the caller decides which one
    // counts.
    values.emplace_back(std::move(*key), std::move(*value));
  }
  return values;
}

}  // namespace Tarnwick::HyperCasual::Bridge
