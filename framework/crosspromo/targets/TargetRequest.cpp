#include "framework/crosspromo/targets/TargetRequest.h"

#include <memory>
#include <utility>

namespace Halvorn::CrossPromo {

void SendTargetRequest(std::string url, bool followRedirects, RequestFinished finished) {
  auto request = std::make_shared<Web::WebRequest>(std::move(url));
  request->SetMethod("GET");
  request->SetAllowAutoRedirect(followRedirects);
  request->SetDispatchEventsInMainThread(false);
  // The callback holds the request; the request lets go of the callback before running it.
  request->Send([request, finished = std::move(finished)] { finished(*request); });
}

}  // namespace Halvorn::CrossPromo
