#pragma once
// One GET for a target, sent on a worker thread; its task finishes with what came back, and the
// code awaiting it goes on on the main thread.

#include <optional>
#include <string>

#include "framework/core/threads/Task.h"

namespace Halvorn::CrossPromo {

struct TargetResponse {
  int code = 0;  // the HTTP status; 0 when no response arrived (a transport failure)
  bool success = false;
  std::optional<std::string> location;  // the response's Location header
};

// Throws what WebRequest::Send throws.
Task<TargetResponse> SendTargetRequest(std::string url, bool followRedirects);

}  // namespace Halvorn::CrossPromo
