#pragma once
// A way of asking the player: created by type name with no arguments for one showing, shown with
// the present statuses of the types it serves, and answering one pair per given type (or an
// error text).

#include "framework/core/services/ConsentTypes.h"
#include "framework/core/threads/Task.h"

namespace Halvorn::Privacy {

class IConsentView {
 public:
  virtual ~IConsentView() = default;
  virtual ConsentType SupportedConsentTypes() const = 0;
  virtual Task<ConsentViewResult> Show(ConsentStatuses consentsStatuses) = 0;
};

}  // namespace Halvorn::Privacy
