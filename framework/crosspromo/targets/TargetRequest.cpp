#include "framework/crosspromo/targets/TargetRequest.h"

#include <memory>
#include <utility>

#include "framework/core/web/WebRequest.h"

namespace Halvorn::CrossPromo {

Task<TargetResponse> SendTargetRequest(std::string url, bool followRedirects) {
  auto request = std::make_shared<Web::WebRequest>(std::move(url));
  request->SetMethod("GET");
  request->SetAllowAutoRedirect(followRedirects);
  request->SetDispatchEventsInMainThread(false);
  TaskCompletionSource<TargetResponse> answer;
  // The callback holds the request until the answer is read; the request lets it go afterwards.
  request->Send([request, answer]() mutable {
    TargetResponse response;
    if (const Web::WebResponse* received = request->Response()) {
      response.code = received->code;
      response.success = received->success;
    }
    response.location = request->GetResponseHeader("Location");
    answer.TrySetResult(std::move(response));
  });
  return answer.GetTask();
}

}  // namespace Halvorn::CrossPromo
