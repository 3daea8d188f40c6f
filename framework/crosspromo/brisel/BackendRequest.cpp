/*
 * Starts the request and leaves a weak handle in running, so a caller can reach it there without
 * keeping it alive.
 */
#include "framework/crosspromo/brisel/BackendRequest.h"

#include <utility>

namespace Halvorn::CrossPromo::Brisel {

Task<RequestOutcome> PostToBackend(const std::string& address, std::shared_ptr<const Web::IWebRequestPayload> body,
                                   std::weak_ptr<Web::WebRequest>& running) {
  auto request = std::make_shared<Web::WebRequest>(address, std::move(body));
  running = request;
  return SendAsTask(std::move(request));
}

}  // namespace Halvorn::CrossPromo::Brisel
