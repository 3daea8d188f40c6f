#pragma once
// The outcome of one web request.

#include <optional>
#include <string>
#include <utility>

namespace Halvorn::Web {

class WebResponse {
 public:
  WebResponse() = default;
  explicit WebResponse(std::optional<std::string> text) : text_(std::move(text)) {}

  // The body as text; nothing when no response or no body arrived.
  const std::optional<std::string>& Text() const { return text_; }

  std::optional<std::string> message;  // the failure's message
  int code = 0;                        // HTTP status; 0 when no response arrived
  bool success = false;

 private:
  std::optional<std::string> text_;
};

}  // namespace Halvorn::Web
