/*
 * Wraps the callback-style WebRequest in a task that is completed from the request's callback.
 */
#include "framework/crosspromo/targets/TargetRequest.h"

#include <utility>

namespace Halvorn::CrossPromo {

Task<RequestOutcome> SendAsTask(std::shared_ptr<Web::WebRequest> request) {
  request->SetDispatchEventsInMainThread(false);
  // The callback completes its own copy of outcome, which shares its state with the one whose task
  // is returned.
  TaskCompletionSource<RequestOutcome> outcome;
  // The callback holds the request until the answer is read; the request lets it go afterwards.
  request->Send([request, outcome]() mutable {
    RequestOutcome result;
    // Without a response the defaults stay: code 0 and success false.
    if (const Web::WebResponse* response = request->Response()) {
      result.code = response->code;
      result.success = response->success;
      result.body = response->Text().value_or("");
      result.failure = response->message.value_or("");
    }
    result.location = request->GetResponseHeader("Location");
    outcome.TrySetResult(std::move(result));
  });
  return outcome.GetTask();
}

Task<RequestOutcome> SendTargetRequest(std::string url, bool followRedirects) {
  auto request = std::make_shared<Web::WebRequest>(std::move(url));
  request->SetMethod("GET");
  // With redirects off, a 302 comes back as the answer itself, so the caller can read its
  // Location.
  request->SetAllowAutoRedirect(followRedirects);
  return SendAsTask(std::move(request));
}

}  // namespace Halvorn::CrossPromo
