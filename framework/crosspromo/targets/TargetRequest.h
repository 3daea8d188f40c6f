#pragma once
// One GET for a target: it runs on a worker thread and `finished` gets the finished request there.
// The request lives until `finished` has returned.

#include <functional>
#include <string>

#include "framework/core/web/WebRequest.h"

namespace Halvorn::CrossPromo {

using RequestFinished = std::function<void(const Web::WebRequest& request)>;

// Throws what WebRequest::Send throws; `finished` is not called then.
void SendTargetRequest(std::string url, bool followRedirects, RequestFinished finished);

}  // namespace Halvorn::CrossPromo
