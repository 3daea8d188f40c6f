#pragma once
// Web requests of the cross-promotion flows as tasks: sent on a worker thread, finished with what
// came back, and the code awaiting them goes on on the main thread.

#include <memory>
#include <optional>
#include <string>

#include "framework/core/threads/Task.h"
#include "framework/core/web/WebRequest.h"

namespace Halvorn::CrossPromo {

struct RequestOutcome {
  int code = 0;  // the HTTP status; 0 when no response arrived (a transport failure, an abort)
  bool success = false;
  std::string body;                     // empty when there is none
  std::string failure;                  // the failure's message
  std::optional<std::string> location;  // the response's Location header
};

// Sends `request`, whose events it takes off the main thread. Throws what WebRequest::Send throws.
Task<RequestOutcome> SendAsTask(std::shared_ptr<Web::WebRequest> request);

// One GET for a target.
Task<RequestOutcome> SendTargetRequest(std::string url, bool followRedirects);

}  // namespace Halvorn::CrossPromo
