#pragma once
// What a web request carries: query text for the address or a body with its content type. Other
// body kinds (such as an object's JSON) implement the same interface.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Halvorn::Web {

class IWebRequestPayload {
 public:
  virtual ~IWebRequestPayload() = default;
  // Appended to the address when AttachToUri is true.
  virtual const std::string& Payload() const = 0;
  virtual const std::string& ContentType() const = 0;
  virtual const std::string& DefaultMethod() const = 0;
  virtual bool AttachToUri() const = 0;
  // The request body, or nothing.
  virtual const std::optional<std::vector<std::uint8_t>>& BinaryData() const = 0;
};

// Parameters sent as the address's query, in the order given.
class UrlEncodedPayload : public IWebRequestPayload {
 public:
  using Parameters = std::vector<std::pair<std::string, std::string>>;

  UrlEncodedPayload() = default;
  // "?name=value&..." with names and values escaped as URI data.
  static UrlEncodedPayload CreateFromDictionary(const Parameters& parameters);

  const std::string& Payload() const override { return payload_; }
  const std::string& ContentType() const override { return contentType_; }
  const std::string& DefaultMethod() const override { return defaultMethod_; }
  bool AttachToUri() const override { return true; }
  const std::optional<std::vector<std::uint8_t>>& BinaryData() const override { return binaryData_; }

 private:
  std::string payload_;
  std::string contentType_ = "application/x-www-form-urlencoded";
  std::string defaultMethod_ = "GET";
  std::optional<std::vector<std::uint8_t>> binaryData_;
};

}  // namespace Halvorn::Web
