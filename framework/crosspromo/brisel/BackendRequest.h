#pragma once
// One POST of a JSON body to the cross-promotion backend, as a task (see TargetRequest.h). A
// request can be aborted through the handle it leaves behind; its task then finishes like a
// transport failure.

#include <memory>
#include <string>

#include "framework/core/threads/Task.h"
#include "framework/core/web/WebRequest.h"
#include "framework/core/web/WebRequestPayload.h"
#include "framework/crosspromo/targets/TargetRequest.h"

namespace Halvorn::CrossPromo::Brisel {

// `running` is set to the request while it runs.
Task<RequestOutcome> PostToBackend(const std::string& address, std::shared_ptr<const Web::IWebRequestPayload> body,
                                   std::weak_ptr<Web::WebRequest>& running);

}  // namespace Halvorn::CrossPromo::Brisel
