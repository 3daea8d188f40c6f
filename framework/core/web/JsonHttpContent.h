#pragma once
// Request bodies holding an object's compact JSON, for the web request layer: JsonPayload with the
// content type "application/json" and the default method POST, and JsonHttpContent, the same body
// declaring its text encoding (UTF-8, the only one this layer sends) in the content type.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "framework/core/json/JsonSerializer.h"
#include "framework/core/web/WebRequestPayload.h"

namespace Halvorn::Serialization::Json {

class JsonPayload : public Web::IWebRequestPayload {
 public:
  explicit JsonPayload(std::string json, std::string contentType = "application/json");

  template <class T>
  static JsonPayload CreatePostFromObject(const T& object) {
    return JsonPayload(JsonSerializer::Serialize(object));
  }

  const std::string& Payload() const override { return payload_; }
  const std::string& ContentType() const override { return contentType_; }
  const std::string& DefaultMethod() const override { return defaultMethod_; }
  bool AttachToUri() const override { return false; }
  // The UTF-8 bytes of the JSON text.
  const std::optional<std::vector<std::uint8_t>>& BinaryData() const override { return binaryData_; }

 private:
  std::string payload_;
  std::string contentType_;
  std::string defaultMethod_ = "POST";
  std::optional<std::vector<std::uint8_t>> binaryData_;
};

class JsonHttpContent : public JsonPayload {
 public:
  static constexpr const char* MediaType = "application/json";
  static constexpr const char* Encoding = "utf-8";

  template <class T>
  explicit JsonHttpContent(const T& object) : JsonHttpContent(JsonSerializer::Serialize(object), Text{}) {}

 private:
  struct Text {};
  JsonHttpContent(std::string json, Text);
};

}  // namespace Halvorn::Serialization::Json
